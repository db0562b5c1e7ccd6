// Ostrakin on a Wayland desktop without any X server: weston's headless
// back-end runs as an ordinary user, and the program is started as root the
// way the relaunch starts it (the user's socket as its argument, PKEXEC_UID
// naming the user, no DISPLAY). Its window must show on the compositor's
// screen; a socket of another user, or no way to a desktop at all, ends it
// with a message and status 1. The rules for the socket are also checked
// one by one on sockets made here.
#include "app/session.h"
#include "app/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace
{

// The compositor's user: nobody, who owns nothing else here.
constexpr uid_t user = 65534;
const QString userText = QStringLiteral("65534");

QString buildDir()
{
    return QFileInfo(QStringLiteral(OSTRAKIN_BINARY)).absolutePath();
}

// A command as the compositor's user, in its runtime folder.
QStringList asUser(const QString &runtime, const QStringList &command)
{
    return QStringList{QStringLiteral("--reuid=") + userText,
                       QStringLiteral("--regid=") + userText,
                       QStringLiteral("--clear-groups"),
                       QStringLiteral("env"),
                       QStringLiteral("HOME=") + runtime,
                       QStringLiteral("XDG_RUNTIME_DIR=") + runtime,
                       QStringLiteral("WAYLAND_DISPLAY=wayland-ozk")} +
           command;
}

// The number of pixels in which two pictures of one size differ.
qint64 changedPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A listening Unix socket at path, closed with the object.
class UnixSocket
{
public:
    explicit UnixSocket(const QString &path)
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (fd_ < 0 || name.size() >= int(sizeof addr.sun_path))
            return;
        std::memcpy(addr.sun_path, name.constData(), name.size());
        ok_ = ::bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
              ::listen(fd_, 1) == 0;
    }
    ~UnixSocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    UnixSocket(const UnixSocket &) = delete;
    UnixSocket &operator=(const UnixSocket &) = delete;
    bool ok() const { return ok_; }

private:
    int fd_ = -1;
    bool ok_ = false;
};

} // namespace

class WaylandTest : public QObject
{
    Q_OBJECT

    QTemporaryDir home_{QStringLiteral("/tmp/ozk-wayland-XXXXXX")};
    QString runtime_;
    QString socket_;
    QProcess weston_;

    // A screenshot of the compositor's whole output.
    QImage screenshot()
    {
        for (const QString &old : QDir(runtime_).entryList({QStringLiteral("wayland-screenshot*")}))
            QFile::remove(runtime_ + QLatin1Char('/') + old);
        QProcess shot;
        shot.setWorkingDirectory(runtime_);
        shot.start(QStringLiteral("setpriv"),
                   asUser(runtime_, {QStringLiteral("weston-screenshooter")}));
        if (!shot.waitForFinished(20000) || shot.exitCode() != 0)
            return {};
        const QStringList made =
            QDir(runtime_).entryList({QStringLiteral("wayland-screenshot*.png")});
        return made.isEmpty() ? QImage() : QImage(runtime_ + QLatin1Char('/') + made.first());
    }

