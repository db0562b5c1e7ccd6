#pragma once

#include "install/grub2entry.h"
#include "install/rollback.h"
#include "install/syslinuxcfg.h"
#include "system/outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// UEFI boot for a USB stick. An image that brings its own loader at the
// removable-media path EFI/BOOT/BOOTX64.EFI keeps it: that is its
// distribution's own (signed) chain. Every other stick gets Debian's signed
// chain: shim as EFI/BOOT/BOOTX64.EFI, which starts the signed GRUB beside it
// (EFI/BOOT/grubx64.efi), which reads Ostrakin's grub.cfg.
//
// Where that GRUB looks, as its built-in configuration says: when its prefix
// folder /EFI/debian exists on the device it started from, it reads
// $prefix/x86_64-efi/grub.cfg, else $prefix/grub.cfg, and searches nothing.
// Only without that folder does it search every disk for /.disk/info and
// read boot/grub/grub.cfg there, falling back to the grub.cfg beside itself.
// So the chain's grub.cfg goes to EFI/debian/grub.cfg (read first, whatever
// an image or an earlier install left in boot/grub/) and, as the fallback,
// to EFI/BOOT/grub.cfg.
namespace efiboot
{

// Debian's signed loaders, from the packages shim-signed and
// grub-efi-amd64-signed. Tests may point them elsewhere.
struct ChainFiles {
    QString shim = QStringLiteral("/usr/lib/shim/shimx64.efi.signed");
    QString grub = QStringLiteral("/usr/lib/grub/x86_64-efi-signed/grubx64.efi.signed");
};

// True when an image whose members (paths as its listing gives them, with or
// without a leading "/") are these brings its own UEFI loader:
// EFI/BOOT/BOOTX64.EFI in any letter case. This alone decides whether the
// image's chain stays or Debian's is installed.
bool bringsOwnLoader(const QStringList &members);

// Why path is no UEFI executable that may be copied onto a stick, or an
// empty text: it must be a regular file of 16 KiB to 64 MiB, with a DOS
// header whose PE header is in the file and names x86-64.
QString checkEfiBinary(const QString &path);

// The first line of every grub.cfg the chain writes; a file that starts so
// is Ostrakin's own.
extern const char *const cfgMarker;

// The chain's grub.cfg: the marker, no menu wait, and the same "Ostrakin"
// entry as the hard-disk GRUB 2 menu.
QByteArray grubCfgText(const grub2::Entry &entry);
// With more entries (the image's own, as the stick's syslinux menu lists
// them): a menu shown for five seconds, ours first, as ownTitle, and the
// default; then each entry whose paths GRUB takes as they are.
QByteArray grubCfgText(const grub2::Entry &entry, const QString &ownTitle,
                       const QList<syslinuxcfg::MenuEntry> &more);

// Puts Debian's chain and grubCfgText(entry) onto the mounted FAT partition
// at partitionRoot (with a trailing separator). Folder and file names match
// ignoring letter case, as on FAT. Both loaders are checked first. A loader
// on the stick that is not the one about to be written (left there by an
// earlier install of an image) is kept as <name>.ozkold beside it. A
// grub.cfg in EFI/debian that is not Ostrakin's stops the install rather
// than be overwritten; one in EFI/BOOT is left as it is (only the one in
// EFI/debian is read then). Written through fileops (flushed), and nothing
// through a link on the partition. journal, when given, records the folders
// and files made and sets aside the earlier files replaced, so that a
// failure can take it back.
// ownTitle and more: as grubCfgText.
Outcome installChain(const QString &partitionRoot, const ChainFiles &files,
                     const grub2::Entry &entry, rollback::Journal *journal = nullptr,
                     const QString &ownTitle = {}, const QList<syslinuxcfg::MenuEntry> &more = {});

// installChain with a grub.cfg of the caller's (starting with cfgMarker).
Outcome installChainConfig(const QString &partitionRoot, const ChainFiles &files,
                           const QByteArray &cfg, rollback::Journal *journal = nullptr);

// For a stick that keeps the image's loader: Ostrakin's grub.cfg files of an
// earlier install are taken away (only files that start with cfgMarker), so
// that the image's GRUB cannot read them in place of its own; EFI/debian
// with them when it holds nothing else. They are set aside in the journal,
// so a failure puts them back and its commit deletes them.
Outcome removeEarlierChainConfigs(const QString &partitionRoot, rollback::Journal &journal);

// The packages whose loader is not at its path in files: "shim-signed",
// "grub-efi-amd64-signed", or none.
QStringList missingChainPackages(const ChainFiles &files);

// Finish-page notes on UEFI and Secure Boot.
QString imageChainNote();
QString debianSignedNote();
QString secureBootOffNote();
// sbverify (sbsigntool) is missing, so the signature could not be checked.
QString signatureUncheckedNote();
// Debian's signed loaders are not installed (the missing packages named):
// the stick starts in BIOS mode only.
QString chainNotSetUpNote(const QStringList &missingPackages);
// For a MEMDISK disk image: it starts only through the BIOS.
QString memdiskBiosOnlyNote();

} // namespace efiboot
