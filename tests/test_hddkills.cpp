// ctest: RESOURCE_LOCK loop
// A hard-disk install killed at each point of its boot-menu writes, GRUB
// legacy and GRUB 2, in the hard-disk sandbox (tests/scripts/hdd-sandbox.sh):
// the next start offers the removal, and after OK /boot is byte for byte as
// it was before the install, the user's own menu.lst.bak and the
// temporary files of the writes included.
//
// The test runs itself again inside the sandbox, and there once more as the
// install that is killed: OZK_HDD_KILLS selects the half, and the install
// is killed by tests/preload/killpoint.cpp.

#include "app/uninstall.h"
#include "install/settings.h"
#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/standin_tools.h"
#include "support/testfiles.h"
#include "support/treesnapshot.h"
#include "support/unpackimages.h"
#include "support/windowharness.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using unpacktest::writeFile;

namespace
{

const char *halfVariable = "OZK_HDD_KILLS";
const char *storeVariable = "OZK_HDD_KILLS_STORE";

const QString diDir =
    QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64/");

const QByteArray oldMenu("# menu.lst of the test system\ndefault\t\t0\ntimeout 5\nhiddenmenu\n\n"
                         "title\t\tDebian GNU/Linux\nroot\t\t(hd0,0)\n"
                         "kernel\t\t/vmlinuz root=/dev/sda2 ro\n");
// The user's own copy, kept before an edit of theirs.
const QByteArray usersBackup("# menu.lst as it was last year\ntimeout 30\n");
// custom.cfg without a line end after its last line.
const QByteArray oldCustom("menuentry \"Memtest\" {\n\tlinux16 /memtest86+x64.bin\n}");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The install as the window does it: the netboot kernel and initrd as the
// user's own, onto the hard disk.
void install()
{
    systest::MessageRecorder shown;
    ostrakin w;
    waitUntilReady(w);
    selectText(w.ui().typeselect, QStringLiteral("Hard Disk"));
    chooseBootFiles(w, diDir + QStringLiteral("linux"), diDir + QStringLiteral("initrd.gz"));
    QTest::mouseClick(w.ui().okbutton, Qt::LeftButton);
    qWarning("the install ran to its end: %s", qPrintable(shown.titles().join(u',')));
}

// The atomic writes' temporary files in GRUB's folder.
QStringList temporaries()
{
    return QDir(QStringLiteral("/boot/grub"))
        .entryList({QStringLiteral(".*.??????")}, QDir::Files | QDir::Hidden);
}

} // namespace

class HddKillsTest : public QObject
{
    Q_OBJECT

    QString half() const { return qEnvironmentVariable(halfVariable); }

private slots:
    void initTestCase()
    {
        if (!half().isEmpty())
            return;
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        if (!QFileInfo::exists(diDir + QStringLiteral("linux")))
            QSKIP("debian-installer-12-netboot-amd64 is missing");
    }

