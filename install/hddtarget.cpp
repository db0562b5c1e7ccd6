// The hard-disk target: the Ostrakin entry in GRUB legacy's menu, and the
// record that lets the next start offer to remove it.

#include "engine/engine.h"

#include "install/grub2entry.h"
#include "install/hddmenu.h"
#include "install/settings.h"

Outcome engine::Engine::runinsthdd()
{
    const QString grubDir = QStringLiteral("/boot/grub");
    // GRUB legacy where its menu.lst is; otherwise GRUB 2's custom.cfg. The
    // menu was chosen before anything was written, so nothing the install
    // put on the disk can change which file gets the entry.
    const grub2::BootMenu menu =
        hddBootMenu.kind != grub2::MenuKind::None ? hddBootMenu : grub2::detectBootMenu();
    if (menu.kind == grub2::MenuKind::Grub2)
        return runinsthddgrub2(menu.file);
    if (menu.kind == grub2::MenuKind::None)
        return grub2::requireBootMenu();
    grubmenu::Entry entry;
    entry.root = getGrubNotation(targetNode);
    entry.kernelCmdWord = kernelCmdWord;
    entry.kernelTypeFlag = kernelTypeFlag;
    entry.kernelFilePath = kernelFilePath;
    entry.bootArgs = bootArgs;
    entry.initrdCmdWord = initrdCmdWord;
    entry.initrdFilePath = initrdFilePath;
    entry.initrdExtra = initrdExtra;

    QByteArray written;
    QString backupName;
    // The menu's digest and its backup's name are on record before either
    // file is written: an uninstall after a kill at any point then puts
    // the menu back byte for byte and leaves every other file alone.
    auto recordFirst = [&backupName](const QByteArray &digest, const QString &name) {
        backupName = name;
        return installrecord::recordMenu(digest, name);
    };
    if (Outcome o = hddmenu::addEntry(grubDir, entry, &written, recordFirst); !o)
        return o;
    // The menu's digest tells the uninstaller whether it is still exactly
    // what this install left.
    if (Outcome o = installrecord::record(QStringLiteral("/"), installrecord::digestOf(written));
        !o) {
        // Without the record nothing would ever remove the entry.
        if (!backupName.isEmpty())
            hddmenu::restore(grubDir, backupName);
        return o;
    }
    fininstall();
    return Outcome::success();
}
