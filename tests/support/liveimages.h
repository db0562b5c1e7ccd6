#pragma once

#include <QByteArray>
#include <QString>

// ISO images built at test time with xorriso from Debian's netboot kernel
// and initrd, in the two shapes Ostrakin meets: today's images that carry
// only a GRUB configuration, and older ones booted by isolinux.
namespace liveimages
{

// The kernel and initrd of debian-installer-12-netboot-amd64.
QString netbootKernel();
QString netbootInitrd();

// boot/grub/grub.cfg only, no isolinux or syslinux configuration. Its first
// menu entry boots live/vmlinuz-6.1 with live/initrd-6.1.img and the options
// "console=ttyS0 root=live:CDLABEL=<label> ---" (no "quiet", so the
// kernel shows its command line). Decoys that the
// candidate names would pick first (a/vmlinuz, a/initrd.gz) are no kernel.
bool makeGrubOnlyIso(const QString &iso, const QString &label, QString *error);

// isolinux/isolinux.cfg (El Torito boot with isolinux.bin) whose APPEND line
// holds root=CDLABEL=<label>, rootfstype=iso9660 and console=ttyS0; the image
// also holds a boot/grub/grub.cfg whose options must not be used
// ("from-grub-cfg").
bool makeIsolinuxIso(const QString &iso, const QString &label, QString *error);

// A hybrid image, as those written whole to a stick: isolinux with an
// isohybrid MBR for BIOS, and an EFI partition with systemd-boot and the
// kernel for UEFI. Both boot the kernel with console=ttyS0, loglevel=7 and
// the word marker (under UEFI without an initrd).
bool makeHybridIso(const QString &iso, const QString &label, const QString &marker, QString *error);

} // namespace liveimages
