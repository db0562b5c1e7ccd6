// ctest: RESOURCE_GROUPS boots:1
// An image with two entries of its own (Install, Expert install) installed
// onto a FAT stick: the stick's syslinux menu lists Ostrakin's entry and
// the image's second one, and choosing that one with the keyboard in QEMU
// starts Linux with that entry's options.

#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/testfiles.h"
#include "support/unpackimages.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace unpacktest;

class ImageMenuBootTest : public QObject
{
    Q_OBJECT
private slots:
    void secondEntryStartsFromTheStick()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        if (!bootFiles().complete())
            QSKIP("debian-installer-12-netboot-amd64, isolinux or syslinux-common is missing");
        QTemporaryDir images;
        const QString tree = images.filePath("tree");
        QVERIFY(makeNetbootTree(tree, "OZKMENU", false));
        const QString options = netbootAppendOptions("OZKMENU");
        QVERIFY(writeFile(tree + "/isolinux/isolinux.cfg",
                          QStringLiteral("DEFAULT install\nPROMPT 0\nTIMEOUT 1\n"
                                         "LABEL install\n  MENU LABEL Install\n"
                                         "  KERNEL /install.amd/vmlinuz\n"
                                         "  APPEND initrd=/install.amd/initrd.gz %1\n"
                                         "LABEL expert\n  MENU LABEL Expert install\n"
                                         "  KERNEL /install.amd/vmlinuz\n"
                                         "  APPEND initrd=/install.amd/initrd.gz priority=low "
                                         "ozkexpert %1\n")
                              .arg(options)
                              .toUtf8()));
        const QString iso = images.filePath("menu.iso");
        QCOMPARE(buildIso(tree, iso, "OZKMENU"), QString());

        FatLoopDisk disk(160, QStringLiteral("label: dos\n,,c,*\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        {
            WindowHarness h;
            ostrakin w;
            waitUntilReady(w);
            chooseStick(w, node);
            chooseIso(w, iso);
            w.runinst();
            QVERIFY2(h.shown.isEmpty(),
                     qPrintable(h.shown.isEmpty() ? QString() : h.shown.first().text));
            QVERIFY(w.ui().frebootbutton->isEnabled());
        }
        QString failure;
        QVERIFY2(disk.unmount(mounted, &failure), qPrintable(failure));

        // Read on a fresh mount: syslinux wrote beneath the last one.
        mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        const QByteArray cfg = testfiles::read(mounted + "/syslinux.cfg");
        QVERIFY2(cfg.contains("default ostrakin\nlabel ostrakin\n\tmenu label Install\n"),
                 cfg.constData());
        QVERIFY2(cfg.contains("label image1\n\tmenu label Expert install\n"
                              "\tlinux /install.amd/vmlinuz\n"
                              "\tappend initrd=/install.amd/initrd.gz priority=low ozkexpert "),
                 cfg.constData());
        QVERIFY2(!cfg.contains("label image2"), cfg.constData());
        QVERIFY2(!cfg.contains("CDLABEL"), cfg.constData());
        // The UEFI chain's menu lists the same entries.
        const QByteArray grubCfg = testfiles::read(mounted + "/EFI/BOOT/grub.cfg");
        QVERIFY2(grubCfg.contains("menuentry 'Install' {") &&
                     grubCfg.contains("menuentry 'Expert install' {\n") &&
                     grubCfg.contains("\tlinux /install.amd/vmlinuz priority=low ozkexpert "),
                 grubCfg.constData());
        for (const char *module : {"menu.c32", "libutil.c32"})
            QVERIFY(QFileInfo(mounted + "/ozkboot/" + module).isFile());
        QVERIFY2(disk.unmount(mounted, &failure), qPrintable(failure));

        // SeaBIOS mirrors the screen, and so the menu, on the serial line.
        // Down to the second entry and Enter, through QEMU's monitor (Ctrl-A c
        // switches the serial line over to it and back).
        QString log;
        const bool booted = installtest::bootSteps(
            {"-drive", QStringLiteral("file=%1,format=raw").arg(disk.device)},
            {{"Expert install", "\x01"
                                "csendkey down\rsendkey ret\r\x01"
                                "c"},
             {"Command line:", {}},
             {"ozkexpert", {}}},
            180000, &log);
        QVERIFY2(booted, qPrintable(log.right(3000)));
        const qsizetype line = log.indexOf("Command line:");
        QVERIFY2(log.mid(line, log.indexOf(u'\n', line) - line).contains("priority=low ozkexpert"),
                 qPrintable(log.mid(line, 400)));
    }
};

QTEST_MAIN(ImageMenuBootTest)
#include "test_imagemenuboot.moc"
