// ctest: RESOURCE_GROUPS boots:1
// ctest: FIXTURES_REQUIRED liveimages
// Debian's live system (a real image made by live-build, see
// tests/scripts/build-debian-live.sh) keeps its changes only on a partition
// of their own. Installed onto a FAT stick with "Keep changes", the stick is
// prepared anew with that partition beside the FAT one and the install runs
// again; started twice in QEMU, the first start writes a marker file and
// powers off, the second finds it. A second install onto the prepared stick
// uses the partition as it is.

#include "install/persistpartition.h"
#include "install/prepare.h"
#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/qemuboot.h"
#include "support/runtool.h"
#include "support/standin_tools.h"
#include "support/testfiles.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"
#include "window/persistdialog.h"
#include "window/preparedialog.h"

#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <optional>

namespace
{

[[maybe_unused]] const bool longerWatchdog = qputenv("QTEST_FUNCTION_TIMEOUT", "1500000");

QString liveImage(QString *error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(OSTRAKIN_TEST_SCRIPTS "/build-debian-live.sh"), {});
    if (!p.waitForFinished(40 * 60 * 1000) || p.exitCode() != 0) {
        *error = QStringLiteral("build-debian-live.sh failed");
        return {};
    }
    const QString iso = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    if (!QFileInfo(iso).isFile())
        *error = QStringLiteral("no image at \"%1\"").arg(iso);
    return iso;
}

QByteArray outputOf(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

QByteArray debugfsOutput(const QString &node, const QString &request)
{
    return outputOf(QStringLiteral("/usr/sbin/debugfs"), {QStringLiteral("-R"), request, node});
}

// A file of the stick, read through a mount of its own.
QByteArray stickFile(FatLoopDisk &disk, const QString &node, const QString &path)
{
    const QString mounted = disk.mount(node);
    if (mounted.isEmpty())
        return {};
    const QByteArray content = testfiles::read(mounted + u'/' + path);
    disk.unmount(mounted);
    return content;
}

} // namespace

class PersistPartBootTest : public QObject
{
    Q_OBJECT
    installtest::SettingsSandbox store_;
    QTemporaryDir runDir_;

private slots:
    void initTestCase()
    {
        qputenv("BLKID_FILE", "/dev/null");
        prepare::setMountBase(runDir_.filePath(QStringLiteral("ostrakin")));
    }
    void cleanup()
    {
        PersistDialog::setAnswerer({});
        PrepareDialog::setAnswerer({});
    }

    // A stick that has its partition for changes already: Escape on the
    // question writes what an install without it writes; "Keep changes"
    // uses the partition as it is, adding only persistence.conf, and the
    // user's files on it stay.
    void partitionOfTheUsersUsedAsItIs()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QString error;
        const QString iso = liveImage(&error);
        QVERIFY2(!iso.isEmpty(), qPrintable(error));
        FatLoopDisk disk(900,
                         QStringLiteral("label: dos\nstart=2048, size=700M, type=c, bootable\n"
                                        "type=83\n"),
                         {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString room = disk.partition(2);
        QTemporaryDir content;
        testfiles::write(content.filePath(QStringLiteral("home/user/notes.txt")), "mine\n");
        QString out;
        QVERIFY2(
            runTool(QStringLiteral("/usr/sbin/mkfs.ext4"),
                    {QStringLiteral("-F"), QStringLiteral("-q"), QStringLiteral("-L"),
                     QStringLiteral("persistence"), QStringLiteral("-d"), content.path(), room},
                    &out),
            qPrintable(out));

        const auto install = [&](bool keep, QStringList *asked) {
            return installtest::whileMounted(disk, node, [&] {
                WindowHarness h;
                PersistDialog::setAnswerer([&](PersistDialog &d) {
                    *asked << d.text();
                    if (keep)
                        d.keepButton()->click();
                    else
                        QTest::keyClick(&d, Qt::Key_Escape);
                    return d.result();
                });
                ostrakin w;
                waitUntilReady(w);
                if (!chooseListedStick(w, node))
                    return InstallRun{node + QStringLiteral(" is not listed"), {}};
                chooseIso(w, iso);
                w.runinst();
                return installOutcome(h, w);
            });
        };
        QStringList asked;
        const InstallRun escaped = install(false, &asked);
        QVERIFY2(escaped.failure.isEmpty(), qPrintable(escaped.failure));
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(room), qPrintable(asked.first()));
        QVERIFY(!escaped.page.contains(QStringLiteral("persistence")));
        QCOMPARE(debugfsOutput(room, QStringLiteral("cat /persistence.conf")), QByteArray());
        const QByteArray cfg = stickFile(disk, node, QStringLiteral("syslinux.cfg"));
        QVERIFY2(!cfg.contains(" persistence"), cfg.constData());

        asked.clear();
        const InstallRun kept = install(true, &asked);
        QVERIFY2(kept.failure.isEmpty(), qPrintable(kept.failure));
        QVERIFY2(kept.page.contains(room), qPrintable(kept.page));
        QCOMPARE(debugfsOutput(room, QStringLiteral("cat /persistence.conf")),
                 QByteArray("/ union\n"));
        QCOMPARE(debugfsOutput(room, QStringLiteral("cat /home/user/notes.txt")),
                 QByteArray("mine\n"));
        const QByteArray kcfg = stickFile(disk, node, QStringLiteral("syslinux.cfg"));
        QVERIFY2(kcfg.contains("boot=live persistence"), kcfg.constData());
    }