    void killPoints_data()
    {
        QTest::addColumn<QString>("loader");  // "legacy" or "grub2"
        QTest::addColumn<bool>("usersFile");  // legacy: menu.lst.bak; GRUB 2: custom.cfg
        QTest::addColumn<QString>("killAt");  // see tests/preload/killpoint.cpp
        QTest::addColumn<bool>("menuEdited"); // the menu holds the entry at the kill
        QTest::addColumn<bool>("tempLeft");   // a temporary file is left at the kill

        QTest::newRow("legacy: recording the menu")
            << "legacy" << true << "before-rename:Ostrakin.conf:1" << false << false;
        QTest::newRow("legacy: the backup's temporary made")
            << "legacy" << true << "after-temp:.ozkmenu.lst.bak" << false << true;
        QTest::newRow("legacy: the backup's temporary made, no menu.lst.bak")
            << "legacy" << false << "after-temp:.menu.lst.bak" << false << true;
        QTest::newRow("legacy: the backup in place")
            << "legacy" << true << "after-rename:ozkmenu.lst.bak" << false << false;
        QTest::newRow("legacy: the backup in place, no menu.lst.bak")
            << "legacy" << false << "after-rename:menu.lst.bak" << false << false;
        QTest::newRow("legacy: the menu's temporary made")
            << "legacy" << true << "after-temp:.menu.lst" << false << true;
        QTest::newRow("legacy: the menu written")
            << "legacy" << true << "after-rename:menu.lst" << true << false;
        QTest::newRow("legacy: the menu written, no menu.lst.bak")
            << "legacy" << false << "after-rename:menu.lst" << true << false;
        QTest::newRow("legacy: the record being finished")
            << "legacy" << true << "before-rename:Ostrakin.conf:2" << true << false;

        QTest::newRow("GRUB 2: recording the menu")
            << "grub2" << true << "before-rename:Ostrakin.conf:1" << false << false;
        QTest::newRow("GRUB 2: the backup's temporary made")
            << "grub2" << true << "after-temp:.ozkcustom.cfg.bak" << false << true;
        QTest::newRow("GRUB 2: the backup in place")
            << "grub2" << true << "after-rename:ozkcustom.cfg.bak" << false << false;
        QTest::newRow("GRUB 2: custom.cfg's temporary made")
            << "grub2" << true << "after-temp:.custom.cfg" << false << true;
        QTest::newRow("GRUB 2: custom.cfg written")
            << "grub2" << true << "after-rename:custom.cfg" << true << false;
        QTest::newRow("GRUB 2: a new custom.cfg written")
            << "grub2" << false << "after-rename:custom.cfg" << true << false;
        QTest::newRow("GRUB 2: the record being finished")
            << "grub2" << true << "before-rename:Ostrakin.conf:2" << true << false;
    }
    // Outside: /boot's disk for the row, then the inside half in the sandbox.
    void killPoints()
    {
        if (!half().isEmpty())
            QSKIP("this is the inside half's run");
        QFETCH(QString, loader);
        QFETCH(bool, usersFile);
        QFETCH(QString, killAt);
        QFETCH(bool, menuEdited);
        QFETCH(bool, tempLeft);
        QTemporaryDir work;
        const QString content = work.filePath("boot");
        QVERIFY(writeFile(content + "/vmlinuz", "the machine's own kernel\n"));
        if (loader == u"legacy") {
            QVERIFY(writeFile(content + "/grub/menu.lst", oldMenu));
            if (usersFile)
                QVERIFY(writeFile(content + "/grub/menu.lst.bak", usersBackup));
        } else {
            QVERIFY(writeFile(content + "/grub/grub.cfg", "# generated by grub-mkconfig\n"));
            if (usersFile)
                QVERIFY(writeFile(content + "/grub/custom.cfg", oldCustom));
        }
        const QString disk = work.filePath("boot.img");
        QString error;
        QVERIFY2(installtest::makeExt2DiskImage(disk, 96, content, &error), qPrintable(error));

        qputenv(halfVariable, "inside");
        qputenv("OZK_HDD_KILLS_AT", killAt.toLatin1());
        qputenv("OZK_HDD_KILLS_EDITED", menuEdited ? "1" : "0");
        qputenv("OZK_HDD_KILLS_TEMP", tempLeft ? "1" : "0");
        QString output;
        const int status = installtest::runInHddSandbox(
            disk, {QCoreApplication::applicationFilePath(), "insideHalf"}, {}, false, &output);
        qunsetenv(halfVariable);
        for (const char *name : {"OZK_HDD_KILLS_AT", "OZK_HDD_KILLS_EDITED", "OZK_HDD_KILLS_TEMP"})
            qunsetenv(name);
        QVERIFY2(status == 0, qPrintable(output));
        QVERIFY2(output.contains("PASS   : HddKillsTest::insideHalf()"), qPrintable(output));
    }

    void insideHalf()
    {
        if (half().isEmpty())
            QSKIP("runs only inside the hard-disk sandbox");
        installtest::SettingsSandbox store(qEnvironmentVariable(storeVariable));
        if (half() == u"killed") {
            install();
            QFAIL("the install was not killed");
        }
        const bool legacy = QFileInfo::exists("/boot/grub/menu.lst");
        const QString menu = legacy ? "/boot/grub/menu.lst" : "/boot/grub/custom.cfg";
        const QByteArray menuBefore = readAll(menu);
        const TreeSnapshot before = TreeSnapshot::take("/boot");

        // The install, in a process of its own that is killed.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(halfVariable, "killed");
        env.insert(storeVariable, store.dir());
        env.insert("OZK_KILL_AT", env.value("OZK_HDD_KILLS_AT"));
        env.insert("LD_PRELOAD", OZK_KILLPOINT_LIBRARY);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {"insideHalf"});
        QVERIFY(p.waitForFinished(300000));
        const QString said = QString::fromLocal8Bit(p.readAll());
        QVERIFY2(p.exitStatus() == QProcess::CrashExit && p.exitCode() == SIGKILL,
                 qPrintable(said));

        // Killed where the row says.
        QVERIFY(installrecord::isRecorded());
        QCOMPARE(readAll(menu) != menuBefore, qEnvironmentVariable("OZK_HDD_KILLS_EDITED") == u"1");
        QCOMPARE(!temporaries().isEmpty(), qEnvironmentVariable("OZK_HDD_KILLS_TEMP") == u"1");
        // The user's own backup is never touched.
        if (before.paths().contains("grub/menu.lst.bak"))
            QCOMPARE(readAll("/boot/grub/menu.lst.bak"), usersBackup);

        // OK at the next start takes it all away.
        systest::MessageRecorder shown;
        shown.answer = messages::Reply::Ok;
        QVERIFY(previousInstallPrompt());
        QCOMPARE(shown.shown.size(), 2);
        QVERIFY2(shown.shown[0].text.contains("did not finish"), qPrintable(shown.shown[0].text));
        QCOMPARE(shown.shown[1].text, QStringLiteral("Ostrakin has been uninstalled."));
        QVERIFY(!installrecord::isRecorded());
        const QString diff = before.differences(TreeSnapshot::take("/boot"));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
};

QTEST_MAIN(HddKillsTest)
#include "test_hddkills.moc"
