#pragma once

#include <future>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QApplication;
class QProcessEnvironment;
class QCoreApplication;

// The program entry: the command line (--help and --version answer without
// a display and without root), translation, root check and relaunch, the
// prompt to remove an earlier hard-disk install, then the window.
int ostrakinMain(int argc, char *argv[]);

// Full path of a graphical privilege front-end, or "REQCNOTFOUND".
QString checkforgraphicalsu(const QString &command);

// The steps of start-up, one by one, so that tests can run them in-process.
namespace startup
{

// What the command line asks for. Help, the version and a wrong command
// line end start-up with a text and a status; otherwise the window opens.
struct CommandLine {
    bool openWindow = true;
    int exitStatus = 0;    // 0 after --help or --version, 2 for a wrong command line
    QString out;           // for standard output
    QString err;           // one line for standard error
    QString waylandSocket; // the user's Wayland socket, passed by the relaunch
};

// Reads arguments (the program's name first). Qt's own display options
// (-platform, -style, ...) are let through to the application object.
// Needs a QCoreApplication.
CommandLine readCommandLine(const QStringList &arguments);

// The graphical privilege front-ends, in the order they are tried.
QStringList frontEndNames();

// Loads "<program folder>/ostrakin_<locale>" and installs the translator,
// whether or not a translation was found.
void installTranslator(QCoreApplication &app);

// whoami's output says root: the bytes up to a NUL, without \r and \n,
// are exactly "root".
bool isRootOutput(const QByteArray &whoamiOutput);

// Runs whoami (found through PATH, at most 30 s) and reads its answer.
bool runningAsRoot();

// The path of the first front-end found, or "REQCNOTFOUND".
QString frontEndPath();

// The front-end's arguments: the program's path, and the user's Wayland
// socket where the front-end passes arguments on (pkexec, run0); run0 is
// also told to keep DISPLAY and XAUTHORITY.
QStringList relaunchArguments(const QString &frontEnd, const QString &program,
                              const QProcessEnvironment &env);

// How a relaunch through a front-end ended.
struct Relaunch {
    bool started = false; // the front-end ran
    int exitStatus = 0;   // its status: the program's own, or the front-end's refusal
};

// Starts program through the front-end with the program's path as its one
// argument: detached, except for pkexec, which needs its parent alive and
// is waited for (and run0, which runs the program to its end).
Relaunch relaunch(const QString &frontEnd, const QString &program);

// Why the relaunch through frontEnd did not run the program, in words; empty
// when it did (the front-end started and its status is none of its own
// refusals: pkexec's and run0's 126 and 127).
QString relaunchFailure(const QString &frontEnd, const Relaunch &r);

// Tells why Ostrakin could not become root: a message box and one line on
// standard error.
void warnRelaunchFailed(const QString &frontEnd, const QString &why);

// The "Must run as root" warning, shown when no front-end is there: a
// message box and one line on standard error.
void warnMustRunAsRoot(const QString &program);

// Steps 2 to 6 on an existing application object; returns main's status.
int run(QApplication &app);
// The same, with runningAsRoot()'s answer already being worked out (started
// before the toolkit, whose own start it then costs nothing beside).
int run(QApplication &app, std::future<bool> asRoot);

} // namespace startup
