// Today's boot loaders on the two targets: a GRUB 2 hard disk gets its
// entry in custom.cfg, and a USB stick also boots in UEFI mode. Where GRUB
// legacy is present, the hard-disk target keeps its menu.lst edit.

#include "window/ostrakin.h"

#include "install/bootkind.h"
#include "install/efiboot.h"
#include "install/fileops.h"
#include "install/grub2entry.h"
#include "install/preflight.h"
#include "install/settings.h"
#include "install/syslinuxcfg.h"

Outcome ostrakin::runinsthddgrub2(const QString &customCfg)
{
    const QString uuid = getuuid(targetNode);
    const grub2::Entry entry{
        uuid, bootkind::kernelKind(installDir + QStringLiteral("ozkkern"), kernelTypeFlag),
        kernelFilePath, bootArgs, initrdFilePath};
    // MEMDISK given as the user's own kernel: linux16 does not exist in
    // GRUB 2 for UEFI.
    if (entry.kind == grub2::KernelKind::Memdisk && preflight::bootedThroughUefi(efiFirmwareDir))
        return Outcome::failure(QObject::tr("Adding the GRUB 2 menu entry"),
                                QObject::tr("Floppy and disk images start only in BIOS mode, and "
                                            "this computer was started through UEFI."));
    QByteArray written;
    if (Outcome o = grub2::installEntry(customCfg, entry, &written); !o)
        return o;
    const QByteArray digest = installrecord::digestOf(written);
    if (Outcome o = installrecord::record(QStringLiteral("/"), digest); !o) {
        // Without the record nothing would ever remove the entry.
        grub2::removeEntry(QStringLiteral("/boot/"), nullptr, digest);
        return o;
    }
    fininstall();
    return Outcome::success();
}

Outcome ostrakin::instefiloader()
{
    if (bootkind::isMemdisk(installDir + QStringLiteral("ozkkern"))) {
        // syslinux's EFI loader cannot start MEMDISK: the stick stays BIOS only.
        afterBootNote += u'\n' + efiboot::memdiskBiosOnlyNote();
        return Outcome::success();
    }
    const QByteArray cfg = syslinuxcfg::text(kernelFilePath, initrdFilePath, bootArgs);
    const efiboot::LoaderFiles files = efiboot::findLoaderFiles();
    const QString root = installDir;
    // Written and synced off the GUI thread, like the boot files.
    rollback::Journal *changes = &journal;
    return fileops::offGuiThread(
        [&] { return efiboot::install(root, cfg, files, nullptr, changes); });
}
