// The command line of the built program: --help and --version answer on
// the terminal without a display and without root, and a wrong command line
// is one line on standard error with status 2. Run as root and as an
// unprivileged user, with no display in the environment: had the program
// gone on to open its window or relaunch itself, it would have failed to
// connect, or one of the stand-in privilege front-ends would have recorded
// being started.
#include "support/standin_tools.h"
#include "system/command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>

namespace
{
const char *const frontEnds[] = {"pkexec", "gksu", "kdesu", "sudo"};
}

class CommandLineTest : public QObject
{
    Q_OBJECT

    // The program under a clean environment (env -i): no display, no Qt
    // platform, nothing but PATH and the locale.
    static CommandResult runProgram(const QStringList &args, bool asNobody, const QString &path)
    {
        QStringList command{QStringLiteral("-i"), QStringLiteral("PATH=") + path,
                            QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("HOME=/nonexistent")};
        if (asNobody)
            command << QStandardPaths::findExecutable(QStringLiteral("setpriv"))
                    << QStringLiteral("--reuid=65534") << QStringLiteral("--regid=65534")
                    << QStringLiteral("--clear-groups");
        command << QStringLiteral(OSTRAKIN_BINARY) << args;
        RunOptions o;
        o.timeoutMs = 30000;
        return runCommand(QStandardPaths::findExecutable(QStringLiteral("env")), command, o);
    }

private slots:
    void answersWithoutWindowOrRoot_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("asNobody");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");      // a line standard output must hold
        QTest::addColumn<QString>("errStart"); // "" when standard error stays empty

        const QString version = QStringLiteral("ostrakin " OSTRAKIN_VERSION);
        const QString usage = QStringLiteral("Usage: ");
        for (bool nobody : {false, true}) {
            const char *who = nobody ? "unprivileged" : "root";
            QTest::addRow("%s --version", who)
                << QStringList{QStringLiteral("--version")} << nobody << 0 << version << QString();
            QTest::addRow("%s -v", who)
                << QStringList{QStringLiteral("-v")} << nobody << 0 << version << QString();
            QTest::addRow("%s --help", who)
                << QStringList{QStringLiteral("--help")} << nobody << 0
                << QStringLiteral("  -v, --version  Displays version information.") << QString();
            QTest::addRow("%s -h", who)
                << QStringList{QStringLiteral("-h")} << nobody << 0 << usage << QString();
            QTest::addRow("%s unknown option", who)
                << QStringList{QStringLiteral("--frobnicate")} << nobody << 2 << QString()
                << QStringLiteral("ostrakin: Unknown option 'frobnicate'.");
            QTest::addRow("%s argument", who)
                << QStringList{QStringLiteral("/dev/sdb")} << nobody << 2 << QString()
                << QStringLiteral("ostrakin: unexpected argument \"/dev/sdb\".");
            QTest::addRow("%s Qt option without its value", who)
                << QStringList{QStringLiteral("-platform")} << nobody << 2 << QString()
                << QStringLiteral("ostrakin: Missing value after '-platform'.");
        }
        // Help wins over a Qt option that would otherwise pick a display.
        QTest::addRow("help after a Qt option")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"),
                           QStringLiteral("--help")}
            << true << 0 << usage << QString();
        QTest::addRow("unknown option after help")
            << QStringList{QStringLiteral("--help"), QStringLiteral("--nope")} << false << 2
            << QString() << QStringLiteral("ostrakin: Unknown option 'nope'.");
    }
    void answersWithoutWindowOrRoot()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, asNobody);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, errStart);

        if (asNobody && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("setpriv (util-linux) is needed to run as another user");

        // whoami says "nobody" and every front-end records its start, so a
        // program that went past its command line would leave a record.
        systest::StandInTools tools;
        tools.addScript(QStringLiteral("whoami"), QStringLiteral("echo nobody\n"));
        for (const char *f : frontEnds)
            tools.addRecorder(QString::fromLatin1(f));
        QFile::setPermissions(QFileInfo(tools.binDir()).path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                  QFileDevice::ExeOther);
        QVERIFY(::chmod(QFile::encodeName(tools.binDir()).constData(), 01777) == 0);

        const CommandResult r = runProgram(
            args, asNobody, tools.binDir() + QStringLiteral(":/usr/bin:/bin:/usr/sbin:/sbin"));
        QVERIFY2(r.started && !r.timedOut, qPrintable(r.describe()));
        const QString stdOut = QString::fromLocal8Bit(r.out);
        const QString stdErr = QString::fromLocal8Bit(r.err);
        QVERIFY2(r.exitCode == status, qPrintable(r.describe() + QLatin1Char('\n') + stdErr));

        if (errStart.isEmpty()) {
            QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
            QVERIFY2(stdOut.split(QLatin1Char('\n')).contains(out) ||
                         (out.endsWith(QLatin1Char(' ')) && stdOut.startsWith(out)),
                     qPrintable(stdOut));
        } else {
            QVERIFY2(stdOut.isEmpty(), qPrintable(stdOut));
            // One line, which names the fault and where help is.
            QVERIFY2(stdErr.startsWith(errStart), qPrintable(stdErr));
            QVERIFY2(stdErr.endsWith(QStringLiteral(" Try \"ostrakin --help\".\n")),
                     qPrintable(stdErr));
            QCOMPARE(stdErr.count(QLatin1Char('\n')), 1);
        }

        for (const char *f : frontEnds)
            QVERIFY2(!QFileInfo::exists(tools.recordFile(QString::fromLatin1(f))), f);
    }

    // The help names the program's purpose and where to read more.
    void helpDescribesTheProgram()
    {
        const CommandResult r =
            runProgram({QStringLiteral("--help")}, false, QStringLiteral("/usr/bin:/bin"));
        QVERIFY(r.succeeded());
        const QString text = QString::fromLocal8Bit(r.out);
        QVERIFY2(text.startsWith(QStringLiteral("Usage: ")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Linux or BSD distribution")));
        QVERIFY(text.contains(QStringLiteral("ostrakin(1)")));
        // Qt's own options stay out of the short help.
        QVERIFY(!text.contains(QStringLiteral("-platform")));
    }
};

QTEST_MAIN(CommandLineTest)
#include "test_commandline.moc"
