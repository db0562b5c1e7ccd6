// Today's boot loaders on the two targets: a GRUB 2 hard disk gets its
// entry in custom.cfg, and a USB stick also boots in UEFI mode, with Secure
// Boot on where its chain allows. Where GRUB legacy is present, the
// hard-disk target keeps its menu.lst edit.

#include "engine/engine.h"

#include "install/bootkind.h"
#include "install/efiboot.h"
#include "install/fileops.h"
#include "install/grub2entry.h"
#include "install/kernelsignature.h"
#include "install/preflight.h"
#include "install/settings.h"

Outcome engine::Engine::runinsthddgrub2(const QString &customCfg)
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
    // On record before custom.cfg or its backup is written, as for GRUB
    // legacy's menu.
    auto recordFirst = [](const QByteArray &digest) {
        return installrecord::recordMenu(digest, QString());
    };
    if (Outcome o = grub2::installEntry(customCfg, entry, &written, recordFirst); !o)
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

Outcome engine::Engine::instefiloader()
{
    const QString kernel = installDir + QStringLiteral("ozkkern");
    const QString root = installDir;
    if (bootkind::isMemdisk(kernel)) {
        // No UEFI loader starts MEMDISK: the stick stays BIOS only, and an
        // earlier install's entry no longer names a kernel it could start.
        if (Outcome o = efiboot::removeEarlierChainConfigs(root, journal); !o)
            return o;
        afterBootNote += u'\n' + efiboot::memdiskBiosOnlyNote();
        return Outcome::success();
    }
    if (imageBringsEfiLoader) {
        // The image's own chain stays (efiboot::bringsOwnLoader decided it
        // from the image's listing); the configurations it reads are the
        // image's as unpacked, with the unpack's label rewrite. Only what an
        // earlier install of Ostrakin's chain left in their way goes.
        if (Outcome o = efiboot::removeEarlierChainConfigs(root, journal); !o)
            return o;
        afterBootNote += u'\n' + efiboot::imageChainNote();
        return Outcome::success();
    }
    const grub2::Entry entry{getuuid(targetNode), bootkind::kernelKind(kernel, kernelTypeFlag),
                             kernelFilePath, bootArgs, initrdFilePath};
    const efiboot::ChainFiles files = chainFiles;
    if (const QStringList missing = efiboot::missingChainPackages(files); !missing.isEmpty()) {
        // The packages are only recommended: without them the stick starts
        // through the BIOS alone, and no earlier chain may start this
        // install's kernel with an older entry.
        if (Outcome o = efiboot::removeEarlierChainConfigs(root, journal); !o)
            return o;
        afterBootNote += u'\n' + efiboot::chainNotSetUpNote(missing);
        return Outcome::success();
    }
    // Written and synced off the GUI thread, like the boot files.
    if (Outcome o = fileops::offGuiThread([&] {
            return efiboot::installChain(root, files, entry, &journal, imageMenuTitle, imageMenu);
        });
        !o)
        return o;
    using kernelsignature::Verdict;
    switch (kernelsignature::checkKernel(kernel, files.shim, sbverifyCommand)) {
    case Verdict::SignedByVendor:
        afterBootNote += u'\n' + efiboot::debianSignedNote();
        break;
    case Verdict::NotSigned:
        afterBootNote += u'\n' + efiboot::secureBootOffNote();
        break;
    case Verdict::Unknown:
        afterBootNote += u'\n' + efiboot::signatureUncheckedNote();
        break;
    }
    return Outcome::success();
}
