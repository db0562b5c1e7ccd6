#pragma once

// A live image finds its medium by the CD's volume label (root=live:CDLABEL=,
// archisolabel=, GRUB's search --label). Unpacked onto a stick, that label
// is gone: these rules name the stick by its file-system UUID instead, which
// still holds when the user renames the stick. One table of forms serves
// Ostrakin's own kernel options and the image's copied configurations.
// Images that find their medium by a file (boot=live, boot=casper,
// archisosearchuuid=, search --file) need nothing and are left as they are.

#include <QString>

namespace medium
{

// True for a UUID as blkid gives it for FAT (XXXX-XXXX) or other file
// systems: hexadecimal digits and dashes only, so it is safe inside a GRUB
// or syslinux configuration without quoting.
bool isSafeUuid(const QString &uuid);

// The UUID of a volume id "UUID=..." (as the install's target carries it)
// when it is safe; otherwise empty, and nothing is rewritten.
QString uuidOf(const QString &volumeId);

// Kernel options (or any text holding them, such as a syslinux or
// systemd-boot file) with every label form made to name the stick:
//   root=[live:]CDLABEL=X, root=[live:]LABEL=X -> root=[live:]UUID=<uuid>
//   archisolabel=X -> archisodevice=/dev/disk/by-uuid/<uuid>
//   misolabel=X    -> misodevice=/dev/disk/by-uuid/<uuid>
//   rootfstype=iso9660 -> rootfstype=auto
// An unsafe uuid leaves the text as it is.
QString kernelOptionsForStick(const QString &text, const QString &uuid);

// A GRUB configuration made to find the stick: the kernel option forms
// above, and every "search" by --label/-l or --fs-uuid/-u (and
// search.fs_label / search.fs_uuid) made a search by the stick's UUID.
QString grubConfigForStick(const QString &text, const QString &uuid);

enum class ConfigKind {
    None,
    Grub,      // boot/grub/grub.cfg, boot/grub2/grub.cfg, EFI/BOOT/grub.cfg, boot/grub/loopback.cfg
    BootEntry, // systemd-boot's loader/entries/*.conf
};

// Which rewrite a copied member gets, judged by its path in any letter case.
// syslinux files are found by following their INCLUDEs instead.
ConfigKind kindOf(const QString &member);

} // namespace medium
