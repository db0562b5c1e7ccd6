#pragma once

#include <QStringList>

// The command line: "ostrakin list|install|write|uninstall ...", run without
// a window, with progress on standard error (or JSON lines on standard
// output) and an exit status a script can read.
namespace cli
{

enum Status { Done = 0, Failed = 1, Usage = 2, Refused = 3, Stopped = 4 };

// Whether the arguments (the program's name first) name a command.
bool isCommand(const QStringList &arguments);

// Runs the command; needs a QApplication.
int run(const QStringList &arguments);

} // namespace cli
