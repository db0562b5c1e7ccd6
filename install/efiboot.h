#pragma once

#include "install/rollback.h"
#include "system/outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// UEFI boot for a USB stick: syslinux's EFI loader at the removable-media
// path EFI/BOOT/BOOTX64.EFI, with its ldlinux.e64 and the same syslinux.cfg
// next to it, so the stick boots in UEFI mode as it does through the BIOS.
namespace efiboot
{

struct LoaderFiles {
    QString efiLoader; // syslinux.efi for x86-64
    QString ldlinux;   // ldlinux.e64
    bool found() const { return !efiLoader.isEmpty() && !ldlinux.isEmpty(); }
};

// Where the syslinux EFI files are looked for, in order; each pair is
// (loader, ldlinux.e64). The first pair whose two files exist wins.
const QList<QPair<QString, QString>> &loaderLocations();

// The first complete pair of loaderLocations(), below root (tests pass a
// folder of their own; "" means the real file system).
LoaderFiles findLoaderFiles(const QString &root = QString());

// The package that brings the files, named to the user when they are missing.
inline constexpr const char *loaderPackage = "syslinux-efi";

enum class Result {
    Installed,       // syslinux's EFI loader was put in place
    KeptImageLoader, // the stick already had its own EFI/BOOT/BOOTX64.EFI (from the image)
};

// Puts the UEFI loader on the mounted FAT partition at partitionRoot (with a
// trailing separator). Folder and file names are matched ignoring letter
// case, as FAT does. A BOOTX64.EFI that is there already is kept unless it is
// syslinux's own loader (from an earlier install), which is refreshed. Every
// file written is synced. Nothing is written through a link on the
// partition. journal, when given, records the folders and files made and
// sets aside the earlier files replaced, so that a failure can take it back.
Outcome install(const QString &partitionRoot, const QByteArray &syslinuxCfg,
                const LoaderFiles &files, Result *result = nullptr,
                rollback::Journal *journal = nullptr);

// Finish-page note for a MEMDISK disk image: it starts only through the BIOS.
QString memdiskBiosOnlyNote();

} // namespace efiboot
