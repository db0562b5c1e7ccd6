#include "app/session.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace session
{

namespace
{

bool isSocket(const QString &path)
{
    struct stat st {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

QString userWaylandSocket(const QProcessEnvironment &env)
{
    const QString display = env.value(QStringLiteral("WAYLAND_DISPLAY"));
    if (display.isEmpty())
        return {};
    QString path = display;
    if (!QDir::isAbsolutePath(display)) {
        const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
        if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime))
            return {};
        path = runtime + QLatin1Char('/') + display;
    }
    path = QDir::cleanPath(path);
    return isSocket(path) ? path : QString();
}

QStringList relaunchArguments(const QProcessEnvironment &env)
{
    const QString socket = userWaylandSocket(env);
    if (socket.isEmpty())
        return {};
    return {QStringLiteral("--%1=%2").arg(QLatin1String(socketOption), socket)};
}

long askingUid(const QProcessEnvironment &env)
{
    for (const char *name : {"PKEXEC_UID", "SUDO_UID"}) {
        const QString value = env.value(QString::fromLatin1(name));
        if (value.isEmpty())
            continue;
        bool ok = false;
        const long uid = value.toLong(&ok);
        return ok && uid >= 0 ? uid : -1;
    }
    return static_cast<long>(::getuid());
}

QString socketRefusal(const QString &path, long uid)
{
    if (uid < 0)
        return QObject::tr("the account that asked for root is unknown");
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return QObject::tr("%1 is not an absolute path").arg(path);
    struct stat st {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QObject::tr("%1 does not exist").arg(path);
    if (!S_ISSOCK(st.st_mode))
        return QObject::tr("%1 is not a socket").arg(path);
    if (static_cast<long>(st.st_uid) != uid)
        return QObject::tr("%1 belongs to user %2, not to user %3 who asked")
            .arg(path)
            .arg(st.st_uid)
            .arg(uid);
    // The folder decides who could have put the socket there.
    const QString folder = QFileInfo(path).path();
    struct stat dir {
    };
    if (::lstat(QFile::encodeName(folder).constData(), &dir) != 0 || !S_ISDIR(dir.st_mode))
        return QObject::tr("%1 is not a folder").arg(folder);
    if ((static_cast<long>(dir.st_uid) != uid && dir.st_uid != 0) ||
        (dir.st_mode & (S_IWGRP | S_IWOTH)))
        return QObject::tr("%1 can be changed by other users").arg(folder);
    return {};
}

QString peerRefusal(long peerUid, long uid)
{
    if (uid < 0)
        return QObject::tr("the account that asked for root is unknown");
    if (peerUid != uid)
        return QObject::tr("the socket is served by user %1, not by user %2 who asked")
            .arg(peerUid)
            .arg(uid);
    return {};
}

int connectUserSocket(const QString &path, long uid, QString *why)
{
    *why = socketRefusal(path, uid);
    if (!why->isEmpty())
        return -1;
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof addr.sun_path)) {
        *why = QObject::tr("%1 is too long for a socket's path").arg(path);
        return -1;
    }
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0) {
        *why = QObject::tr("%1 cannot be reached: %2")
                   .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // What the path led to a moment ago no longer matters: the peer of
    // this connection is what the window will talk to.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        *why = QObject::tr("%1: who serves it cannot be told: %2")
                   .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return -1;
    }
    *why = peerRefusal(static_cast<long>(peer.uid), uid);
    if (!why->isEmpty()) {
        *why = QStringLiteral("%1: %2").arg(path, *why);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool xDisplayReachable(const QString &display, QString *why)
{
    if (display.isEmpty()) {
        *why = QObject::tr("DISPLAY is not set");
        return false;
    }
    xcb_connection_t *c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const int error = xcb_connection_has_error(c);
    xcb_disconnect(c);
    if (error == 0)
        return true;
    // libxcb tells no more than that the connection failed; a missing
    // cookie is the usual reason under a Wayland compositor's Xwayland.
    *why = QObject::tr("the X display %1 refused the connection (no server there, or no "
                       "authorization for it)")
               .arg(display);
    return false;
}

Choice choose(const QProcessEnvironment &env, bool platformGiven, const QString &socketArgument,
              long uid, bool xReachable, const QString &xWhy)
{
    Choice c;
    if (platformGiven || !env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return c;
    // X first, as the front-ends have always kept it; the socket when X
    // cannot be reached.
    if (xReachable)
        return c;
    QString socketWhy;
    if (!socketArgument.isEmpty()) {
        c.waylandSocket = connectUserSocket(socketArgument, uid, &socketWhy);
        if (c.waylandSocket >= 0) {
            c.platform = QStringLiteral("wayland");
            return c;
        }
    }
    // A Wayland session of this process's own user (not relaunched): its
    // compositor, whatever the session type says.
    if (socketArgument.isEmpty() && !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()) {
        c.platform = QStringLiteral("wayland");
        return c;
    }
    c.ok = false;
    const QString wayland = socketArgument.isEmpty()
                                ? QObject::tr("no Wayland socket was passed")
                                : QObject::tr("the Wayland socket was refused: %1").arg(socketWhy);
    c.error = QObject::tr("Ostrakin cannot open its window: %1, and %2.").arg(xWhy, wayland);
    return c;
}

Choice chooseForThisProcess(const QStringList &arguments, const QString &socketArgument)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bool platformGiven = false;
    for (const QString &a : arguments) {
        if (a == QLatin1String("-platform") || a == QLatin1String("--platform") ||
            a.startsWith(QLatin1String("-platform=")) || a.startsWith(QLatin1String("--platform=")))
            platformGiven = true;
    }
    if (platformGiven || !env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    QString why;
    const bool x = xDisplayReachable(env.value(QStringLiteral("DISPLAY")), &why);
    return choose(env, platformGiven, socketArgument, askingUid(env), x, why);
}

void apply(const Choice &c)
{
    if (!c.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", c.platform.toLocal8Bit());
    if (c.waylandSocket >= 0) {
        // libwayland-client takes the connection from WAYLAND_SOCKET before
        // it would look at WAYLAND_DISPLAY; the name is not needed.
        qputenv("WAYLAND_SOCKET", QByteArray::number(c.waylandSocket));
        qunsetenv("WAYLAND_DISPLAY");
    }
}

} // namespace session
