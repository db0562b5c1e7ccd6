// ctest: RESOURCE_GROUPS boots:1
// USB installs on disk images on loop devices with FAT mounted through
// fusefat, driven through the window's own controls: the stick boots in
// QEMU (a kernel and initrd; a floppy image through MEMDISK), the MBR and the
// active flag are set on the right disk only, and failures are told.

#include "install/efiboot.h"
#include "install/mbr.h"
#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace
{

// The path ends in a slash, so callers append a bare file name such as "linux" or "initrd.gz".
const QString diDir =
    QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64/");

// Gives the whole file, or at most max bytes when max is zero or more. A file that cannot be
// opened gives "<missing>" instead of an empty array, so comparing it with expected contents fails
// with a readable value.
QByteArray readAll(const QString &path, qint64 max = -1)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return max < 0 ? f.readAll() : f.read(max);
}

// A failed command only prints a warning here, and whatever it wrote is still returned. The caller
// has to check the output itself.
QString runOk(const QString &program, const QStringList &args)
{
    QString failure;
    const QString out = FatLoopDisk::run(program, args, &failure);
    if (!failure.isEmpty())
        qWarning("%s", qPrintable(failure));
    return out;
}

// Picks node in the window's own drive list; false when the list lacks it.
bool chooseDrive(ostrakin &w, const QString &node)
{
    Ui::ostrakinui &ui = w.ui();
    // Going through "Hard Disk" makes the next selection a real change even when "USB Drive" was
    // selected before, because a Qt combo box emits no change signal when its index stays the
    // same.
    selectText(ui.typeselect, QStringLiteral("Hard Disk"));
    selectText(ui.typeselect, QStringLiteral("USB Drive"));
    if (!waitUntilReady(w))
        return false;
    // The search is on the item's data, which holds the device node, so the wording shown in the
    // list does not matter. findData gives -1 when no item matches.
    const int i = ui.driveselect->findData(node);
    if (i < 0)
        return false;
    ui.driveselect->setCurrentIndex(i);
    return true;
}

// Fills in the manual kernel fields without starting anything. An empty initrd is a valid choice:
// the resulting configuration then has no initrd= at all, as
// bootCodeAndActiveFlagOnTheChosenPartitionOnly checks.
void chooseCustom(ostrakin &w, const QString &kernel, const QString &initrd, const QString &options)
{
    Ui::ostrakinui &ui = w.ui();
    ui.radioManual->setChecked(true);
    ui.KernelPath->setText(kernel);
    ui.InitrdPath->setText(initrd);
    ui.OptionEnter->setText(options);
}

// The tests look at the finish page and the stick directly after this call, with no wait in
// between, so they rely on the install having ended by the time the click returns.
void pressOk(ostrakin &w)
{
    QTest::mouseClick(w.ui().okbutton, Qt::LeftButton);
}

// The finish page of a good install: a reboot is offered.
bool offersReboot(ostrakin &w)
{
    // isVisibleTo(&w) asks whether a widget would be visible if the window were. Most tests here
    // never show the window, and a plain isVisible() would then be false for every child.
    Ui::ostrakinui &ui = w.ui();
    return ui.thirdlayer->isVisibleTo(&w) && ui.frebootbutton->isVisibleTo(&w) &&
           ui.frebootbutton->isEnabled() && !ui.secondlayer->isVisibleTo(&w);
}

} // namespace

