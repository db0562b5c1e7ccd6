// ctest: RESOURCE_GROUPS boots:1
// USB sticks made through the window start Ostrakin's entry in QEMU: under
// the BIOS through syslinux, whatever syslinux or isolinux configurations
// the stick holds besides; in UEFI mode through Debian's signed shim and
// GRUB, also with Secure Boot on, whatever an earlier install left in
// boot/grub/. An image that brings its own shim keeps it and starts its own
// entry under Secure Boot. A MEMDISK floppy stick stays BIOS only.

#include "install/efiboot.h"
#include "support/fatloopdisk.h"
#include "support/liveimages.h"
#include "support/qemuboot.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A syslinux or GRUB configuration that starts the installed kernel with an
// option of its own, so that a boot shows which file was read.
QByteArray syslinuxDecoy(const QString &name)
{
    return "default decoy\nlabel decoy\n\tkernel /ozkkern\n\tappend initrd=/ozkinit "
           "console=ttyS0 loglevel=7 decoy=" +
           name.toLatin1() + "\n";
}
QByteArray grubDecoy(const QString &name)
{
    return "set timeout=0\nmenuentry decoy {\n\tlinux /ozkkern console=ttyS0 loglevel=7 decoy=" +
           name.toLatin1() + "\n\tinitrd /ozkinit\n}\n";
}

} // namespace

class UefiBootTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_images;
    QString m_grubIso, m_isolinuxIso, m_shimIso, m_floppy, m_unsignedKernel;

    // An image with Debian's shim and signed GRUB as its own loader and a
    // grub.cfg of its own where that GRUB finds it: /.disk/info marks the
    // medium, boot/grub/grub.cfg holds the entry (as Debian's images do).
    bool makeShimIso(const QString &iso, QString *error)
    {
        QTemporaryDir tree;
        const QString t = tree.path();
        const efiboot::ChainFiles debian;
        const QByteArray cfg = "set timeout=0\nmenuentry image {\n\tlinux /live/vmlinuz "
                               "console=ttyS0 loglevel=7 image-own-chain\n"
                               "\tinitrd /live/initrd.gz\n}\n";
        if (!QDir().mkpath(t + "/EFI/BOOT") || !QDir().mkpath(t + "/live") ||
            !QFile::copy(debian.shim, t + "/EFI/BOOT/BOOTX64.EFI") ||
            !QFile::copy(debian.grub, t + "/EFI/BOOT/grubx64.efi") ||
            !QFile::copy(liveimages::netbootKernel(), t + "/live/vmlinuz") ||
            !QFile::copy(liveimages::netbootInitrd(), t + "/live/initrd.gz") ||
            !put(t + "/.disk/info", "Test image with its own shim\n") ||
            !put(t + "/boot/grub/grub.cfg", cfg)) {
            *error = QStringLiteral("cannot build the image tree");
            return false;
        }
        QString failure;
        FatLoopDisk::run(QStringLiteral("xorriso"),
                         {"-as", "mkisofs", "-quiet", "-V", "SHIMTEST", "-R", "-J", "-o", iso, t},
                         &failure);
        *error = failure;
        return failure.isEmpty();
    }

    struct Install {
        QString bootArgs;
        QString note;
        QString failure; // what the window showed, or empty
    };

    // Installs onto the stick's first partition through the window. source:
    // "custom:<kernel>" (with the netboot initrd), "iso:<path>" or
    // "floppy:<path>".
    static Install install(FatLoopDisk &disk, const QString &source, const QString &options = {})
    {
        WindowHarness h;
        ostrakin w;
        waitUntilReady(w);
        Ui::ostrakinui &ui = w.ui();
        chooseStick(w, disk.partition(1));
        const QString kind = source.section(u':', 0, 0);
        const QString path = source.section(u':', 1);
        if (kind == "custom") {
            ui.radioManual->setChecked(true);
            ui.KernelPath->setText(path);
            ui.InitrdPath->setText(liveimages::netbootInitrd());
            ui.OptionEnter->setText(options);
        } else {
            ui.radioFloppy->setChecked(true);
            ui.diskimagetypeselect->setCurrentText(kind == "iso" ? QStringLiteral("ISO")
                                                                 : QStringLiteral("Floppy"));
            ui.FloppyPath->setText(path);
        }
        w.runinst();
        Install r{w.engine().bootArgs, ui.rebootmsgtext->toPlainText(), {}};
        if (!h.shown.isEmpty())
            r.failure = h.shown.first().text;
        else if (!ui.frebootbutton->isEnabled())
            r.failure = QStringLiteral("no reboot offered: ") + r.note;
        return r;
    }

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
        m_shimIso = m_images.filePath("own-shim.iso");
        QVERIFY2(makeShimIso(m_shimIso, &err), qPrintable(err));
        m_floppy = m_images.filePath("floppy.img");
        QFile f(m_floppy);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(1474560));
        // The same kernel without its signature.
        m_unsignedKernel = m_images.filePath("vmlinuz-unsigned");
        QVERIFY(QFile::copy(liveimages::netbootKernel(), m_unsignedKernel));
        QString failure;
        FatLoopDisk::run("sbattach", {"--remove", m_unsignedKernel}, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // One stick for both firmwares. It holds every configuration syslinux 6
    // would read before /syslinux.cfg if it searched from the root (the
    // isolinux and syslinux folders, /isolinux.cfg), each starting the
    // kernel with an option naming itself; as an earlier install of an
    // image would leave, also boot/grub/grub.cfg and /.disk/info, which
    // Debian's GRUB reads first when its prefix folder is absent. syslinux
    // searches the folder it is installed into first, and GRUB reads its
    // prefix folder before any of these, so one boot each shows that no
    // decoy is read, whatever the order among them.
    void customKernelStartsOursPastDecoys()
    {
        FatLoopDisk disk(160, QStringLiteral("label: dos\n,,c,*\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString mounted = disk.mount(disk.partition(1));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        const QStringList syslinuxDecoys{"boot/isolinux/isolinux.cfg",
                                         "isolinux/isolinux.cfg",
                                         "boot/syslinux/syslinux.cfg",
                                         "syslinux/syslinux.cfg",
                                         "boot/syslinux/extlinux.conf",
                                         "isolinux.cfg",
                                         "extlinux.conf"};
        QMap<QString, QByteArray> decoys;
        for (const QString &p : syslinuxDecoys)
            decoys[p] = syslinuxDecoy(p);
        decoys["boot/grub/grub.cfg"] = grubDecoy("boot/grub/grub.cfg");
        decoys[".disk/info"] = "An earlier install\n";
        for (auto it = decoys.cbegin(); it != decoys.cend(); ++it)
            QVERIFY(put(mounted + u'/' + it.key(), it.value()));

        const Install r = install(disk, "custom:" + liveimages::netbootKernel(),
                                  "console=ttyS0 loglevel=7 ozk-ours");
        QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        QVERIFY2(r.note.contains(efiboot::debianSignedNote()), qPrintable(r.note));
        QVERIFY(!r.note.contains(efiboot::secureBootOffNote()));
        for (auto it = decoys.cbegin(); it != decoys.cend(); ++it)
            QCOMPARE(readAll(mounted + u'/' + it.key()), it.value());
        QCOMPARE(readAll(mounted + "/EFI/BOOT/BOOTX64.EFI"), readAll(efiboot::ChainFiles().shim));
        QCOMPARE(readAll(mounted + "/EFI/BOOT/grubx64.efi"), readAll(efiboot::ChainFiles().grub));
        disk.detach();

        for (const QemuBoot::Firmware fw :
             {QemuBoot::Firmware::Bios, QemuBoot::Firmware::UefiSecureBoot}) {
            QString log;
            const QString line = bootedCommandLine(disk.imagePath(), fw, &log);
            QVERIFY2(!line.isEmpty(), qPrintable(log));
            QVERIFY2(line.contains("console=ttyS0 loglevel=7 ozk-ours"), qPrintable(line));
            QVERIFY2(!line.contains("decoy"), qPrintable(line));
        }
    }

    void unsignedKernelAsksForSecureBootOff()
    {
        FatLoopDisk disk(64, QStringLiteral("label: dos\n,,c,*\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString mounted = disk.mount(disk.partition(1));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        const Install r = install(disk, "custom:" + m_unsignedKernel, "console=ttyS0");
        QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        QVERIFY2(r.note.contains(efiboot::secureBootOffNote()), qPrintable(r.note));
        QVERIFY(!r.note.contains(efiboot::debianSignedNote()));
        // The chain is there all the same, for a PC with Secure Boot off.
        QCOMPARE(readAll(mounted + "/EFI/BOOT/BOOTX64.EFI"), readAll(efiboot::ChainFiles().shim));
    }

    void imageSticksBoot_data()
    {
        QTest::addColumn<QString>("image");   // grub-iso or isolinux-iso
        QTest::addColumn<QString>("options"); // expected on the kernel's line
        QTest::addColumn<bool>("alsoBios");
        // The kernel and initrd named by grub.cfg, not the decoys the
        // candidate names would pick; root=live:UUID= names the stick. The
        // image's boot/grub/grub.cfg lies in Debian's GRUB's way.
        QTest::newRow("image with only boot/grub/grub.cfg")
            << "grub-iso"
            << "console=ttyS0 root=live:UUID=" << true;
        // isolinux's options win over the grub.cfg beside them.
        QTest::newRow("image with isolinux") << "isolinux-iso"
                                             << "rootfstype=auto console=ttyS0" << false;
    }
    void imageSticksBoot()
    {
        QFETCH(QString, image);
        QFETCH(QString, options);
        QFETCH(bool, alsoBios);
        FatLoopDisk disk(160, QStringLiteral("label: dos\n,,c,*\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString mounted = disk.mount(disk.partition(1));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        const Install r = install(disk, "iso:" + (image == "grub-iso" ? m_grubIso : m_isolinuxIso));
        QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        QVERIFY2(r.bootArgs.contains(options), qPrintable(r.bootArgs));
        QVERIFY(!r.bootArgs.contains("from-grub-cfg"));
        if (image == "grub-iso") {
            QCOMPARE(readAll(mounted + "/ozkkern"), readAll(liveimages::netbootKernel()));
            QCOMPARE(readAll(mounted + "/ozkinit"), readAll(liveimages::netbootInitrd()));
            QVERIFY(QFileInfo(mounted + "/boot/grub/grub.cfg").isFile());
        }
        QCOMPARE(readAll(mounted + "/EFI/BOOT/BOOTX64.EFI"), readAll(efiboot::ChainFiles().shim));
        QVERIFY(r.note.contains(efiboot::debianSignedNote()));
        disk.detach();

        QList<QemuBoot::Firmware> firmwares{QemuBoot::Firmware::Uefi};
        if (alsoBios)
            firmwares << QemuBoot::Firmware::Bios;
        for (const QemuBoot::Firmware fw : firmwares) {
            QString log;
            const QString line = bootedCommandLine(disk.imagePath(), fw, &log);
            QVERIFY2(!line.isEmpty(), qPrintable(log));
            QVERIFY2(line.contains(options), qPrintable(line));
            QVERIFY2(!line.contains("from-grub-cfg"), qPrintable(line));
        }
    }

    // The image's own shim stays and starts the image's own entry with
    // Secure Boot on, even where an earlier install left Ostrakin's chain.
    void imageWithOwnShimKeepsIt()
    {
        FatLoopDisk disk(160, QStringLiteral("label: dos\n,,c,*\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString mounted = disk.mount(disk.partition(1));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        const Install earlier = install(disk, "custom:" + liveimages::netbootKernel(),
                                        "console=ttyS0 loglevel=7 earlier-install");
        QVERIFY2(earlier.failure.isEmpty(), qPrintable(earlier.failure));
        QVERIFY(QFileInfo::exists(mounted + "/EFI/debian/grub.cfg"));

        const Install r = install(disk, "iso:" + m_shimIso);
        QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        QVERIFY2(r.note.contains(efiboot::imageChainNote()), qPrintable(r.note));
        QVERIFY(!QFileInfo::exists(mounted + "/EFI/debian"));
        QVERIFY(!QFileInfo::exists(mounted + "/EFI/BOOT/grub.cfg"));
        QVERIFY(!QFileInfo::exists(mounted + "/EFI/BOOT/BOOTX64.EFI.ozkold"));
        disk.detach();

        QString log;
        const QString line =
            bootedCommandLine(disk.imagePath(), QemuBoot::Firmware::UefiSecureBoot, &log);
        QVERIFY2(!line.isEmpty(), qPrintable(log));
        QVERIFY2(line.contains("image-own-chain"), qPrintable(line));
    }

    void memdiskStickStaysBiosOnly()
    {
        FatLoopDisk disk(64, QStringLiteral("label: dos\n,,c,*\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString mounted = disk.mount(disk.partition(1));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        // An earlier install's entry, which would now name MEMDISK.
        QVERIFY(put(mounted + "/EFI/debian/grub.cfg",
                    QByteArray(efiboot::cfgMarker) + "\nmenuentry old {}\n"));
        const Install r = install(disk, "floppy:" + m_floppy);
        QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        QCOMPARE(QDir(mounted + "/EFI").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{});
        QVERIFY2(r.note.contains(efiboot::memdiskBiosOnlyNote()), qPrintable(r.note));
        QVERIFY(!r.note.contains(efiboot::secureBootOffNote()));
    }
};

QTEST_MAIN(UefiBootTest)
#include "test_uefiboot.moc"
