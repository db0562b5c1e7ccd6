// ctest: RESOURCE_GROUPS boots:1
// Which disks get boot code: a fixed internal disk, a partition beside a
// mounted one and a FAT-typed partition without FAT are neither listed nor
// written; a GPT stick gets the GPT boot code and LegacyBIOSBootable (its
// other attributes kept, no MBR active flag) and starts under BIOS and UEFI.

#include "install/mbr.h"
#include "install/partitiontable.h"
#include "support/fakesysfs.h"
#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/namespacemount.h"
#include "support/qemuboot.h"
#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QtTest>
#include <memory>

namespace
{

// Ends in a slash because file names are appended directly. initTestCase() requires the kernel in
// here before any test runs.
const QString diDir =
    QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64/");

// Reads at most max bytes from the start. A file that can't be opened yields a marker instead of
// an empty array, so it can't pass for an empty file.
QByteArray readAll(const QString &path, qint64 max)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(max) : QByteArray("<missing>");
}

// The nodes the drive list offers.
QStringList driveItems(ostrakin &w)
{
    QStringList list;
    for (int i = 0; i < w.ui().driveselect->count(); ++i)
        list.append(w.ui().driveselect->itemData(i).toString());
    return list;
}

// Fills in the manual kernel choice that both tests install. The console option sends the kernel's
// messages to the first serial port, where the boot test can wait for them.
void chooseCustomKernel(ostrakin &w)
{
    Ui::ostrakinui &ui = w.ui();
    ui.radioManual->setChecked(true);
    ui.KernelPath->setText(diDir + QStringLiteral("linux"));
    ui.InitrdPath->setText(diDir + QStringLiteral("initrd.gz"));
    ui.OptionEnter->setText(QStringLiteral("console=ttyS0"));
}

} // namespace

// Both tests drive the real window against a loop disk: mount the target, pick it in the drive
// list, press OK, then compare the disk's raw bytes with a snapshot taken just before. The
// snapshot must follow all partitioning and formatting, or the test's own writes would count as
// the install's.
class StickTargetsTest : public QObject
{
    Q_OBJECT
    installtest::SettingsSandbox store_;

private slots:
    void initTestCase()
    {
        // A skip or a failure in initTestCase() keeps the other test functions from running, so
        // they needn't repeat these checks.
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QVERIFY2(QFileInfo::exists(diDir + QStringLiteral("linux")),
                 "debian-installer-12-netboot-amd64 is not installed");
        // blkid must not answer from a cache about a reused loop device.
        qputenv("BLKID_FILE", "/dev/null");
    }

