// ctest: RESOURCE_LOCK qemu
// USB sticks made through the window boot in UEFI mode (QEMU with OVMF)
// through syslinux's EFI loader, as well as through the BIOS: from the
// custom kernel and initrd, from an image that carries only a GRUB
// configuration, and from an image booted by isolinux. A MEMDISK floppy
// stick stays BIOS only and says so.

#include "install/efiboot.h"
#include "support/fatloopdisk.h"
#include "support/liveimages.h"
#include "support/qemuboot.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class UefiBootTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_images;
    QString m_grubIso, m_isolinuxIso, m_floppy;

private slots:
    void initTestCase()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QString err;
        m_grubIso = m_images.filePath("grub-only.iso");
        QVERIFY2(liveimages::makeGrubOnlyIso(m_grubIso, "TESTLIVE", &err), qPrintable(err));
        m_isolinuxIso = m_images.filePath("isolinux.iso");
        QVERIFY2(liveimages::makeIsolinuxIso(m_isolinuxIso, "TESTISO", &err), qPrintable(err));
        m_floppy = m_images.filePath("floppy.img");
        QFile f(m_floppy);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(1474560));
    }

    void stickBoots_data()
    {
        QTest::addColumn<QString>("source");  // custom, grub-iso or isolinux-iso
        QTest::addColumn<QString>("options"); // expected in bootArgs and on the kernel's line
        QTest::addColumn<bool>("alsoBios");
        QTest::newRow("custom kernel and initrd") << "custom"
                                                  << "console=ttyS0" << false;
        // The kernel and initrd named by grub.cfg, not the decoys the
        // candidate names would pick; root=live:CDLABEL= names the stick.
        QTest::newRow("image with only boot/grub/grub.cfg")
            << "grub-iso"
            << "console=ttyS0 root=live:UUID=" << true;
        // isolinux's options win over the grub.cfg beside them.
        QTest::newRow("image with isolinux") << "isolinux-iso"
                                             << "rootfstype=auto console=ttyS0" << false;
    }
    void stickBoots()
    {
        QFETCH(QString, source);
        QFETCH(QString, options);
        QFETCH(bool, alsoBios);
        QTemporaryDir work;
        FatLoopDisk disk(160);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        QString err;
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node, work.filePath("stick"));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        {
            WindowHarness h;
            ostrakin w;
            waitUntilReady(w);
            Ui::ostrakinui &ui = w.ui();
            ui.typeselect->setCurrentText(QStringLiteral("USB Drive"));
            ui.driveselect->clear();
            ui.driveselect->addItem(node);
            if (source == "custom") {
                ui.radioManual->setChecked(true);
                ui.KernelPath->setText(liveimages::netbootKernel());
                ui.InitrdPath->setText(liveimages::netbootInitrd());
                ui.OptionEnter->setText(QStringLiteral("console=ttyS0"));
            } else {
                ui.radioFloppy->setChecked(true);
                ui.diskimagetypeselect->setCurrentText(QStringLiteral("ISO"));
                ui.FloppyPath->setText(source == "grub-iso" ? m_grubIso : m_isolinuxIso);
            }
            w.runinst();
            QVERIFY2(h.shown.isEmpty(), qPrintable(h.shown.value(0).text));
            QVERIFY(ui.frebootbutton->isEnabled());
            QVERIFY2(w.bootArgs.contains(options), qPrintable(w.bootArgs));
            QVERIFY(!w.bootArgs.contains("from-grub-cfg"));
            if (source == "grub-iso") {
                QCOMPARE(w.bootArgs, "console=ttyS0 root=live:" + w.targetVolumeId + " ---");
                QCOMPARE(readAll(mounted + "/ozkkern"), readAll(liveimages::netbootKernel()));
                QCOMPARE(readAll(mounted + "/ozkinit"), readAll(liveimages::netbootInitrd()));
            }
            QCOMPARE(readAll(mounted + "/EFI/BOOT/syslinux.cfg"),
                     readAll(mounted + "/syslinux.cfg"));
            QCOMPARE(readAll(mounted + "/EFI/BOOT/BOOTX64.EFI"),
                     readAll(efiboot::findLoaderFiles().efiLoader));
            QVERIFY(QFileInfo(mounted + "/EFI/BOOT/ldlinux.e64").isFile());
            QVERIFY(!ui.rebootmsgtext->toPlainText().contains(efiboot::memdiskBiosOnlyNote()));
        }
        QVERIFY2(disk.unmount(mounted, &err), qPrintable(err));
        disk.detach();

        QList<QemuBoot::Firmware> firmwares{QemuBoot::Firmware::Uefi};
        if (alsoBios)
            firmwares << QemuBoot::Firmware::Bios;
        for (const QemuBoot::Firmware fw : firmwares) {
            QemuBoot qemu(disk.imagePath(), fw);
            QVERIFY2(qemu.start(&err), qPrintable(err));
            QVERIFY2(qemu.waitFor("Linux version", 240000), qPrintable(qemu.logTail()));
            QVERIFY2(qemu.waitFor(options.toLatin1(), 60000), qPrintable(qemu.logTail()));
        }
    }

    void memdiskStickStaysBiosOnly()
    {
        QTemporaryDir work;
        FatLoopDisk disk(64);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        QString err;
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node, work.filePath("stick"));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        WindowHarness h;
        ostrakin w;
        waitUntilReady(w);
        Ui::ostrakinui &ui = w.ui();
        ui.typeselect->setCurrentText(QStringLiteral("USB Drive"));
        ui.driveselect->clear();
        ui.driveselect->addItem(node);
        ui.radioFloppy->setChecked(true);
        ui.diskimagetypeselect->setCurrentText(QStringLiteral("Floppy"));
        ui.FloppyPath->setText(m_floppy);
        w.runinst();
        QVERIFY2(h.shown.isEmpty(), qPrintable(h.shown.value(0).text));
        QVERIFY(ui.frebootbutton->isEnabled());
        QVERIFY(!QFileInfo::exists(mounted + "/EFI"));
        QVERIFY2(ui.rebootmsgtext->toPlainText().contains(efiboot::memdiskBiosOnlyNote()),
                 qPrintable(ui.rebootmsgtext->toPlainText()));
    }
};

QTEST_MAIN(UefiBootTest)
#include "test_uefiboot.moc"
