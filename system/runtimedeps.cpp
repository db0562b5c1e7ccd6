#include "system/runtimedeps.h"

namespace runtimedeps
{

// Kept one entry a line: the packaging reads these lines (see the header).
// clang-format off
const QList<Tool> &tools()
{
    static const QList<Tool> t = {
        // begin tools
        {"fdisk", "fdisk", Declared::Depends},
        {"sfdisk", "fdisk", Declared::Depends},
        {"blkid", "util-linux", Declared::Essential},
        {"whereis", "util-linux", Declared::Essential},
        {"whoami", "coreutils", Declared::Essential},
        {"syslinux", "syslinux", Declared::Depends},
        {"7z", "p7zip-full", Declared::Depends},
        {"pkexec", "pkexec", Declared::Depends},
        {"partx", "util-linux", Declared::Essential},
        {"mkfs.vfat", "dosfstools", Declared::Depends},
        {"mount", "mount", Declared::Depends},
        {"umount", "mount", Declared::Depends},
        {"gpgv", "gpgv", Declared::Depends},
        {"sbverify", "sbsigntool", Declared::Depends},
        {"mkfs.ext4", "e2fsprogs", Declared::Depends},
        {"debugfs", "e2fsprogs", Declared::Depends},
        // end tools
    };
    return t;
}

const QList<File> &files()
{
    static const QList<File> f = {
        // begin files
        {"/usr/lib/shim/shimx64.efi.signed", "shim-signed", Declared::Recommends},
        {"/usr/lib/grub/x86_64-efi-signed/grubx64.efi.signed", "grub-efi-amd64-signed", Declared::Recommends},
        {"/usr/lib/grub/i386-pc/lnxboot.img", "grub-pc-bin", Declared::Recommends}, // the BIOS GRUB that starts images kept whole
        {"/usr/share/keyrings/debian-archive-keyring.gpg", "debian-archive-keyring", Declared::Depends},
        {"/usr/share/keyrings/debian-role-keys.gpg", "debian-keyring", Declared::Recommends}, // Debian's CD and live image lists
        {"/usr/share/keyrings/archlinux.gpg", "archlinux-keyring", Declared::Recommends}, // Arch's image signatures
        {"/etc/ssl/certs", "ca-certificates", Declared::Depends}, // libcurl's trust store
        {"/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so", "qt6-wayland", Declared::Depends}, // the window on Wayland desktops without Xwayland
        {"/usr/lib/x86_64-linux-gnu/qt6/plugins/iconengines/libqsvgicon.so", "libqt6svg6", Declared::Depends}, // the window's icon, drawn from its SVG
        {"/usr/lib/x86_64-linux-gnu/libcurl.so.4", "libcurl4", Declared::Depends}, // opened on the first download
        {"/usr/lib/x86_64-linux-gnu/libcrypto.so.3", "libssl3", Declared::Depends}, // opened on the first checksum
        // end files
    };
    return f;
}
// clang-format on

QString packageOf(const QString &command)
{
    for (const Tool &t : tools()) {
        if (command == QLatin1String(t.command))
            return QString::fromLatin1(t.package);
    }
    return command;
}

} // namespace runtimedeps