    // The program as the relaunch starts it, in a mount namespace of its
    // own whose /etc/xdg is empty, so that the machine's settings are
    // neither read nor written.
    void startAsRelaunched(QProcess &p, const QString &uid, const QStringList &arguments,
                           const QString &path)
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), path);
        env.insert(QStringLiteral("PKEXEC_UID"), uid);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("unshare"),
                QStringList{QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                            QStringLiteral("mount -t tmpfs ozk-xdg /etc/xdg && exec \"$0\" \"$@\""),
                            QStringLiteral(OSTRAKIN_BINARY)} +
                    arguments);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty());
        runtime_ = home_.path() + QStringLiteral("/run");
        QVERIFY(QDir().mkpath(runtime_));
        QVERIFY(::chmod(QFile::encodeName(home_.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(runtime_).constData(), 0700) == 0);
        QVERIFY(::chown(QFile::encodeName(runtime_).constData(), user, user) == 0);
        socket_ = runtime_ + QStringLiteral("/wayland-ozk");
        weston_.setProcessChannelMode(QProcess::MergedChannels);
        weston_.start(
            QStringLiteral("setpriv"),
            asUser(runtime_,
                   {QStringLiteral("weston"), QStringLiteral("--backend=headless-backend.so"),
                    QStringLiteral("--use-pixman"), QStringLiteral("--socket=wayland-ozk"),
                    QStringLiteral("--width=1024"), QStringLiteral("--height=768"),
                    // the screenshooter is a debugging protocol
                    QStringLiteral("--debug"), QStringLiteral("--idle-time=0")}));
        QVERIFY(weston_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(socket_).exists(), 20000);
        // The shell draws its panel and background once it is up.
        QImage first;
        QTRY_VERIFY_WITH_TIMEOUT(!(first = screenshot()).isNull(), 30000);
    }

    void cleanupTestCase()
    {
        if (weston_.state() != QProcess::NotRunning) {
            weston_.terminate();
            if (!weston_.waitForFinished(5000))
                weston_.kill();
            weston_.waitForFinished(5000);
        }
        // The compositor's files belong to its user; the folder goes whole.
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), runtime_});
    }

    void socketRules_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<long>("uid");
        QTest::addColumn<QString>("refusal"); // a part of the reason, "" to accept
        QTest::newRow("the user's socket") << "socket" << long(user) << "";
        QTest::newRow("another user asked") << "socket" << long(user - 1) << "belongs to user";
        QTest::newRow("a plain file") << "file" << long(user) << "is not a socket";
        QTest::newRow("a link to the socket") << "link" << long(user) << "is not a socket";
        QTest::newRow("a relative path") << "relative" << long(user) << "not an absolute path";
        QTest::newRow("dot-dot in the path") << "dotdot" << long(user) << "not an absolute path";
        QTest::newRow("a folder others can write") << "sticky" << long(user) << "other users";
        QTest::newRow("nobody known asked") << "socket" << -1L << "unknown";
    }
    void socketRules()
    {
        QFETCH(QString, kind);
        QFETCH(long, uid);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/run");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), kind == "sticky" ? 01777 : 0700) ==
                0);
        QVERIFY(::chown(QFile::encodeName(folder).constData(), user, user) == 0);
        const QString socket = folder + QStringLiteral("/wayland-1");
        UnixSocket server(socket);
        QVERIFY(server.ok());
        QVERIFY(::chown(QFile::encodeName(socket).constData(), user, user) == 0);
        QString path = socket;
        if (kind == "file") {
            path = folder + QStringLiteral("/wayland-2");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QVERIFY(::chown(QFile::encodeName(path).constData(), user, user) == 0);
        } else if (kind == "link") {
            path = folder + QStringLiteral("/wayland-3");
            QVERIFY(QFile::link(socket, path));
        } else if (kind == "relative") {
            path = QStringLiteral("run/wayland-1");
        } else if (kind == "dotdot") {
            path = folder + QStringLiteral("/../run/wayland-1");
        }
        const QString why = session::socketRefusal(path, uid);
        if (refusal.isEmpty())
            QVERIFY2(why.isEmpty(), qPrintable(why));
        else
            QVERIFY2(why.contains(refusal), qPrintable(why));
    }

    // Which display start-up opens: X where it answers, the passed socket
    // where it does not and the socket is the asker's, the session's own
    // compositor, or nothing and a reason.
    void displayChoice_data()
    {
        QTest::addColumn<QString>("qtPlatform"); // QT_QPA_PLATFORM
        QTest::addColumn<QString>("ownWayland"); // WAYLAND_DISPLAY
        QTest::addColumn<bool>("passSocket");
        QTest::addColumn<long>("uid");
        QTest::addColumn<bool>("xAnswers");
        QTest::addColumn<QString>("platform"); // "" = Qt's own choice
        QTest::addColumn<QString>("error");    // a part of it, "" for none
        QTest::newRow("platform set") << "xcb"
                                      << "" << true << -1L << false << ""
                                      << "";
        QTest::newRow("X answers") << ""
                                   << "" << true << long(user) << true << ""
                                   << "";
        QTest::newRow("socket of the asker") << ""
                                             << "" << true << long(user) << false << "wayland"
                                             << "";
        QTest::newRow("socket of another") << ""
                                           << "" << true << long(user - 1) << false << ""
                                           << "the Wayland socket was refused";
        QTest::newRow("own session") << ""
                                     << "wayland-0" << false << long(user) << false << "wayland"
                                     << "";
        QTest::newRow("nothing") << ""
                                 << "" << false << long(user) << false << ""
                                 << "no Wayland socket was passed";
    }
    void displayChoice()
    {
        QFETCH(QString, qtPlatform);
        QFETCH(QString, ownWayland);
        QFETCH(bool, passSocket);
        QFETCH(long, uid);
        QFETCH(bool, xAnswers);
        QFETCH(QString, platform);
        QFETCH(QString, error);
        QProcessEnvironment env;
        if (!qtPlatform.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), qtPlatform);
        if (!ownWayland.isEmpty())
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), ownWayland);
        const session::Choice c = session::choose(env, false, passSocket ? socket_ : QString(), uid,
                                                  xAnswers, QStringLiteral("DISPLAY is not set"));
        QCOMPARE(c.ok, error.isEmpty());
        QCOMPARE(c.platform, platform);
        // The passed socket comes connected, to the compositor itself.
        QCOMPARE(c.waylandSocket >= 0, platform == QLatin1String("wayland") && passSocket);
        if (c.waylandSocket >= 0) {
            ucred peer{};
            socklen_t size = sizeof peer;
            QVERIFY(::getsockopt(c.waylandSocket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0);
            QCOMPARE(peer.pid, pid_t(weston_.processId()));
            ::close(c.waylandSocket);
        }
        QVERIFY2(c.error.contains(error), qPrintable(c.error));
    }

    // The socket's path and folder are the asker's, but the program that
    // listens there runs as someone else (the path was swapped, or the file
    // given away): only a program of the asking user is connected to.
    void socketServedByAnotherUser_data()
    {
        QTest::addColumn<long>("serverUid");
        QTest::addColumn<QString>("refusal"); // a part of the reason, "" to accept
        QTest::newRow("the asking user") << long(user) << "";
        QTest::newRow("another user")
            << long(user - 1) << "served by user 65533, not by user 65534";
        QTest::newRow("root") << 0L << "served by user 0, not by user 65534";
    }
    void socketServedByAnotherUser()
    {
        QFETCH(long, serverUid);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/run");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        QVERIFY(::chown(QFile::encodeName(folder).constData(), user, user) == 0);
        const QString path = folder + QStringLiteral("/wayland-1");
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(name.size() < int(sizeof addr.sun_path));
        std::memcpy(addr.sun_path, name.constData(), name.size());
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
        QVERIFY(::chown(name.constData(), user, user) == 0);
        // The listening program: a child that becomes serverUid, then listens.
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const uid_t id = uid_t(serverUid);
            if (::setgroups(0, nullptr) != 0 || ::setresgid(id, id, id) != 0 ||
                ::setresuid(id, id, id) != 0 || ::listen(listener, 4) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "1", 1);
            for (;;)
                ::pause();
        }
        ::close(listener);
        ::close(ready[1]);
        char c = 0;
        const bool listening = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        // The path's own checks pass: only the peer tells them apart.
        const QString pathWhy = session::socketRefusal(path, user);
        QString why;
        const int fd = listening ? session::connectUserSocket(path, user, &why) : -1;
        if (fd >= 0)
            ::close(fd);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        QVERIFY(listening);
        QVERIFY2(pathWhy.isEmpty(), qPrintable(pathWhy));
        if (refusal.isEmpty()) {
            QVERIFY2(fd >= 0, qPrintable(why));
        } else {
            QCOMPARE(fd, -1);
            QVERIFY2(why.contains(refusal), qPrintable(why));
        }
    }

    // The user's side passes its socket to the front-ends that carry
    // arguments; run0 is told to keep the display.
    void relaunchArguments()
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-ozk"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":5"));
        const QString program = QStringLiteral("/usr/lib/ostrakin/ostrakin");
        const QString passed = QStringLiteral("--wayland-socket=") + socket_;
        QCOMPARE(startup::relaunchArguments(QStringLiteral("/usr/bin/pkexec"), program, env),
                 (QStringList{program, passed}));
        QCOMPARE(startup::relaunchArguments(QStringLiteral("/usr/bin/run0"), program, env),
                 (QStringList{QStringLiteral("--setenv=DISPLAY"), program, passed}));
        QCOMPARE(startup::relaunchArguments(QStringLiteral("/usr/bin/gksu"), program, env),
                 QStringList{program});
        // A WAYLAND_DISPLAY that names no socket passes nothing.
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-none"));
        env.remove(QStringLiteral("DISPLAY"));
        QCOMPARE(startup::relaunchArguments(QStringLiteral("/usr/bin/run0"), program, env),
                 QStringList{program});
    }

    void windowShowsOnTheCompositor()
    {
        const QImage before = screenshot();
        QVERIFY(!before.isNull());

        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        startAsRelaunched(program, userText, {QStringLiteral("--wayland-socket=") + socket_},
                          qEnvironmentVariable("PATH"));
        QVERIFY(program.waitForStarted());
        // The window is 524 by 360 and its frame more: most of that area
        // must have changed.
        QImage after;
        qint64 changed = 0;
        QDeadlineTimer limit(60000);
        while (!limit.hasExpired() && program.state() == QProcess::Running) {
            QTest::qWait(500);
            after = screenshot();
            changed = changedPixels(before, after);
            if (changed > 524 * 360)
                break;
        }
        const QString said = QString::fromLocal8Bit(program.readAll());
        QVERIFY2(program.state() == QProcess::Running, qPrintable(said));
        QVERIFY2(changed > 524 * 360, qPrintable(QString::number(changed) + u' ' + said));
        program.terminate();
        if (!program.waitForFinished(10000))
            program.kill();
        program.waitForFinished(5000);

        const QString dir = buildDir() + QStringLiteral("/screenshots");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(after.save(dir + QStringLiteral("/ostrakin-wayland.png"), "PNG"));
    }

    // No X display and the socket of another user, or nothing at all:
    // status 1 and a line that says what is missing.
    void noWayToTheDesktop_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("passSocket");
        QTest::addColumn<QString>("told");
        QTest::newRow("socket of another user")
            << QString::number(user - 1) << true << "belongs to user 65534, not to user 65533";
        QTest::newRow("nothing passed") << userText << false << "no Wayland socket was passed";
    }
    void noWayToTheDesktop()
    {
        QFETCH(QString, uid);
        QFETCH(bool, passSocket);
        QFETCH(QString, told);
        QProcess program;
        startAsRelaunched(program, uid,
                          passSocket ? QStringList{QStringLiteral("--wayland-socket=") + socket_}
                                     : QStringList{},
                          qEnvironmentVariable("PATH"));
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(err.contains(told), qPrintable(err));
        QVERIFY2(err.contains(QLatin1String("DISPLAY is not set")), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(WaylandTest)
#include "test_wayland.moc"
