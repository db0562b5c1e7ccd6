#include "support/distroimages.h"

#include "support/fatloopdisk.h"
#include "support/liveimages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace distroimages
{

namespace
{

const QString shim = QStringLiteral("/usr/lib/shim/shimx64.efi.signed");
const QString signedGrub = QStringLiteral("/usr/lib/grub/x86_64-efi-signed/grubx64.efi.signed");
const QString systemdBoot = QStringLiteral("/usr/lib/systemd/boot/efi/systemd-bootx64.efi");
const QString biosModules = QStringLiteral("/usr/lib/syslinux/modules/bios/");
const QByteArray serial = " loglevel=7 console=ttyS0";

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

// The kernel lines of a configuration with the serial console added:
// syslinux's APPEND of a label that boots a kernel, GRUB's linux, and
// systemd-boot's options.
QByteArray withSerial(const QString &member, const QByteArray &text)
{
    const bool grub = member.endsWith(QLatin1String("grub.cfg")) ||
                      member.endsWith(QLatin1String("loopback.cfg")) ||
                      member.endsWith(QLatin1String("install_start.cfg"));
    const bool entry = member.startsWith(QLatin1String("loader/entries/"));
    QList<QByteArray> lines = text.split('\n');
    bool kernelLabel = false;
    for (QByteArray &line : lines) {
        const QByteArray word = line.trimmed().split(' ').first().split('\t').first().toLower();
        if (word == "label")
            kernelLabel = false;
        if (word == "linux" || word == "kernel")
            kernelLabel = true;
        const bool add = grub    ? (word == "linux" || word == "linuxefi")
                         : entry ? word == "options"
                                 : (word == "append" && kernelLabel);
        if (add)
            line += serial;
    }
    return lines.join('\n');
}

// An uncompressed cpio archive holding one small file, standing in for a
// microcode update that the boot loader loads before the initramfs.
bool microcodeArchive(const QString &out, const QString &name, QString *error)
{
    QTemporaryDir dir;
    if (!put(dir.filePath("ucode/" + name), "stand-in for " + name.toUtf8() + '\n'))
        return false;
    QString failure;
    FatLoopDisk::run(QStringLiteral("sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("cd \"$1\" && printf 'ucode\\nucode/%s\\n' \"$2\" | "
                                     "cpio --quiet -o -H newc > \"$3\""),
                      QStringLiteral("sh"), dir.path(), name, out},
                     &failure);
    if (!failure.isEmpty())
        *error = failure;
    return failure.isEmpty();
}

struct Layout {
    QString kernel;           // where the netboot kernel goes
    QString initrd;           // where the netboot initrd goes
    QString efiDir;           // EFI/BOOT or EFI/boot
    QString efiLoader;        // name of the loader in efiDir
    bool systemdBoot = false; // systemd-boot in place of shim and GRUB
    QStringList extras;       // member=content files the image carries
};

Layout layoutOf(const Distro &d)
{
    const QString tree = QString::fromLatin1(d.tree);
    if (tree.startsWith(QLatin1String("fedora")))
        return {"images/pxeboot/vmlinuz",
                "images/pxeboot/initrd.img",
                "EFI/BOOT",
                "BOOTX64.EFI",
                false,
                {"LiveOS/squashfs.img=stand-in"}};
    if (tree.startsWith(QLatin1String("archiso")))
        return {"arch/boot/x86_64/vmlinuz-linux",
                "arch/boot/x86_64/initramfs-linux.img",
                "EFI/BOOT",
                "BOOTx64.EFI",
                true,
                {"arch/version=2021.12.01", "arch/x86_64/airootfs.sfs=stand-in"}};
    if (tree.startsWith(QLatin1String("ubuntu")))
        return {"casper/vmlinuz",
                "casper/initrd",
                "EFI/boot",
                "bootx64.efi",
                false,
                {".disk/info=Ubuntu 24.04.1 LTS \"Noble Numbat\" - Release amd64 (20240827.1)",
                 "casper/filesystem.squashfs=stand-in"}};
    if (tree.startsWith(QLatin1String("opensuse")))
        return {"boot/x86_64/loader/linux",
                "boot/x86_64/loader/initrd",
                "EFI/BOOT",
                "bootx64.efi",
                false,
                {"boot/0x8e6e9ac0=", "LiveOS/squashfs.img=stand-in"}};
    return {"live/vmlinuz-6.12.38+deb13-amd64",
            "live/initrd.img-6.12.38+deb13-amd64",
            "EFI/boot",
            "bootx64.efi",
            false,
            {".disk/info=Debian GNU/Linux 13 \"Trixie\" - Official Live amd64",
             "live/filesystem.squashfs=stand-in"}};
}

} // namespace

