#include "install/targetchecks.h"

#include "engine/engine.h"
#include "system/devices.h"
#include "system/diskuse.h"
#include "system/mounttable.h"
#include "system/sticks.h"

#include <QObject>

namespace targetchecks
{

Outcome usbStillMounted(engine::Engine &w)
{
    const QString now = w.locatemountpoint(w.targetNode);
    if (now == w.usbMountPoint)
        return Outcome::success();
    const QString step = QObject::tr("Checking that %1 is still mounted").arg(w.targetNode);
    if (now.isEmpty())
        return Outcome::failure(step, QObject::tr("%1 is no longer mounted (it was mounted at %2).")
                                          .arg(w.targetNode, w.usbMountPoint));
    return Outcome::failure(
        step,
        QObject::tr("%1 is now mounted at %2, not at %3.").arg(w.targetNode, now, w.usbMountPoint));
}

Outcome usbNotOnSystemDisk(const QString &node)
{
    if (!diskuse::onSystemDisk(node))
        return Outcome::success();
    return Outcome::failure(QObject::tr("Checking the USB drive %1").arg(node),
                            QObject::tr("%1 lies on a disk that holds the running system's / or "
                                        "/boot, a file system or the swap of the running system. "
                                        "Ostrakin writes its boot code only to a separate "
                                        "USB drive.")
                                .arg(node));
}

Outcome usbFitForBootCode(const QString &node, const QString &fsType, const QString &mountTable)
{
    const QString step = QObject::tr("Checking the USB drive %1").arg(node);
    if (!sticks::isStick(node))
        return Outcome::failure(step, QObject::tr("%1 lies on a fixed internal disk. Ostrakin "
                                                  "writes its boot code only to a removable or "
                                                  "USB drive, or to a disk image.")
                                          .arg(node));
    if (fsType != QLatin1String("vfat"))
        return Outcome::failure(
            step, fsType.isEmpty()
                      ? QObject::tr("%1 holds no FAT file system.").arg(node)
                      : QObject::tr("%1 holds a %2 file system, not FAT.").arg(node, fsType));
    const auto others = sticks::otherMounts(node, mountTable);
    if (!others.isEmpty())
        return Outcome::failure(
            step, QObject::tr("%1 of the same disk is mounted at %2. Ostrakin writes boot code "
                              "to the disk only while no other partition of it is mounted: "
                              "unmount %1 first.")
                      .arg(others.first().first, others.first().second));
    if (diskuse::readOnly(node))
        return Outcome::failure(step, QObject::tr("%1 lies on a read-only disk.").arg(node));
    // Anything else that uses the disk, in any mount namespace: the node
    // itself is mounted here for the install.
    const QString disk = devices::splitDevice(node).wholeDisk;
    QList<diskuse::Use> uses = diskuse::usesOfDisk(disk);
    uses.removeIf([&](const diskuse::Use &u) {
        return u.node == node &&
               (u.kind == diskuse::Kind::MountedHere || u.kind == diskuse::Kind::MountedElsewhere);
    });
    if (!uses.isEmpty())
        return Outcome::failure(
            step, QObject::tr("The disk of %1 is in use:\n%2\nOstrakin writes boot code to the "
                              "disk only while nothing else uses it.")
                      .arg(node, diskuse::describe(uses)));
    return Outcome::success();
}

} // namespace targetchecks
