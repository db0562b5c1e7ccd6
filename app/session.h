#pragma once

// How the root side of Ostrakin reaches the desktop of the user who started
// it. A privilege front-end keeps DISPLAY and XAUTHORITY (pkexec through the
// polkit action's allow_gui), which is enough where the desktop has an X
// server or Xwayland. A Wayland compositor without Xwayland is reached
// through the user's own Wayland socket, whose path the user's side passes
// as an argument of Ostrakin's own; the root side connects to it, takes it
// only when the program at the other end runs as the user who asked, and
// hands the connected socket to the toolkit, so that no later look-up of
// the path can lead anywhere else.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace session
{

// The argument that carries the socket: --wayland-socket=<absolute path>.
inline constexpr char socketOption[] = "wayland-socket";

// The user's side: the Wayland socket of the session env describes
// (WAYLAND_DISPLAY, absolute or below XDG_RUNTIME_DIR), when it is one,
// or an empty text.
QString userWaylandSocket(const QProcessEnvironment &env);

// The arguments a relaunch adds after the program's path.
QStringList relaunchArguments(const QProcessEnvironment &env);

// The account that asked for root: pkexec's PKEXEC_UID, run0's and sudo's
// SUDO_UID, or this process's own user. -1 when a variable is set but is
// not a number.
long askingUid(const QProcessEnvironment &env);

// Why path is not the asking user's Wayland socket, or an empty text when
// it is: an absolute path without "." or ".." parts, a socket (not a link)
// owned by uid, in a folder owned by uid or root that no one else can
// write to.
QString socketRefusal(const QString &path, long uid);

// Why a socket served by a program of peerUid is not the asking user's
// compositor (uid), or an empty text when it is.
QString peerRefusal(long peerUid, long uid);

// Connects to the asking user's Wayland socket: path must pass
// socketRefusal(), and the program that listens on it must run as uid
// (SO_PEERCRED of the connected socket), whatever the path led to. Returns
// the connected socket (close-on-exec), or -1 and the reason in *why.
int connectUserSocket(const QString &path, long uid, QString *why);

// Whether an X server answers at display with the credentials the
// environment gives (XAUTHORITY), and why not.
bool xDisplayReachable(const QString &display, QString *why);

// What start-up does before the application object exists.
struct Choice {
    bool ok = true;
    // Set in the environment before the application object is made.
    QString platform;       // QT_QPA_PLATFORM, empty to leave Qt's choice
    int waylandSocket = -1; // connected to the user's compositor, for WAYLAND_SOCKET
    QString error;          // one line for standard error when !ok
};

// The display to open, from the environment, the socket argument (empty
// when none was given) and whether the X display answered (xWhy says why
// not). An explicit platform (QT_QPA_PLATFORM, -platform) is left to Qt.
Choice choose(const QProcessEnvironment &env, bool platformGiven, const QString &socketArgument,
              long uid, bool xReachable, const QString &xWhy);

// The same, probing the X display itself.
Choice chooseForThisProcess(const QStringList &arguments, const QString &socketArgument);

// Puts a choice into this process's environment: a connected socket goes
// to libwayland-client as WAYLAND_SOCKET (its descriptor's number), and
// WAYLAND_DISPLAY is then unset.
void apply(const Choice &c);

} // namespace session
