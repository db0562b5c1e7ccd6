#include "support/liveimages.h"
#include "support/runtool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace liveimages
{

namespace
{

const QString netboot =
    QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64/");

bool put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool copy(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::copy(from, to);
}

} // namespace

QString netbootKernel()
{
    return netboot + QStringLiteral("linux");
}
QString netbootInitrd()
{
    return netboot + QStringLiteral("initrd.gz");
}

bool makeGrubOnlyIso(const QString &iso, const QString &label, QString *error)
{
    QTemporaryDir tree;
    const QString t = tree.path();
    const QByteArray cfg = "if loadfont /boot/grub/font.pf2 ; then\n"
                           "\tset gfxmode=auto\n"
                           "\tinsmod gfxterm\n"
                           "\tterminal_output gfxterm\n"
                           "fi\n\n"
                           "set timeout=5\n\n"
                           "menuentry \"Try or Install Testlive\" {\n"
                           "\tset gfxpayload=keep\n"
                           "\tlinux\t/live/vmlinuz-6.1 console=ttyS0 root=live:CDLABEL=" +
                           label.toUtf8() +
                           " ---\n"
                           "\tinitrd\t/live/initrd-6.1.img\n"
                           "}\n"
                           "menuentry \"Testlive (safe graphics)\" {\n"
                           "\tlinux\t/live/vmlinuz-6.1 nomodeset ---\n"
                           "\tinitrd\t/live/initrd-6.1.img\n"
                           "}\n";
    if (!copy(netbootKernel(), t + "/live/vmlinuz-6.1") ||
        !copy(netbootInitrd(), t + "/live/initrd-6.1.img") ||
        !put(t + "/boot/grub/grub.cfg", cfg) || !put(t + "/a/vmlinuz", "not a kernel\n") ||
        !put(t + "/a/initrd.gz", "not an initrd\n") ||
        !put(t + "/.disk/info", "Testlive 1.0 amd64\n")) {
        *error = QStringLiteral("cannot build the image tree");
        return false;
    }
    return runTool(QStringLiteral("xorriso"),
                   {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"),
                    QStringLiteral("-V"), label, QStringLiteral("-R"), QStringLiteral("-J"),
                    QStringLiteral("-o"), iso, t},
                   error);
}

bool makeIsolinuxIso(const QString &iso, const QString &label, QString *error)
{
    QTemporaryDir tree;
    const QString t = tree.path();
    const QByteArray isolinuxCfg = "DEFAULT live\nPROMPT 0\nLABEL live\n"
                                   "  KERNEL /install/vmlinuz\n"
                                   "  APPEND initrd=/install/initrd.gz root=CDLABEL=" +
                                   label.toUtf8() + " rootfstype=iso9660 console=ttyS0\n";
    if (!copy(netbootKernel(), t + "/install/vmlinuz") ||
        !copy(netbootInitrd(), t + "/install/initrd.gz") ||
        !copy(QStringLiteral("/usr/lib/ISOLINUX/isolinux.bin"), t + "/isolinux/isolinux.bin") ||
        !copy(QStringLiteral("/usr/lib/syslinux/modules/bios/ldlinux.c32"),
              t + "/isolinux/ldlinux.c32") ||
        !put(t + "/isolinux/isolinux.cfg", isolinuxCfg) ||
        !put(t + "/boot/grub/grub.cfg",
             "menuentry \"x\" {\n\tlinux /install/vmlinuz from-grub-cfg\n}\n")) {
        *error = QStringLiteral("cannot build the image tree");
        return false;
    }
    return runTool(QStringLiteral("xorriso"),
                   {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"),
                    QStringLiteral("-V"), label, QStringLiteral("-R"), QStringLiteral("-J"),
                    QStringLiteral("-b"), QStringLiteral("isolinux/isolinux.bin"),
                    QStringLiteral("-c"), QStringLiteral("isolinux/boot.cat"),
                    QStringLiteral("-no-emul-boot"), QStringLiteral("-boot-load-size"),
                    QStringLiteral("4"), QStringLiteral("-boot-info-table"), QStringLiteral("-o"),
                    iso, t},
                   error);
}

bool makeHybridIso(const QString &iso, const QString &label, const QString &marker, QString *error)
{
    QTemporaryDir tree;
    const QString t = tree.path();
    const QByteArray isolinuxCfg = "DEFAULT live\nPROMPT 0\nLABEL live\n"
                                   "  KERNEL /install/vmlinuz\n"
                                   "  APPEND initrd=/install/initrd.gz console=ttyS0 loglevel=7 " +
                                   marker.toUtf8() + "\n";
    if (!copy(netbootKernel(), t + "/install/vmlinuz") ||
        !copy(netbootInitrd(), t + "/install/initrd.gz") ||
        !copy(QStringLiteral("/usr/lib/ISOLINUX/isolinux.bin"), t + "/isolinux/isolinux.bin") ||
        !copy(QStringLiteral("/usr/lib/syslinux/modules/bios/ldlinux.c32"),
              t + "/isolinux/ldlinux.c32") ||
        !put(t + "/isolinux/isolinux.cfg", isolinuxCfg)) {
        *error = QStringLiteral("cannot build the image tree");
        return false;
    }
    // The UEFI side: a FAT image (El Torito's EFI entry, and a partition of
    // the stick) with systemd-boot and the kernel, which boots without an
    // initrd far enough to print its command line.
    const QString efi = t + QStringLiteral("/boot/efi.img");
    const QString entry = tree.filePath(QStringLiteral("live.conf"));
    const QString loaderConf = tree.filePath(QStringLiteral("loader.conf"));
    QDir().mkpath(t + QStringLiteral("/boot"));
    if (!put(entry, "title Live\nlinux /vmlinuz\noptions console=ttyS0 loglevel=7 " +
                        marker.toUtf8() + "\n") ||
        !put(loaderConf, "default live.conf\ntimeout 0\n") ||
        !runTool(QStringLiteral("mkfs.vfat"), {QStringLiteral("-C"), efi, QStringLiteral("16384")},
                 error) ||
        !runTool(QStringLiteral("mmd"),
                 {QStringLiteral("-i"), efi, QStringLiteral("::/EFI"),
                  QStringLiteral("::/EFI/BOOT"), QStringLiteral("::/loader"),
                  QStringLiteral("::/loader/entries")},
                 error) ||
        !runTool(QStringLiteral("mcopy"),
                 {QStringLiteral("-i"), efi,
                  QStringLiteral("/usr/lib/systemd/boot/efi/systemd-bootx64.efi"),
                  QStringLiteral("::/EFI/BOOT/BOOTX64.EFI")},
                 error) ||
        !runTool(QStringLiteral("mcopy"),
                 {QStringLiteral("-i"), efi, netbootKernel(), QStringLiteral("::/vmlinuz")},
                 error) ||
        !runTool(QStringLiteral("mcopy"),
                 {QStringLiteral("-i"), efi, loaderConf, QStringLiteral("::/loader/loader.conf")},
                 error) ||
        !runTool(QStringLiteral("mcopy"),
                 {QStringLiteral("-i"), efi, entry, QStringLiteral("::/loader/entries/live.conf")},
                 error))
        return false;
    return runTool(QStringLiteral("xorriso"),
                   {QStringLiteral("-as"),
                    QStringLiteral("mkisofs"),
                    QStringLiteral("-quiet"),
                    QStringLiteral("-V"),
                    label,
                    QStringLiteral("-R"),
                    QStringLiteral("-J"),
                    QStringLiteral("-isohybrid-mbr"),
                    QStringLiteral("/usr/lib/ISOLINUX/isohdpfx.bin"),
                    QStringLiteral("-b"),
                    QStringLiteral("isolinux/isolinux.bin"),
                    QStringLiteral("-c"),
                    QStringLiteral("isolinux/boot.cat"),
                    QStringLiteral("-no-emul-boot"),
                    QStringLiteral("-boot-load-size"),
                    QStringLiteral("4"),
                    QStringLiteral("-boot-info-table"),
                    QStringLiteral("-eltorito-alt-boot"),
                    QStringLiteral("-e"),
                    QStringLiteral("boot/efi.img"),
                    QStringLiteral("-no-emul-boot"),
                    QStringLiteral("-isohybrid-gpt-basdat"),
                    QStringLiteral("-o"),
                    iso,
                    t},
                   error);
}

} // namespace liveimages