// Each case builds its own loop disk, mounts it, drives a fresh window through an install and
// checks the files while the stick is still mounted. The disk is unmounted before its raw sectors
// are read or it is booted, so that what the file system still held back has reached the device.
class UsbInstallTest : public QObject
{
    Q_OBJECT
    // No USB install writes the settings; should one, it lands here.
    installtest::SettingsSandbox store_;

private slots:
    // A skip in initTestCase skips the whole class, which is meant for machines without root or
    // loop devices. Missing Debian installer files are a failure instead, since nearly every case
    // copies its kernel from there.
    void initTestCase()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QVERIFY2(QFileInfo::exists(diDir + QStringLiteral("linux")),
                 "debian-installer-12-netboot-amd64 is not installed");
    }

    void customKernelBootsFromStick()
    {
        // The sfdisk line starts the partition at sector 2048, lets it fill the disk and gives it
        // type c (FAT32 with LBA). It has no "*", so the partition is not active when the install
        // begins.
        FatLoopDisk disk(128, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));

        // The recorder is created before the window, so messages raised while the window starts up
        // are caught too. The check after the install expects none at all.
        systest::MessageRecorder shown;
        ostrakin w;
        waitUntilReady(w);
        w.show();
        QVERIFY2(chooseDrive(w, node),
                 qPrintable(node + QStringLiteral(" is not in the drive list")));
        chooseCustom(w, diDir + QStringLiteral("linux"), diDir + QStringLiteral("initrd.gz"),
                     QStringLiteral("console=ttyS0"));
        pressOk(w);

        QVERIFY2(shown.shown.isEmpty(), qPrintable(shown.titles().join(QLatin1Char(','))));
        QVERIFY(offersReboot(w));
        // The check after writing read back every file and found them as written.
        const QRegularExpression finish(
            QStringLiteral("^After rebooting, select the USB boot option in the BIOS boot menu.\n"
                           "%1\nChecking the stick: passed\\. \\d+ file\\(s\\) read back from the "
                           "stick hold what was written\\.\nReboot now\\?$")
                .arg(QRegularExpression::escape(efiboot::debianSignedNote())));
        // The pattern is anchored at both ends, so extra text on the page fails the test, while
        // the number of files is left open. The signed-loader note is escaped because its
        // punctuation would otherwise be read as pattern syntax.
        QVERIFY2(finish.match(w.ui().rebootmsgtext->toPlainText()).hasMatch(),
                 qPrintable(w.ui().rebootmsgtext->toPlainText()));
        const QString root = mounted + QLatin1Char('/');
        // The install folder is kept with its trailing slash, so the comparison is with the mount
        // point plus "/".
        QCOMPARE(w.engine().installDir, root);
        // The comparison is byte for byte, tabs and line ends included. Kernel and initrd are
        // named by their fixed names in the stick's root, and the user's options follow the
        // initrd.
        QCOMPARE(readAll(root + QStringLiteral("syslinux.cfg")),
                 QByteArray("default ostrakin\nlabel ostrakin\n\tkernel /ozkkern\n"
                            "\tappend initrd=/ozkinit console=ttyS0\n"));
        QCOMPARE(readAll(root + QStringLiteral("ozkinit")),
                 readAll(diDir + QStringLiteral("initrd.gz")));
        // The name has to be non-empty first: QFileInfo::exists() is false for an empty path, so
        // the next check would pass even if no scratch folder had ever been set.
        QVERIFY(!w.engine().scratchDir.isEmpty());
        QVERIFY2(!QFileInfo::exists(w.engine().scratchDir), "the scratch folder was left behind");

        // Unmounting writes out the file system and detaching lets go of the loop device, so QEMU
        // opens an image file that nothing else is still changing.
        QVERIFY(disk.unmount(mounted));
        disk.detach();
        QString log;
        QVERIFY2(installtest::bootUntil(
                     disk.imagePath(),
                     {QStringLiteral("SYSLINUX"), QStringLiteral("Linux version")}, 240000, &log),
                 qPrintable(log.right(3000)));
    }

    // Without Debian's signed loaders (only recommended by the package) the
    // install still makes a BIOS stick, says that UEFI start was not set up
    // and which package brings it, and takes away the grub.cfg an earlier
    // install's chain would read.
    void withoutSignedLoadersBiosOnly()
    {
        FatLoopDisk disk(64, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        // Plants the file that an earlier install would have left, opening with
        // efiboot::cfgMarker. The folder has to be made first because QFile does not create parent
        // folders.
        const QString earlierCfg = mounted + QStringLiteral("/EFI/debian/grub.cfg");
        QVERIFY(QDir().mkpath(QFileInfo(earlierCfg).path()));
        {
            QFile f(earlierCfg);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(efiboot::cfgMarker) + "\nmenuentry old {\n}\n");
        }

        systest::MessageRecorder shown;
        ostrakin w;
        waitUntilReady(w);
        // A path that does not exist makes the signed chain incomplete even on a machine that has
        // the package installed. It has to be set before OK is pressed.
        w.engine().chainFiles.shim = QStringLiteral("/nonexistent/shimx64.efi.signed");
        QVERIFY(chooseDrive(w, node));
        chooseCustom(w, diDir + QStringLiteral("linux"), diDir + QStringLiteral("initrd.gz"),
                     QStringLiteral("console=ttyS0"));
        pressOk(w);

        QVERIFY2(shown.shown.isEmpty(), qPrintable(shown.titles().join(QLatin1Char(','))));
        QVERIFY(offersReboot(w));
        const QString page = w.ui().rebootmsgtext->toPlainText();
        QVERIFY2(page.contains(efiboot::chainNotSetUpNote({QStringLiteral("shim-signed")})),
                 qPrintable(page));
        // The literal wording is checked besides the note itself, because contains() is true for
        // an empty string and an empty note would slip through the check above.
        QVERIFY2(page.contains(QLatin1String("UEFI start was not set up")), qPrintable(page));
        QVERIFY(!page.contains(efiboot::debianSignedNote()));
        QVERIFY(QFileInfo::exists(mounted + QStringLiteral("/syslinux.cfg")));
        QVERIFY(!QFileInfo::exists(mounted + QStringLiteral("/EFI/BOOT/BOOTX64.EFI")));
        // The old grub.cfg must be gone although no new chain was written, while syslinux.cfg is
        // in place for BIOS start.
        QVERIFY(!QFileInfo::exists(earlierCfg));
        QVERIFY(disk.unmount(mounted));
    }

    void floppyImageBootsThroughMemdisk()
    {
        // A floppy that boots iPXE through its own syslinux.
        QTemporaryDir dir;
        const QString floppy = dir.filePath(QStringLiteral("ipxe.img"));
        const QString cfg = dir.filePath(QStringLiteral("syslinux.cfg"));
        {
            QFile f(cfg);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("default ipxe\nlabel ipxe\n\tkernel /ipxe.lkrn\n");
        }
        QString failure;
        // With -C, mkfs.vfat creates the file itself and takes its size in 1024-byte blocks: 1440
        // * 1024 = 1474560 bytes, a 1.44 MB floppy. Formatting comes first because syslinux writes
        // into the boot sector and file system that it makes.
        FatLoopDisk::run(QStringLiteral("mkfs.vfat"),
                         {QStringLiteral("-C"), floppy, QStringLiteral("1440")}, &failure);
        FatLoopDisk::run(QStringLiteral("syslinux"), {QStringLiteral("--install"), floppy},
                         &failure);
        // "::/" is the root folder inside the image, which is where the floppy's own configuration
        // looks for /ipxe.lkrn.
        FatLoopDisk::run(QStringLiteral("mcopy"),
                         {QStringLiteral("-i"), floppy, QStringLiteral("/usr/lib/ipxe/ipxe.lkrn"),
                          cfg, QStringLiteral("::/")},
                         &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        FatLoopDisk disk(96, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString mounted = disk.mount(disk.partition(1));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));

        systest::MessageRecorder shown;
        ostrakin w;
        waitUntilReady(w);
        QVERIFY(chooseDrive(w, disk.partition(1)));
        w.ui().radioFloppy->setChecked(true);
        selectText(w.ui().diskimagetypeselect, QStringLiteral("Floppy"));
        w.ui().FloppyPath->setText(floppy);
        pressOk(w);

        QVERIFY2(shown.shown.isEmpty(), qPrintable(shown.titles().join(QLatin1Char(','))));
        QVERIFY(offersReboot(w));
        const QString root = mounted + QLatin1Char('/');
        // For a disk image, MEMDISK from the program's Qt resources takes the kernel's place and
        // the image itself is copied unchanged as the initrd.
        QCOMPARE(readAll(root + QStringLiteral("ozkkern")), readAll(QStringLiteral(":/memdisk")));
        QCOMPARE(readAll(root + QStringLiteral("ozkinit")), readAll(floppy));
        QVERIFY(w.engine().bootArgs.isEmpty());
        // With no options the append line ends in a space, and the exact comparison includes it.
        QCOMPARE(readAll(root + QStringLiteral("syslinux.cfg")),
                 QByteArray("default ostrakin\nlabel ostrakin\n\tkernel /ozkkern\n"
                            "\tappend initrd=/ozkinit \n"));

        QVERIFY(disk.unmount(mounted));
        disk.detach();
        QString log;
        // The strings follow the boot chain: SYSLINUX on the stick, MEMDISK, then the floppy's own
        // SYSLINUX, and iPXE last. That is why SYSLINUX is listed twice.
        QVERIFY2(installtest::bootUntil(disk.imagePath(),
                                        {QStringLiteral("SYSLINUX"), QStringLiteral("MEMDISK"),
                                         QStringLiteral("SYSLINUX"), QStringLiteral("iPXE")},
                                        180000, &log),
                 qPrintable(log.right(3000)));
    }

    void bootCodeAndActiveFlagOnTheChosenPartitionOnly()
    {
        // Two FAT partitions, the first one active; the install goes to the second.
        FatLoopDisk disk(
            160, QStringLiteral("label: dos\nlabel-id: 0x1234abcd\n2048,64M,c,*\n,,c\n"), {1, 2});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        // The first sector is saved before the install so that the bytes after the boot code can
        // be compared with it later. The fixed label-id above gives the disk signature in that
        // range a known value.
        const QByteArray before = readAll(disk.device, 512);
        const QString mounted = disk.mount(disk.partition(2));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));

        systest::MessageRecorder shown;
        ostrakin w;
        waitUntilReady(w);
        QVERIFY(chooseDrive(w, disk.partition(2)));
        chooseCustom(w, diDir + QStringLiteral("linux"), QString(),
                     QStringLiteral("console=ttyS0"));
        pressOk(w);
        QVERIFY2(shown.shown.isEmpty(), qPrintable(shown.titles().join(QLatin1Char(','))));
        QVERIFY(offersReboot(w));
        QCOMPARE(w.engine().targetWholeDisk, disk.device);
        // The job's own steps, nothing downloaded, each done.
        QCOMPARE(w.ui().sdesc1->text(), QStringLiteral("1. Copying files (Done)"));
        QCOMPARE(w.ui().sdesc2->text(), QStringLiteral("2. Installing the boot loader (Done)"));
        QCOMPARE(w.ui().sdesc3->text(), QStringLiteral("3. Checking the stick (Done)"));
        QCOMPARE(w.ui().sdesc4->text(), QString());
        QCOMPARE(w.ui().fsdesc4->text(),
                 QStringLiteral("<b>4. Installation Complete, Reboot (Current)</b>"));
        // No initrd chosen: none is named.
        QCOMPARE(
            readAll(mounted + QStringLiteral("/syslinux.cfg")),
            QByteArray(
                "default ostrakin\nlabel ostrakin\n\tkernel /ozkkern\n\tappend console=ttyS0\n"));
        QVERIFY(disk.unmount(mounted));

        const QByteArray after = readAll(disk.device, 512);
        QCOMPARE(after.left(440), mbr::bootCode());
        // From byte 440 on only the two boot flags changed.
        QByteArray expected = before.mid(440);
        // Partition entries are 16 bytes long, start at byte 446 and begin with the boot flag, so
        // the second flag is at 446 + 16 = 462. In this copy, which starts at byte 440, the two
        // are at 6 and 22. 0x80 means active and 0x00 inactive.
        expected[446 - 440] = char(0x00);
        expected[462 - 440] = char(0x80);
        QCOMPARE(after.mid(440).toHex(), expected.toHex());

        const QJsonArray parts =
            QJsonDocument::fromJson(
                runOk(QStringLiteral("sfdisk"), {QStringLiteral("--json"), disk.device}).toUtf8())
                .object()[QLatin1String("partitiontable")]
                .toObject()[QLatin1String("partitions")]
                .toArray();
        // If sfdisk failed or printed no valid JSON, the array would be empty and this check would
        // stop the test. A "bootable" key that is absent reads as false below.
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].toObject()[QLatin1String("bootable")].toBool(), false);
        QCOMPARE(parts[1].toObject()[QLatin1String("bootable")].toBool(), true);
    }

    void wholeDiskGetsSyslinuxOnly()
    {
        // With an empty layout the FAT file system lies directly on the device, so the device
        // itself is mounted and chosen instead of a partition.
        FatLoopDisk disk(64, QString(), {0});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString mounted = disk.mount(disk.device);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        systest::MessageRecorder shown;
        ostrakin w;
        waitUntilReady(w);
        // Stand-ins only after the window has found the real tools.
        systest::StandInTools tools;
        tools.addRecorder(QStringLiteral("sfdisk"));
        QVERIFY2(chooseDrive(w, disk.device),
                 qPrintable(disk.device + QStringLiteral(" not listed")));
        w.engine().sfdiskCommand = tools.binDir() + QStringLiteral("/sfdisk");
        chooseCustom(w, diDir + QStringLiteral("linux"), QString(), QString());
        pressOk(w);
        QVERIFY2(shown.shown.isEmpty(), qPrintable(shown.titles().join(QLatin1Char(','))));
        QVERIFY(offersReboot(w));
        QVERIFY(disk.unmount(mounted));
        QVERIFY2(!QFileInfo::exists(tools.recordFile(QStringLiteral("sfdisk"))), "sfdisk ran");
        const QByteArray sector = readAll(disk.device, 512);
        // Without partitions, sector 0 is the file system's own boot sector. MBR code written
        // there would overwrite the loader that syslinux has just installed.
        QVERIFY(sector.left(440) != mbr::bootCode());
        // Bytes 3 to 10 of a FAT boot sector hold the OEM name, where syslinux writes its own.
        QVERIFY2(sector.mid(3, 8).startsWith("SYSLINUX"), sector.mid(3, 8).constData());
    }

    // The kind column selects which fault the test sets up. The other two are parts of the
    // expected message: the step that failed and the reason given.
    void failuresAreToldAndOfferNoReboot_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("reason");
        QTest::newRow("partition too small for the initrd") << "small"
                                                            << "Copying the initrd"
                                                            << "is the target full?";
        QTest::newRow("kernel path names no file") << "nokernel"
                                                   << "Copying the kernel"
                                                   << "No such file or directory";
        QTest::newRow("syslinux exits non-zero") << "syslinux"
                                                 << "Installing syslinux on"
                                                 << "exit status 3: cannot write the boot sector";
    }
    void failuresAreToldAndOfferNoReboot()
    {
        QFETCH(QString, kind);
        QFETCH(QString, step);
        QFETCH(QString, reason);

        FatLoopDisk disk(64, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString mounted = disk.mount(disk.partition(1));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        QTemporaryDir dir;
        const QString bigInitrd = dir.filePath(QStringLiteral("initrd.big"));
        // 100 << 20 is 104857600 bytes (100 MiB), more than the partition can hold. Only this row
        // needs the file, so the others do not spend time making it.
        if (kind == QLatin1String("small"))
            QVERIFY(installtest::makeFile(bigInitrd, qint64(100) << 20));
        systest::MessageRecorder shown;
        ostrakin w;
        waitUntilReady(w);
        systest::StandInTools tools;
        // The script is written for every row but takes effect only where syslinuxCommand is
        // pointed at it below. Its error text and exit status 3 must both turn up in the message.
        tools.addScript(QStringLiteral("syslinux"),
                        QStringLiteral("echo 'cannot write the boot sector' >&2\nexit 3\n"));
        QVERIFY(chooseDrive(w, disk.partition(1)));
        if (kind == QLatin1String("syslinux"))
            w.engine().syslinuxCommand = tools.binDir() + QStringLiteral("/syslinux");
        chooseCustom(
            w,
            kind == QLatin1String("nokernel") ? dir.filePath(QStringLiteral("no-such-kernel"))
                                              : diDir + QStringLiteral("linux"),
            kind == QLatin1String("small") ? bigInitrd : diDir + QStringLiteral("initrd.gz"),
            QStringLiteral("console=ttyS0"));
        pressOk(w);

        // One failure must give exactly one message, so a follow-up error from a later step would
        // fail here.
        QCOMPARE(shown.shown.size(), 1);
        const messages::Message &m = shown.shown.first();
        QCOMPARE(m.title, QStringLiteral("Installation failed"));
        QCOMPARE(m.icon, messages::Icon::Warning);
        QVERIFY2(m.text.contains(step), qPrintable(m.text));
        QVERIFY2(m.text.contains(reason), qPrintable(m.text));
        Ui::ostrakinui &ui = w.ui();
        QVERIFY(ui.thirdlayer->isVisibleTo(&w));
        QVERIFY(!ui.frebootbutton->isVisibleTo(&w));
        QVERIFY(!ui.frebootbutton->isEnabled());
        QVERIFY(ui.fexitbutton->isEnabled());
        QVERIFY2(ui.rebootmsgtext->toPlainText().contains(step),
                 qPrintable(ui.rebootmsgtext->toPlainText()));
        if (kind == QLatin1String("syslinux")) {
            QVERIFY2(m.details.contains(w.engine().syslinuxCommand), qPrintable(m.details));
            // The log is the install's own: the drive listing before it is not in it.
            QVERIFY2(!m.details.contains(w.engine().fdiskCommand + QStringLiteral(" -l")),
                     qPrintable(m.details));
        }
        if (kind == QLatin1String("small"))
            QVERIFY2(!QFileInfo::exists(mounted + QStringLiteral("/ozkinit")),
                     "the cut-short initrd was left on the stick");
        // Nothing was made bootable.
        QVERIFY(disk.unmount(mounted));
        // This holds for each row, including the one where both files were copied and only
        // syslinux failed: the MBR boot code must not be on the disk after a failed install.
        QVERIFY(readAll(disk.device, 440) != mbr::bootCode());
    }
};

QTEST_MAIN(UsbInstallTest)
#include "test_usbinstall.moc"
