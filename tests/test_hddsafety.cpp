// ctest: RESOURCE_LOCK loop
// What a hard-disk ISO install may do to the running system, inside a
// private copy of the machine (tests/scripts/hdd-sandbox.sh: an overlay of /
// and a disk image with GRUB 2's grub.cfg at /boot):
//   - a hostile image's etc/, root/, usr/ and boot/grub/ members and its
//     hidden names at the top (/.autorelabel) land nowhere, nor does
//     anything go into a folder that was already there; the
//     entry still goes into custom.cfg, and the uninstall leaves / and /boot
//     as they were;
//   - a /boot too small for the boot files is refused before anything is
//     written, and a retry with room succeeds;
//   - a failure after the unpack (the menu folder cannot be written) takes
//     the whole install back, and a retry succeeds;
//   - an install killed mid-unpack leaves a record: the next start offers
//     its removal, a retry keeps the first run's files on record, and OK
//     takes everything away.
//
// The test runs itself again inside the sandbox; OZK_HDD_SAFETY selects the
// case, and outside the inside half is skipped.

#include "app/uninstall.h"
#include "install/settings.h"
#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/standin_tools.h"
#include "support/unpackimages.h"
#include "support/windowharness.h"
#include "unpack/sevenzip.h"
#include "window/ostrakin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace unpacktest;

namespace
{

const char *caseVariable = "OZK_HDD_SAFETY";
const char *isoVariable = "OZK_HDD_SAFETY_ISO";
const char *storeVariable = "OZK_HDD_SAFETY_STORE";

// Where a hostile image's members would do harm.
const QStringList hostileMembers{
    QStringLiteral("etc/cron.d/ozkhostile"), QStringLiteral("root/.ssh/ozkhostile_keys"),
    QStringLiteral("usr/bin/ozkhostile"),    QStringLiteral("boot/grub/custom.cfg"),
    QStringLiteral("boot/grub/menu.lst"),    QStringLiteral("ozkmine/from-the-image"),
    QStringLiteral(".autorelabel"),          QStringLiteral(".ozkhidden/run"),
};

// All of /boot, the names at the top of /, and everything below the given
// top-level folders (the rest of / belongs to the running machine).
QMap<QString, QByteArray> watchedTree(const QStringList &tops)
{
    QMap<QString, QByteArray> tree;
    const QMap<QString, QByteArray> boot = installtest::snapshotTree(QStringLiteral("/boot"));
    for (auto it = boot.cbegin(); it != boot.cend(); ++it)
        tree.insert(QStringLiteral("boot/") + it.key(), it.value());
    for (const QString &top : QDir::root().entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                     QDir::Hidden | QDir::System))
        tree.insert(top, "top");
    for (const QString &top : tops) {
        const QMap<QString, QByteArray> sub = installtest::snapshotTree(u'/' + top);
        for (auto it = sub.cbegin(); it != sub.cend(); ++it)
            tree.insert(top + u'/' + it.key(), it.value());
    }
    return tree;
}

QString differences(const QMap<QString, QByteArray> &a, const QMap<QString, QByteArray> &b)
{
    QStringList out;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (!b.contains(it.key()))
            out << QStringLiteral("gone: ") + it.key();
        else if (b.value(it.key()) != it.value())
            out << QStringLiteral("changed: ") + it.key();
    }
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        if (!a.contains(it.key()))
            out << QStringLiteral("new: ") + it.key();
    }
    return out.join(u'\n');
}

using Run = InstallRun;

Run installIso(const QString &iso, const QString &sevenZip = {})
{
    WindowHarness h;
    ostrakin w;
    waitUntilReady(w);
    if (!sevenZip.isEmpty())
        w.engine().sevenzipCommand = sevenZip;
    w.ui().typeselect->setCurrentText(QStringLiteral("Hard Disk"));
    chooseIso(w, iso);
    w.runinst();
    return installOutcome(h, w);
}

bool run(const QString &program, const QStringList &args)
{
    return QProcess::execute(program, args) == 0;
}

// Runs an install of iso in a process of its own whose 7z, once it has
// written the image's tree onto /, kills that process: what a power cut
// mid-install leaves. True when the process died by SIGKILL.
bool killedInstall(const QString &iso, const QString &store, QString *output)
{
    QTemporaryDir bin;
    const QString standIn = bin.filePath("7z");
    QFile script(standIn);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/sh\nfor a in \"$@\"; do\n  if [ \"$a\" = -o/ ]; then\n    \"" +
                 QFile::encodeName(systest::realTool("7z")) +
                 "\" \"$@\"\n    kill -9 $PPID\n    exit 1\n  fi\ndone\nexec \"" +
                 QFile::encodeName(systest::realTool("7z")) + "\" \"$@\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(caseVariable, "killed-child");
    env.insert(isoVariable, iso);
    env.insert(storeVariable, store);
    env.insert("OZK_HDD_SAFETY_7Z", standIn);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {"insideHalf"});
    const bool ended = p.waitForFinished(180000);
    *output = QString::fromLocal8Bit(p.readAll());
    if (!ended)
        p.kill();
    return ended && p.exitStatus() == QProcess::CrashExit && p.exitCode() == SIGKILL;
}

