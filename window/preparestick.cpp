// Preparing a stick that holds no FAT file system, when its "Prepare" entry
// is chosen and OK pressed: the dialog, then the steps of install/prepare.

#include "window/ostrakin.h"

#include "install/prepare.h"
#include "system/messages.h"
#include "system/mounttable.h"
#include "system/runtimedeps.h"
#include "window/combotext.h"
#include "window/preparedialog.h"

bool ostrakin::prepareStick(const QString &disk, qint64 roomForChanges)
{
    const prepare::Facts facts =
        prepare::gather(disk, {volidCommand, volidIsBlkid}, mounttable::read());
    if (const QString why = prepare::refusal(facts); !why.isEmpty()) {
        messages::warn(QObject::tr("%1 cannot be prepared").arg(disk), why);
        return false;
    }
    qint64 room = roomForChanges;
    if (!PrepareDialog::ask(facts, this, roomForChanges > 0 ? &room : nullptr))
        return false;

    prepare::Tools tools;
    tools.sfdisk = sfdiskCommand;
    if (volidIsBlkid && !volidCommand.isEmpty())
        tools.blkid = volidCommand;
    tools.partx = locatecommand(QStringLiteral("partx"), QStringLiteral("USB Drive"),
                                runtimedeps::packageOf(QStringLiteral("partx")));
    tools.mkfsVfat = locatecommand(QStringLiteral("mkfs.vfat"), QStringLiteral("USB Drive"),
                                   runtimedeps::packageOf(QStringLiteral("mkfs.vfat")));
    tools.mount = locatecommand(QStringLiteral("mount"), QStringLiteral("USB Drive"),
                                runtimedeps::packageOf(QStringLiteral("mount")));
    tools.umount = locatecommand(QStringLiteral("umount"), QStringLiteral("USB Drive"),
                                 runtimedeps::packageOf(QStringLiteral("umount")));
    for (const QString &t :
         {tools.sfdisk, tools.partx, tools.mkfsVfat, tools.mount, tools.umount}) {
        if (t.isEmpty())
            return false; // the look-up has named the missing package
    }
    prepare::Room withRoom;
    if (room > 0) {
        withRoom.bytes = room;
        withRoom.mkfsExt4 = locatecommand(QStringLiteral("mkfs.ext4"), QStringLiteral("USB Drive"),
                                          runtimedeps::packageOf(QStringLiteral("mkfs.ext4")));
        if (withRoom.mkfsExt4.isEmpty())
            return false;
    }

    const std::optional<QString> wanted =
        preparedLabelSource ? preparedLabelSource(*this) : std::nullopt;
    const prepare::Result r =
        prepare::run(facts, tools, prepare::labelFor(wanted), &cancelRequested, withRoom);
    if (!r.outcome) {
        messages::warn(QObject::tr("Preparing %1 failed").arg(disk),
                       QObject::tr("%1 failed:\n%2").arg(r.outcome.step, r.outcome.reason));
        return false;
    }
    // An earlier prepared stick of this run is let go first.
    prepare::release(preparedMountPoint, preparedUmountCommand);
    preparedMountPoint = r.mountPoint;
    preparedUmountCommand = tools.umount;

    rebuildUsbDriveListNow();
    const int i = driveselect->findText(r.partition);
    if (i < 0) {
        messages::warn(QObject::tr("%1 is not listed").arg(r.partition),
                       QObject::tr("%1 was prepared and mounted at %2, but it does not show in "
                                   "the list of USB drives.")
                           .arg(r.partition, r.mountPoint));
        return false;
    }
    driveselect->setCurrentIndex(i);
    return true;
}
