// ctest: RESOURCE_GROUPS boots:1
// A user's ISO image installed onto a FAT USB disk (a loop device) through
// the whole install, then booted in QEMU: the image's kernel must start.

#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/unpackimages.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace unpacktest;

class UnpackUsbBootTest : public QObject
{
    Q_OBJECT
private slots:
    void isoBootsFromStick()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        if (!bootFiles().complete())
            QSKIP("debian-installer-12-netboot-amd64, isolinux or syslinux-common is missing");
        QTemporaryDir images;
        const QString tree = images.filePath("tree");
        // fusefat, which stands in for the kernel's vfat here, refuses
        // non-ASCII names; the folder-target tests cover those.
        QVERIFY(makeNetbootTree(tree, "OZKUSB", false));
        const QString iso = images.filePath("netboot.iso");
        QCOMPARE(buildIso(tree, iso, "OZKUSB"), QString());

        FatLoopDisk disk(160, QStringLiteral("label: dos\n,,c,*\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));

        {
            WindowHarness h;
            ostrakin w;
            waitUntilReady(w);
            Ui::ostrakinui &ui = w.ui();
            chooseStick(w, node);
            chooseIso(w, iso);
            w.runinst();

            QVERIFY2(h.shown.isEmpty(),
                     qPrintable(h.shown.isEmpty() ? QString() : h.shown.first().text));
            QVERIFY(ui.thirdlayer->isVisible() || ui.thirdlayer->isEnabled());
            QVERIFY(ui.frebootbutton->isEnabled());
            // The stick holds the image's tree and names it in the manifest.
            QVERIFY(QFileInfo(mounted + "/isolinux/isolinux.cfg").isFile());
            QVERIFY(QFileInfo(mounted + "/docs/readme.txt").isFile());
            QVERIFY(readLines(mounted + "/ozkfilel.txt").contains("install.amd/vmlinuz"));
            QVERIFY(readLines(mounted + "/ozkpathl.txt").contains("isolinux"));
            QVERIFY(
                w.engine().bootArgs.contains(QStringLiteral("root=") + w.engine().targetVolumeId));
            QVERIFY(w.engine().bootArgs.contains("console=ttyS0"));
            QFile cfg(mounted + "/syslinux.cfg");
            QVERIFY(cfg.open(QIODevice::ReadOnly));
            const QByteArray cfgText = cfg.readAll();
            QVERIFY2(cfgText.contains("console=ttyS0"), cfgText.constData());
            QVERIFY2(cfgText.contains("rootfstype=auto"), cfgText.constData());
        }
        QString failure;
        disk.unmount(mounted, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // The kernel starts with the image's options, and runs the initrd.
        QString log;
        const bool booted = installtest::bootUntil(
            disk.device, {"Linux version", "rootfstype=auto console=ttyS0", "Run /init"}, 240000,
            &log);
        QVERIFY2(booted, qPrintable(log.right(3000)));
    }
};

QTEST_MAIN(UnpackUsbBootTest)
#include "test_unpackusbboot.moc"