    void changeKeptOnItsOwnPartition()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QString error;
        const QString iso = liveImage(&error);
        QVERIFY2(!iso.isEmpty(), qPrintable(error));

        FatLoopDisk disk(1200, FatLoopDisk::Table::Mbr);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        QStringList asked;
        {
            WindowHarness h;
            // The stick has no room for changes: the question says what
            // making it costs, then Prepare's own dialog asks again.
            PersistDialog::setAnswerer([&](PersistDialog &d) {
                asked << d.keepButton()->text();
                if (asked.size() == 1)
                    d.sizeBox()->setValue(300);
                d.keepButton()->click();
                return d.result();
            });
            int prepared = 0;
            PrepareDialog::setAnswerer([&](PrepareDialog &d) {
                ++prepared;
                [&] {
                    QVERIFY(d.roomBox());
                    QCOMPARE(d.roomBox()->value(), 300);
                    QVERIFY(d.cancelButton()->isDefault());
                }();
                d.eraseButton()->click();
                return d.result();
            });
            // The tools outlive the window: it unmounts the stick it
            // prepared with them when it goes.
            std::optional<systest::StandInTools> tools;
            ostrakin w;
            waitUntilReady(w);
            QVERIFY2(chooseListedStick(w, node), "the stick is not listed");
            chooseIso(w, iso);
            // What preparing looks up once the window has found its tools.
            tools.emplace();
            systest::addPrepareTools(*tools);
            for (const char *t : {"mkfs.ext4", "debugfs"})
                tools->linkReal(QString::fromLatin1(t));
            w.runinst();
            QVERIFY2(h.shown.isEmpty(), qPrintable(h.shown.value(0).text));
            QVERIFY(w.ui().frebootbutton->isEnabled());
            QCOMPARE(prepared, 1);
            QCOMPARE(asked, (QStringList{QStringLiteral("Erase and prepare with room for changes"),
                                         QStringLiteral("Keep changes")}));
            QVERIFY2(w.engine().bootArgs.contains(QStringLiteral("persistence")),
                     qPrintable(w.engine().bootArgs));
        }
        if (!mounted.isEmpty())
            disk.unmount(mounted);
        const QString room = disk.partition(2);
        QCOMPARE(outputOf(QStringLiteral("/usr/sbin/blkid"),
                          {QStringLiteral("-o"), QStringLiteral("value"), QStringLiteral("-s"),
                           QStringLiteral("LABEL"), room})
                     .trimmed(),
                 QByteArray("persistence"));
        QVERIFY(QFileInfo(room).exists());

        // A fixture, not Ostrakin's: the marker service runs only where the
        // kernel options ask for it.
        const QString fat = disk.mount(node);
        QVERIFY2(!fat.isEmpty(), qPrintable(disk.error));
        const QString cfg = fat + QStringLiteral("/syslinux.cfg");
        QByteArray text = testfiles::read(cfg);
        QVERIFY2(text.contains("persistence"), text.constData());
        text.replace("boot=live", "boot=live ostrakin.marker");
        testfiles::write(cfg, text);
        QString failure;
        QVERIFY2(disk.unmount(fat, &failure), qPrintable(failure));
        disk.detach();

        {
            QemuBoot first(disk.imagePath(), QemuBoot::Firmware::Bios);
            QVERIFY2(first.start(&error), qPrintable(error));
            QVERIFY2(first.waitFor("OSTRAKIN-MARKER: absent", 600000), qPrintable(first.logTail()));
            QVERIFY2(first.waitFor("reboot: Power down", 300000), qPrintable(first.logTail()));
        }
        QemuBoot second(disk.imagePath(), QemuBoot::Firmware::Bios);
        QVERIFY2(second.start(&error), qPrintable(error));
        QVERIFY2(second.waitFor("OSTRAKIN-MARKER: found written", 600000),
                 qPrintable(second.logTail()));
    }
};

QTEST_MAIN(PersistPartBootTest)
#include "test_persistpartboot.moc"
