#include "install/targetchecks.h"

#include "system/devices.h"
#include "system/mounttable.h"
#include "system/sticks.h"
#include "window/ostrakin.h"

#include <QObject>

namespace targetchecks
{

Outcome usbStillMounted(ostrakin &w)
{
    const QString now = w.locatemountpoint(w.targetNode);
    if (now == w.usbMountPoint)
        return Outcome::success();
    const QString step = QObject::tr("Checking that %1 is still mounted").arg(w.targetNode);
    if (now == QLatin1String("NOT MOUNTED"))
        return Outcome::failure(step, QObject::tr("%1 is no longer mounted (it was mounted at %2).")
                                          .arg(w.targetNode, w.usbMountPoint));
    return Outcome::failure(
        step,
        QObject::tr("%1 is now mounted at %2, not at %3.").arg(w.targetNode, now, w.usbMountPoint));
}

Outcome usbNotOnSystemDisk(const QString &node)
{
    if (!devices::onSystemDisk(node, mounttable::read()))
        return Outcome::success();
    return Outcome::failure(QObject::tr("Checking the USB drive %1").arg(node),
                            QObject::tr("%1 lies on a disk that holds the running system's / or "
                                        "/boot. Ostrakin writes its boot code only to a separate "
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
    return Outcome::success();
}

} // namespace targetchecks
