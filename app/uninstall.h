#pragma once

#include <QStringList>

// Removes a recorded hard-disk install: boot files, the boot-menu entry,
// the files and folders its manifests list, and the settings record; says
// so in a message. Returns what could not be removed.
QStringList ozkUninst();

// The question asked before an uninstall: "Ostrakin is currently installed.
// Remove the existing version?", or that of an install cut short.
QString uninstallQuestion();

// At start-up: when the settings store records an install, asks whether to
// remove it and does so on OK. Returns true when it asked (the program then
// ends without opening the window).
bool previousInstallPrompt();
