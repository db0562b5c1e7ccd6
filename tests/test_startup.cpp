// Start-up run in-process: the root check, the front-ends tried in order,
// the warning without root, and the window opening, with the warnings for
// missing tools once its look-ups end.
// Stand-in whoami, whereis and front-ends sit first on PATH; message boxes
// are recorded; a timer closes the window once it shows.

#include "app/startup.h"
#include "support/standin_tools.h"
#include "window/ostrakin.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Closes the main window once it is shown and its look-ups have ended, and
// notes that it was.
class WindowCloser : public QObject
{
public:
    bool opened = false;
    WindowCloser()
    {
        connect(&poll_, &QTimer::timeout, this, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<ostrakin *>(w);
                if (window && window->isVisible() && window->isReady()) {
                    opened = true;
                    w->close();
                }
            }
        });
        poll_.start(50);
        // Never hang the test on a window that does not close.
        QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(99); });
    }

private:
    QTimer poll_;
};

QApplication &app()
{
    return *static_cast<QApplication *>(QCoreApplication::instance());
}

const char *const requiredTools[] = {"fdisk", "sfdisk", "blkid", "syslinux", "7z"};

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
    QTemporaryDir settings_;

private slots:
    void initTestCase()
    {
        // The settings store of this test run, never /etc/xdg.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::SystemScope, settings_.path());
            QSettings::setPath(format, QSettings::UserScope, settings_.path());
        }
    }

    void rootOutput_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("root");
        QTest::newRow("root and newline") << QByteArray("root\n") << true;
        QTest::newRow("root, CR, LF") << QByteArray("root\r\n") << true;
        QTest::newRow("bare root") << QByteArray("root") << true;
        QTest::newRow("cut at NUL") << QByteArray("root\0junk", 9) << true;
        QTest::newRow("capital R") << QByteArray("Root\n") << false;
        QTest::newRow("trailing space") << QByteArray("root \n") << false;
        QTest::newRow("leading space") << QByteArray(" root") << false;
        QTest::newRow("other user") << QByteArray("alice\n") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void rootOutput()
    {
        QFETCH(QByteArray, output);
        QFETCH(bool, root);
        QCOMPARE(startup::isRootOutput(output), root);
    }

    void whoamiRun_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("root");
        QTest::newRow("root") << "printf 'root\\r\\n'" << true;
        QTest::newRow("user") << "echo alice" << false;
        QTest::newRow("root on stderr only") << "echo root >&2" << false;
        QTest::newRow("no whoami at all") << "" << false;
    }
    void whoamiRun()
    {
        QFETCH(QString, script);
        QFETCH(bool, root);
        systest::StandInTools tools(/*onlyStandIns=*/true);
        if (!script.isEmpty())
            tools.addScript(QStringLiteral("whoami"), script + QLatin1Char('\n'));
        QCOMPARE(startup::runningAsRoot(), root);
    }

    void frontEndOrder_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("used");
        QTest::newRow("all three") << QStringList{"pkexec", "kdesu", "gksu"} << "gksu";
        QTest::newRow("kdesu and pkexec") << QStringList{"pkexec", "kdesu"} << "kdesu";
        QTest::newRow("gksu and pkexec") << QStringList{"pkexec", "gksu"} << "gksu";
        QTest::newRow("pkexec only") << QStringList{"pkexec"} << "pkexec";
        QTest::newRow("pkexec before run0") << QStringList{"run0", "pkexec"} << "pkexec";
        QTest::newRow("run0 only") << QStringList{"run0"} << "run0";
    }
    void frontEndOrder()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, used);
        systest::StandInTools tools;
        tools.addScript(QStringLiteral("whoami"), QStringLiteral("echo alice\n"));
        // No desktop of this test's own to pass on.
        for (const char *name : {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY"})
            qunsetenv(name);
        // pkexec and run0 take a moment: the program must still be there
        // when they end.
        const auto waited = [](const QString &name) {
            return name == QLatin1String("pkexec") || name == QLatin1String("run0");
        };
        for (const QString &name : installed)
            tools.addRecorder(name, waited(name) ? QStringLiteral("sleep 0.5") : QString());
        systest::MessageRecorder messages;

        QCOMPARE(startup::frontEndPath(), tools.binDir() + QLatin1Char('/') + used);
        QCOMPARE(checkforgraphicalsu(QStringLiteral("gksu")),
                 installed.contains(QStringLiteral("gksu"))
                     ? tools.binDir() + QStringLiteral("/gksu")
                     : QStringLiteral("REQCNOTFOUND"));

        WindowCloser closer;
        QCOMPARE(startup::run(app()), 0);
        // Relaunched through the front-end with the program's own absolute
        // path as the one argument, and nothing else shown.
        const QString expected =
            used + QLatin1Char('\n') + QCoreApplication::applicationFilePath() + QLatin1Char('\n');
        if (waited(used))
            QCOMPARE(tools.readRecord(used), expected);
        else
            QTRY_COMPARE(tools.readRecord(used), expected);
        QVERIFY(QFileInfo(QCoreApplication::applicationFilePath()).isAbsolute());
        for (const QString &name : installed) {
            if (name != used)
                QCOMPARE(tools.readRecord(name), QString());
        }
        QVERIFY(messages.shown.isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(!closer.opened);
    }

    // Without a way to become root, and when the front-end refuses, the
    // user reads why in a box and on standard error, no window opens and
    // the status is not 0.
    void failedWayInIsTold_data()
    {
        QTest::addColumn<QString>("frontEnd"); // empty: none installed
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no front-end at all") << QString() << QString() << 1 << "Must run as root"
                                             << "must be run as root";
        QTest::newRow("authentication dismissed")
            << "pkexec"
            << "echo 'Error executing command as another user: Not authorized' >&2\n"
               "exit 126\n"
            << 126 << "Could not become root"
            << "the authentication was dismissed or refused";
        QTest::newRow("no polkit agent") << "pkexec"
                                         << "exit 127\n"
                                         << 127 << "Could not become root"
                                         << "no authentication agent is running";
        QTest::newRow("run0 refused") << "run0"
                                      << "exit 126\n"
                                      << 126 << "Could not become root"
                                      << "run0 ended with status 126";
        QTest::newRow("front-end that is no program") << "pkexec"
                                                      << "" << 127 << "Could not become root"
                                                      << "could not be started";
    }
    void failedWayInIsTold()
    {
        QFETCH(QString, frontEnd);
        QFETCH(QString, script);
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QString, reason);
        systest::StandInTools tools;
        tools.addScript(QStringLiteral("whoami"), QStringLiteral("echo alice\n"));
        for (const char *name : requiredTools)
            tools.linkReal(QString::fromLatin1(name));
        if (!frontEnd.isEmpty() && !script.isEmpty())
            tools.addScript(frontEnd, script);
        if (!frontEnd.isEmpty() && script.isEmpty()) {
            // Found on PATH, yet no program the system can start.
            QFile f(tools.binDir() + QLatin1Char('/') + frontEnd);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("\x7f"
                    "ELF broken");
            f.close();
            QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
        }
        systest::MessageRecorder messages;

        // Standard error goes to a file while start-up runs.
        QTemporaryDir dir;
        const QString errPath = dir.filePath(QStringLiteral("stderr"));
        std::fflush(stderr);
        const int saved = ::dup(2);
        const int errFd = ::open(QFile::encodeName(errPath).constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(saved >= 0 && errFd >= 0);
        ::dup2(errFd, 2);
        ::close(errFd);
        WindowCloser closer;
        const int got = startup::run(app());
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);

        QCOMPARE(got, status);
        QCoreApplication::processEvents();
        QVERIFY(!closer.opened);
        QCOMPARE(messages.titles(), QStringList{title});
        QVERIFY2(messages.shown.first().text.contains(reason),
                 qPrintable(messages.shown.first().text));
        QFile err(errPath);
        QVERIFY(err.open(QIODevice::ReadOnly));
        const QString told = QString::fromLocal8Bit(err.readAll());
        QVERIFY2(told.contains(QStringLiteral("ostrakin: ")) && told.contains(reason),
                 qPrintable(told));
        if (title == QLatin1String("Must run as root")) {
            const messages::Message &m = messages.shown.first();
            QVERIFY(m.richText);
            QVERIFY(m.text.contains(
                QStringLiteral("<b>sudo %1</b>").arg(QCoreApplication::applicationFilePath())));
        }
    }

    void windowOpensThenMissingToolsWarnInOrder()
    {
        systest::StandInTools tools;
        tools.addScript(QStringLiteral("whoami"), QStringLiteral("echo root\n"));
        systest::MessageRecorder messages;

        WindowCloser closer;
        QCOMPARE(startup::run(app()), 0);
        QVERIFY(closer.opened);
        QStringList expected;
        for (const char *name : requiredTools)
            expected << QStringLiteral("%1 not found").arg(QString::fromLatin1(name));
        QCOMPARE(messages.titles(), expected);
        QCOMPARE(
            messages.shown.at(3).text,
            QStringLiteral("syslinux not found. This is required for USB Drive install mode.\n"
                           "Install the \"syslinux\" package or your distribution's equivalent."));
        QCOMPARE(messages.shown.at(2).text,
                 QStringLiteral(
                     "blkid not found. This is required for either install mode.\n"
                     "Install the \"util-linux\" package or your distribution's equivalent."));
    }

    void rootWithEveryToolShowsNoMessage()
    {
        systest::StandInTools tools;
        tools.addScript(QStringLiteral("whoami"), QStringLiteral("echo root\n"));
        for (const char *name : requiredTools)
            tools.linkReal(QString::fromLatin1(name));
        systest::MessageRecorder messages;

        WindowCloser closer;
        QCOMPARE(startup::run(app()), 0);
        QVERIFY(closer.opened);
        QCOMPARE(messages.titles(), QStringList{});
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
