// Preparing a stick that holds no FAT file system, when its "Prepare" entry
// is chosen and OK pressed: the dialog, then the steps of install/prepare.

#include "window/ostrakin.h"

#include "install/prepare.h"
#include "system/messages.h"
#include "system/mounttable.h"
#include "system/runtimedeps.h"
#include "window/combotext.h"
#include "window/preparedialog.h"

namespace
{

prepare::Tools mountTools(ostrakin &w)
{
    prepare::Tools tools;
    for (const auto &[field, name] :
         {std::pair{&tools.mount, "mount"}, {&tools.umount, "umount"}}) {
        const QString command = QString::fromLatin1(name);
        *field =
            w.locatecommand(command, QStringLiteral("USB Drive"), runtimedeps::packageOf(command));
    }
    return tools;
}

prepare::Tools prepareTools(ostrakin &w)
{
    prepare::Tools tools;
    tools.sfdisk = w.engine().sfdiskCommand;
    if (w.engine().volidIsBlkid && !w.engine().volidCommand.isEmpty())
        tools.blkid = w.engine().volidCommand;
    const auto find = [&w](const char *name) {
        const QString command = QString::fromLatin1(name);
        return w.locatecommand(command, QStringLiteral("USB Drive"),
                               runtimedeps::packageOf(command));
    };
    tools.partx = find("partx");
    tools.mkfsVfat = find("mkfs.vfat");
    const prepare::Tools mounts = mountTools(w);
    tools.mount = mounts.mount;
    tools.umount = mounts.umount;
    return tools;
}

} // namespace

bool ostrakin::mountChosenStick(const QString &partition)
{
    const prepare::Tools tools = mountTools(*this);
    if (tools.mount.isEmpty() || tools.umount.isEmpty())
        return false; // the look-up has named the missing package
    const prepare::Mounted m = prepare::mountPrivately(partition, tools, &engine_.cancelRequested);
    return keepMount(m.outcome, QObject::tr("%1 could not be mounted").arg(partition), m.mountPoint,
                     tools.umount);
}

bool ostrakin::keepMount(const Outcome &outcome, const QString &failureTitle,
                         const QString &mountPoint, const QString &umount)
{
    if (!outcome) {
        messages::warn(failureTitle,
                       QObject::tr("%1 failed:\n%2").arg(outcome.step, outcome.reason));
        return false;
    }
    // An earlier stick this run mounted is let go first.
    prepare::release(preparedMountPoint, preparedUmountCommand);
    preparedMountPoint = mountPoint;
    preparedUmountCommand = umount;
    return true;
}

bool ostrakin::prepareStick(const QString &disk, qint64 roomForChanges)
{
    const prepare::Facts facts =
        prepare::gather(disk, {engine_.volidCommand, engine_.volidIsBlkid}, mounttable::read());
    if (const QString why = prepare::refusal(facts); !why.isEmpty()) {
        messages::warn(QObject::tr("%1 cannot be prepared").arg(disk), why);
        return false;
    }
    qint64 room = roomForChanges;
    if (!PrepareDialog::ask(facts, this, roomForChanges > 0 ? &room : nullptr))
        return false;

    const prepare::Tools tools = prepareTools(*this);
    if (!tools.complete())
        return false; // the look-up has named the missing package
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
        prepare::run(facts, tools, prepare::labelFor(wanted), &engine_.cancelRequested, withRoom);
    if (!keepMount(r.outcome, QObject::tr("Preparing %1 failed").arg(disk), r.mountPoint,
                   tools.umount))
        return false;

    rebuildUsbDriveListNow();
    const int i = driveselect->findData(r.partition);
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

void ostrakin::prepareWithRoomAndRestart(qint64 roomForChanges)
{
    secondlayer->hide();
    secondlayer->setEnabled(false);
    firstlayer->setEnabled(true);
    firstlayer->show();
    if (prepareStick(engine_.targetWholeDisk, roomForChanges))
        runinst();
}