// The start-up prompt, answered with reply: its text, and all it showed.
QStringList startupPrompt(messages::Reply reply)
{
    systest::MessageRecorder shown;
    shown.answer = reply;
    if (!previousInstallPrompt())
        return {};
    QStringList texts;
    for (const messages::Message &m : shown.shown)
        texts << m.title + ": " + m.text;
    return texts;
}

} // namespace

class HddSafetyTest : public QObject
{
    Q_OBJECT

    bool inside() const { return qEnvironmentVariableIsSet(caseVariable); }

private slots:
    void initTestCase()
    {
        if (inside())
            return;
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        if (!bootFiles().complete())
            QSKIP("debian-installer-12-netboot-amd64, isolinux or syslinux-common is missing");
    }

    void inTheSandbox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("bootMiB");
        QTest::newRow("hostile image") << "hostile" << 160;
        QTest::newRow("full /boot, then a retry") << "fullboot" << 72;
        QTest::newRow("failure after the unpack, then a retry") << "rollback" << 160;
        QTest::newRow("killed mid-unpack, then a retry, then killed and removed")
            << "killed" << 160;
    }
    // Outside: the image and /boot's disk, then the case's inside half.
    void inTheSandbox()
    {
        if (inside())
            QSKIP("this is the inside half's run");
        QFETCH(QString, kind);
        QFETCH(int, bootMiB);
        QTemporaryDir work;
        const QString tree = work.filePath("tree");
        QVERIFY(makeNetbootTree(tree, "OZKSAFE"));
        for (const QString &m : hostileMembers)
            QVERIFY(writeFile(tree + u'/' + m, "ozkhostile\n"));
        QVERIFY(writeFile(tree + "/ozklive/filesystem.txt", "the image's own folder\n"));
        QVERIFY(writeFile(tree + "/md5sum.txt", "sums\n"));
        const QString iso = work.filePath("hostile.iso");
        QCOMPARE(buildIso(tree, iso, "OZKSAFE"), QString());

        // /boot: GRUB 2 only, and the machine's own kernel.
        const QString bootContent = work.filePath("boot");
        QVERIFY(writeFile(bootContent + "/grub/grub.cfg", "# generated by grub-mkconfig\n"));
        QVERIFY(writeFile(bootContent + "/vmlinuz", "the machine's own kernel\n"));
        const QString disk = work.filePath("boot.img");
        QString error;
        QVERIFY2(installtest::makeExt2DiskImage(disk, bootMiB, bootContent, &error),
                 qPrintable(error));

        qputenv(caseVariable, kind.toLatin1());
        qputenv(isoVariable, QFile::encodeName(iso));
        QString output;
        const int status = installtest::runInHddSandbox(
            disk, {QCoreApplication::applicationFilePath(), "insideHalf"}, {}, false, &output);
        qunsetenv(caseVariable);
        qunsetenv(isoVariable);
        QVERIFY2(status == 0, qPrintable(output));
        QVERIFY2(output.contains("PASS   : HddSafetyTest::insideHalf()"), qPrintable(output));
    }

    void insideHalf()
    {
        if (!inside())
            QSKIP("runs only inside the hard-disk sandbox");
        const QString kind = qEnvironmentVariable(caseVariable);
        const QString iso = qEnvironmentVariable(isoVariable);
        installtest::SettingsSandbox store(qEnvironmentVariable(storeVariable));
        if (kind == u"killed-child") {
            installIso(iso, qEnvironmentVariable("OZK_HDD_SAFETY_7Z"));
            QFAIL("the install ran to its end");
        }

        // A folder of the user's at the top of /, named like one of the image's.
        QVERIFY(writeFile("/ozkmine/mine.txt", "the user's\n"));
        const QStringList tops{"ozkmine", "ozklive", "isolinux", "install.amd", "docs"};
        const QMap<QString, QByteArray> before = watchedTree(tops);
        QVERIFY(before.contains("boot/vmlinuz"));

        if (kind == u"fullboot") {
            // The boot files (about 48 MiB) do not fit beside the filler.
            QVERIFY(installtest::makeFile("/boot/filler", qint64(40) << 20));
            const QMap<QString, QByteArray> full = watchedTree(tops);
            const Run refused = installIso(iso);
            QVERIFY2(refused.failure.contains("MiB are free"), qPrintable(refused.failure));
            QVERIFY2(refused.failure.contains(QRegularExpression("needs \\d+ MiB")),
                     qPrintable(refused.failure));
            const QString diff = differences(full, watchedTree(tops));
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
            QVERIFY(!installrecord::isRecorded());
            QVERIFY(QFile::remove("/boot/filler"));
        } else if (kind == u"rollback") {
            // GRUB's folder cannot take custom.cfg: the menu step fails after
            // the image's tree and the boot files are in place.
            QVERIFY(run("chattr", {"+i", "/boot/grub"}));
            const Run failed = installIso(iso);
            QVERIFY(run("chattr", {"-i", "/boot/grub"}));
            QVERIFY2(!failed.failure.isEmpty(), "the install did not fail");
            QVERIFY2(failed.failure.contains("Taken back"), qPrintable(failed.failure));
            QVERIFY2(!failed.failure.contains("Could not be taken back"),
                     qPrintable(failed.failure));
            const QString diff = differences(before, watchedTree(tops));
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
            QVERIFY(!installrecord::isRecorded());
        } else if (kind == u"killed") {
            QString output;
            QVERIFY2(killedInstall(iso, store.dir(), &output), qPrintable(output));
            QVERIFY(QFileInfo::exists("/ozklive/filesystem.txt"));
            QVERIFY(installrecord::isPending());
            QVERIFY(readLines("/boot/ozkfilel.txt").contains("ozklive/filesystem.txt"));
            // Asked at the next start, and Cancel keeps it all.
            const QStringList asked = startupPrompt(messages::Reply::Cancel);
            QCOMPARE(asked.size(), 1);
            QVERIFY2(asked[0].contains("did not finish"), qPrintable(asked[0]));
            QVERIFY(installrecord::isPending());
            QVERIFY(QFileInfo::exists("/ozklive/filesystem.txt"));
        }

        // The install (or the retry) succeeds.
        const Run done = installIso(iso);
        QVERIFY2(done.failure.isEmpty(), qPrintable(done.failure));
        QVERIFY(installrecord::isRecorded());
        for (const QString &m : hostileMembers) {
            QFile f(u'/' + m);
            QVERIFY2(!f.open(QIODevice::ReadOnly) || !f.readAll().contains("ozkhostile"),
                     qPrintable(m + " came from the image"));
        }
        QVERIFY(!QFileInfo::exists("/boot/grub/menu.lst"));
        QFile custom("/boot/grub/custom.cfg");
        QVERIFY(custom.open(QIODevice::ReadOnly));
        QVERIFY(custom.readAll().contains("menuentry \"Ostrakin\""));
        QCOMPARE(QDir("/ozkmine").entryList(QDir::Files), QStringList{"mine.txt"});
        QVERIFY(QFileInfo::exists("/ozklive/filesystem.txt"));
        QVERIFY(QFileInfo::exists("/md5sum.txt"));
        // Four members below system folders, one below the user's folder.
        QVERIFY2(done.page.contains("5 file(s) of the image were left out because they would "
                                    "have gone into the system's own folders"),
                 qPrintable(done.page));
        // After the killed run also its md5sum.txt, at the top of /.
        QVERIFY2(done.page.contains(QStringLiteral("%1 file(s) of the image were left out because "
                                                   "they would have gone into a folder or file "
                                                   "that was already")
                                        .arg(kind == u"killed" ? 2 : 1)),
                 qPrintable(done.page));
        QVERIFY2(done.page.contains("2 file(s) of the image were left out because their names "
                                    "at the top of the disk start with a dot"),
                 qPrintable(done.page));
        // The manifests list only what was written.
        for (const QString &line :
             readLines("/boot/ozkfilel.txt") + readLines("/boot/ozkpathl.txt"))
            QVERIFY2(QRegularExpression("^(ozklive|isolinux|install\\.amd|docs|md5sum\\.txt)")
                         .match(line)
                         .hasMatch(),
                     qPrintable(line));

        if (kind == u"killed") {
            // The retry found the killed run's files already there; they stay
            // on record with its own.
            QVERIFY(!installrecord::isPending());
            QVERIFY(readLines("/boot/ozkfilel.txt").contains("ozklive/filesystem.txt"));
            QVERIFY(readLines("/boot/ozkpathl.txt").contains("ozklive"));
        }

        {
            WindowHarness h;
            ozkUninst();
        }
        QVERIFY(!installrecord::isRecorded());
        const QString diff = differences(before, watchedTree(tops));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        if (kind == u"killed") {
            // Killed again: OK at the next start takes every trace away.
            QString output;
            QVERIFY2(killedInstall(iso, store.dir(), &output), qPrintable(output));
            const QStringList asked = startupPrompt(messages::Reply::Ok);
            QCOMPARE(asked.size(), 2);
            QVERIFY2(asked[0].contains("did not finish"), qPrintable(asked[0]));
            QCOMPARE(asked[1], "Uninstallation Complete: Ostrakin has been uninstalled.");
            QVERIFY(!installrecord::isRecorded());
            const QString left = differences(before, watchedTree(tops));
            QVERIFY2(left.isEmpty(), qPrintable(left));
        }
    }
};

QTEST_MAIN(HddSafetyTest)
#include "test_hddsafety.moc"