    // Each row breaks one condition. Only the fixed disk is stopped by OK itself; in the other
    // rows the click reaches the install, which has to refuse.
    void refusedTargets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("okTitle"); // what OK says; empty: the install starts
        QTest::addColumn<QString>("reason");  // in the install's refusal
        QTest::addColumn<bool>("listed");     // the list offers it all the same
        QTest::newRow("fixed internal disk") << "fixed"
                                             << "is not a USB drive"
                                             << "lies on a fixed internal disk" << false;
        QTest::newRow("another partition of the disk mounted")
            << "othermounted"
            << ""
            << "of the same disk is mounted at" << false;
        QTest::newRow("another partition of the disk mounted in another mount namespace")
            << "elsewhere"
            << ""
            << "in another mount namespace" << false;
        QTest::newRow("FAT partition type holding ext4")
            << "ext4"
            << ""
            << "holds a ext4 file system, not FAT"
            // A type name is no file system: only blkid's vfat lists it.
            << false;
    }
    void refusedTargets()
    {
        QFETCH(QString, kind);
        QFETCH(QString, okTitle);
        QFETCH(QString, reason);
        QFETCH(bool, listed);

        // p1 is mounted first; the target is p2, FAT-typed and mounted.
        FatLoopDisk disk(96, QStringLiteral("label: dos\nsize=40M, type=c, bootable\ntype=c\n"),
                         {1, 2});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        FakeSysfs sysfs;
        // Every kind but "fixed" is attached as USB, so that those rows are refused for their own
        // reason and not for the kind of disk.
        QVERIFY(sysfs.addDisk(disk.device, kind == QLatin1String("fixed")
                                               ? FakeSysfs::Attachment::Fixed
                                               : FakeSysfs::Attachment::Usb));
        if (kind == QLatin1String("othermounted"))
            QVERIFY2(!disk.mount(disk.partition(1)).isEmpty(), qPrintable(disk.error));
        // Declared outside the if so that the foreign mount outlasts the block and is still there
        // when the install checks the disk.
        std::unique_ptr<NamespaceMount> elsewhere;
        if (kind == QLatin1String("elsewhere")) {
            QVERIFY2(disk.format(1, QStringLiteral("ext4"), {QStringLiteral("-q")}),
                     qPrintable(disk.error));
            elsewhere = std::make_unique<NamespaceMount>(disk.partition(1));
            QVERIFY2(elsewhere->ok(), qPrintable(elsewhere->error));
        }
        if (kind == QLatin1String("ext4"))
            QVERIFY2(disk.format(2, QStringLiteral("ext4"), {QStringLiteral("-q")}),
                     qPrintable(disk.error));
        const QString target = disk.partition(2);
        const QString mounted = disk.mount(target);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        // Covers the first 1 << 20 = 1048576 bytes, so the boot sector and the area behind it are
        // both compared.
        const QByteArray before = readAll(disk.device, 1 << 20);

        systest::MessageRecorder shown;
        ostrakin w;
        waitUntilReady(w);
        QVERIFY2(driveItems(w).contains(target) == listed, qPrintable(driveItems(w).join(' ')));
        // Chosen all the same, as a list built earlier could still hold it.
        w.ui().driveselect->addItem(target);
        // addItem() appends, so the last index is the target just added.
        w.ui().driveselect->setCurrentIndex(w.ui().driveselect->count() - 1);
        chooseCustomKernel(w);
        QTest::mouseClick(w.ui().okbutton, Qt::LeftButton);
        // For "fixed", OK gives one message and no install. Clearing the list and calling
        // runinst() directly gets past that check, so the single message counted below is the
        // install's own in every row.
        if (!okTitle.isEmpty()) {
            QCOMPARE(shown.shown.size(), 1);
            QVERIFY2(shown.shown.first().title.contains(okTitle),
                     qPrintable(shown.shown.first().title));
            // The install refuses by itself too.
            shown.shown.clear();
            w.runinst();
        }
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown.first().title, QStringLiteral("Installation failed"));
        // The title is the same for any failure; only the reason shows that the intended check
        // refused.
        QVERIFY2(shown.shown.first().text.contains(reason), qPrintable(shown.shown.first().text));
        QVERIFY(!QFileInfo::exists(mounted + QStringLiteral("/syslinux.cfg")));
        QVERIFY(!QFileInfo::exists(mounted + QStringLiteral("/ozkkern")));
        // The other namespace's mount would keep partition 1 in use, so it goes before the loop
        // device is detached. After that the bytes are read from the image file.
        elsewhere.reset();
        disk.detach();
        QVERIFY2(readAll(disk.imagePath(), 1 << 20) == before, "the disk's start was written");
    }

    void gptStickBootsUnderBiosAndUefi()
    {
        FatLoopDisk disk(128, FatLoopDisk::Table::Gpt);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        QString failure;
        // Sets two attributes before the install, so that the later check can tell adding a flag
        // from overwriting the whole field.
        FatLoopDisk::run(QStringLiteral("sfdisk"),
                         {QStringLiteral("--part-attrs"), disk.device, QStringLiteral("1"),
                          QStringLiteral("RequiredPartition,GUID:60")},
                         &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QByteArray before = readAll(disk.device, 512);
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        {
            systest::MessageRecorder shown;
            ostrakin w;
            waitUntilReady(w);
            // findData() gives -1 if the list doesn't offer the partition. Unlike the refused
            // targets, this one must be listed without help.
            const int i = w.ui().driveselect->findData(node);
            QVERIFY2(i >= 0, qPrintable(driveItems(w).join(' ')));
            w.ui().driveselect->setCurrentIndex(i);
            chooseCustomKernel(w);
            QTest::mouseClick(w.ui().okbutton, Qt::LeftButton);
            // value(0) yields an empty entry on an empty list, which is the passing case; first()
            // would not be valid there if the message is evaluated anyway.
            QVERIFY2(shown.shown.isEmpty(), qPrintable(shown.shown.value(0).text));
            QVERIFY(w.ui().frebootbutton->isEnabled());
        }
        // The window is gone by now, and unmounting writes out pending data before the disk is
        // read and booted.
        QVERIFY2(disk.unmount(mounted, &failure), qPrintable(failure));

        const QByteArray after = readAll(disk.device, 512);
        // Boot code fills bytes 0 to 439 of the sector; the other 72 hold the disk signature,
        // partition entries and end mark. The next check makes sure that a match can't come from
        // the ordinary MBR code.
        QCOMPARE(after.left(440), mbr::gptBootCode());
        QVERIFY(mbr::gptBootCode() != mbr::bootCode());
        // The protective MBR behind the code is untouched: no active flag.
        QCOMPARE(after.mid(440).toHex(), before.mid(440).toHex());
        const partitiontable::Table table = partitiontable::parseSfdiskJson(
            FatLoopDisk::run(QStringLiteral("sfdisk"), {QStringLiteral("--json"), disk.device},
                             &failure)
                .toUtf8());
        QCOMPARE(table.label, QStringLiteral("gpt"));
        // The list comparison depends on order: the new flag is expected between the two set
        // earlier, as sfdisk prints it.
        QCOMPARE(table.attrs.value(1).split(' ', Qt::SkipEmptyParts),
                 (QStringList{"RequiredPartition", "LegacyBIOSBootable", "GUID:60"}));

        disk.detach();
        for (const QemuBoot::Firmware fw : {QemuBoot::Firmware::Bios, QemuBoot::Firmware::Uefi}) {
            QemuBoot qemu(disk.imagePath(), fw);
            QVERIFY2(qemu.start(&failure), qPrintable(failure));
            // This is the kernel's own banner, so it proves that the firmware, boot loader and
            // kernel all ran, not merely that a boot menu appeared.
            QVERIFY2(qemu.waitFor("Linux version", 240000), qPrintable(qemu.logTail()));
        }
    }
};

QTEST_MAIN(StickTargetsTest)
#include "test_sticktargets.moc"