const QList<Distro> &all()
{
    static const QList<Distro> list{
        {"Fedora 41 Workstation Live", "fedora41-ws-live", "Fedora-WS-Live-41-1-4"},
        {"Arch 2021.12", "archiso-2021.12", "ARCH_202112"},
        {"Ubuntu 24.04 desktop", "ubuntu2404-desktop", "Ubuntu 24.04.1 LTS amd64"},
        {"openSUSE Tumbleweed", "opensuse-tumbleweed", "openSUSE_Tumbleweed_KDE_Live"},
        {"Debian 13 live", "debian13-live", "d-live 13.1.0 gn amd64"},
    };
    return list;
}

const Distro *named(const QString &name)
{
    for (const Distro &d : all()) {
        if (name == QLatin1String(d.name))
            return &d;
    }
    return nullptr;
}

QString missingTools()
{
    QStringList missing;
    for (const char *tool : {"xorriso", "cpio", "qemu-system-x86_64"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            missing << QLatin1String(tool);
    }
    for (const QString &f : {liveimages::netbootKernel(), liveimages::netbootInitrd(), shim,
                             signedGrub, systemdBoot, biosModules + "whichsys.c32"}) {
        if (!QFileInfo::exists(f))
            missing << f;
    }
    return missing.join(QStringLiteral(", "));
}

bool build(const Distro &d, const QString &iso, QString *error)
{
    QTemporaryDir work;
    const QString t = work.path() + u'/';
    const QString data = QStringLiteral(OSTRAKIN_TEST_DATA "/images/") + QLatin1String(d.tree);
    QDirIterator it(data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString member = QDir(data).relativeFilePath(from);
        QFile f(from);
        if (!f.open(QIODevice::ReadOnly) || !put(t + member, withSerial(member, f.readAll()))) {
            *error = QStringLiteral("cannot copy ") + from;
            return false;
        }
    }
    const Layout l = layoutOf(d);
    bool ok = copy(liveimages::netbootKernel(), t + l.kernel) &&
              copy(liveimages::netbootInitrd(), t + l.initrd);
    for (const QString &extra : l.extras) {
        const qsizetype eq = extra.indexOf(u'=');
        ok = ok && put(t + extra.left(eq), extra.mid(eq + 1).toUtf8() + '\n');
    }
    if (l.systemdBoot) {
        // Arch boots UEFI by systemd-boot; under the BIOS its syslinux
        // needs the modules its configuration names.
        ok = ok && copy(systemdBoot, t + l.efiDir + u'/' + l.efiLoader);
        for (const char *module : {"whichsys.c32", "libcom32.c32", "libutil.c32", "vesamenu.c32"})
            ok = ok &&
                 copy(biosModules + QLatin1String(module), t + "syslinux/" + QLatin1String(module));
        ok = ok && microcodeArchive(t + "arch/boot/intel-ucode.img", "GenuineIntel", error) &&
             microcodeArchive(t + "arch/boot/amd-ucode.img", "AuthenticAMD", error);
    } else {
        ok = ok && copy(shim, t + l.efiDir + u'/' + l.efiLoader) &&
             copy(signedGrub, t + l.efiDir + "/grubx64.efi");
    }
    if (!ok) {
        if (error->isEmpty())
            *error = QStringLiteral("cannot build the image tree of ") + QLatin1String(d.name);
        return false;
    }
    QString failure;
    FatLoopDisk::run(QStringLiteral("xorriso"),
                     {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"),
                      QStringLiteral("-V"), QLatin1String(d.label), QStringLiteral("-R"),
                      QStringLiteral("-J"), QStringLiteral("-joliet-long"), QStringLiteral("-o"),
                      iso, t},
                     &failure);
    if (!failure.isEmpty())
        *error = failure;
    return failure.isEmpty();
}

} // namespace distroimages
