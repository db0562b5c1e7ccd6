#include "app/notoffered.h"

#include "system/devices.h"
#include "system/mounttable.h"
#include "system/sticks.h"
#include "system/volumeinfo.h"

#include <QDir>
#include <QObject>

namespace notoffered
{

namespace
{

// The uses as one line: each says what it is.
QString inUse(const QString &disk, const QList<diskuse::Use> &uses)
{
    return QObject::tr("%1 is in use:\n%2")
        .arg(disk, diskuse::describe(uses))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

QString reason(const Facts &f)
{
    if (!f.rootNode.isEmpty())
        return QObject::tr("%1 holds the running system: %2 is mounted as /.")
            .arg(f.node, f.rootNode);
    if (f.systemDisk)
        return QObject::tr("%1 holds a file system or the swap of the running system.").arg(f.node);
    if (!f.stick)
        return QObject::tr("%1 is a fixed internal disk. Ostrakin writes only to a removable or "
                           "USB drive, or to a disk image.")
            .arg(f.node);
    if (f.readOnly)
        return QObject::tr("%1 is read-only.").arg(f.node);
    if (f.bytes <= 0)
        return QObject::tr("%1 holds no medium.").arg(f.node);
    QList<diskuse::Use> holders;
    for (const diskuse::Use &u : f.uses)
        if (u.kind == diskuse::Kind::Holder)
            holders.append(u);
    if (!holders.isEmpty())
        return inUse(f.node, holders);
    // A FAT stick is left out when something else of its disk is in use;
    // one without FAT when anything is, but what Prepare unmounts itself.
    QList<diskuse::Use> uses = f.uses;
    if (!f.hasFat) {
        QStringList here;
        for (const diskuse::Use &u : uses)
            if (u.kind == diskuse::Kind::MountedHere)
                here.append(u.node);
        uses.removeIf([&](const diskuse::Use &u) {
            return u.kind == diskuse::Kind::MountedHere ||
                   (u.kind == diskuse::Kind::MountedElsewhere && here.contains(u.node));
        });
    }
    if (!uses.isEmpty())
        return inUse(f.node, uses);
    if (!f.busyMountPoints.isEmpty())
        return QObject::tr("A program has a file open in %1, where %2 is mounted.")
            .arg(f.busyMountPoints.join(QStringLiteral(", ")), f.node);
    return QObject::tr("%1 is in use.").arg(f.node);
}

QList<Disk> read(const QStringList &offeredDisks, const locate::VolumeTool &volumeTool)
{
    const QString sysfs = devices::sysfsBlockPath();
    const QString table = mounttable::read();
    const diskuse::Snapshot snap = diskuse::snapshot();
    QList<Disk> disks;
    for (const QString &name :
         QDir(sysfs).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString node = QStringLiteral("/dev/") + name;
        if (offeredDisks.contains(node) || devices::splitDevice(node).partitionNumber != 0)
            continue;
        const sticks::Disk disk = sticks::describe(node);
        const bool loop = sticks::attachment(node) == sticks::Attachment::Loop;
        if (disk.node.isEmpty() || (disk.bytes <= 0 && (loop || !sticks::isStick(node))))
            continue;
        Facts f;
        f.node = node;
        f.bytes = disk.bytes;
        f.model = sticks::modelText(disk);
        QStringList points;
        for (const auto &m : sticks::mountsOnDisk(node, table)) {
            if (m.second == QLatin1String("/"))
                f.rootNode = m.first;
            points.append(m.second);
        }
        f.systemDisk = devices::onSystemDisk(node, table) || diskuse::onSystemDisk(node);
        f.stick = sticks::isStick(node);
        f.readOnly = diskuse::readOnly(node);
        // Past the checks that need nothing opened, what is on the disk and
        // who uses it.
        if (f.stick && !f.systemDisk && !f.readOnly && f.bytes > 0) {
            for (const QString &n : QStringList{node} + disk.partitions)
                f.hasFat |= volumeinfo::fsType(volumeTool, n).contains(QLatin1String("vfat"));
            f.uses = diskuse::usesOfDisk(node, snap);
            f.busyMountPoints = diskuse::busyMountPoints(points, snap);
        }
        disks.append({node, f.bytes, f.model, reason(f)});
    }
    return disks;
}

} // namespace notoffered
