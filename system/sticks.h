#pragma once

#include "system/devices.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which disks are sticks: only a stick gets boot code or is erased. A stick
// is a disk that sysfs shows as removable or as attached through a USB bus,
// or a loop device (a disk image the user attached). A fixed internal disk,
// or one sysfs does not know, is never one.
namespace sticks
{

enum class Attachment { Loop, Usb, Removable, Fixed };

// How the whole disk that node (a disk or a partition of it) lies on is
// attached.
Attachment attachment(const QString &node, const QString &sysfsBlock = devices::sysfsBlockPath());

inline bool isStick(const QString &node, const QString &sysfsBlock = devices::sysfsBlockPath())
{
    return attachment(node, sysfsBlock) != Attachment::Fixed;
}

// A whole disk as sysfs describes it.
struct Disk {
    QString node;           // /dev/sdb
    QString model;          // "SanDisk Ultra"; empty when sysfs has none
    qint64 bytes = 0;       // its size
    QStringList partitions; // /dev/sdb1, /dev/sdb2, … in partition order
};

// The disk that node lies on; an empty node when sysfs does not know it.
Disk describe(const QString &node, const QString &sysfsBlock = devices::sysfsBlockPath());

// The size of node (a disk or a partition) as sysfs gives it; 0 when unknown.
qint64 blockBytes(const QString &node, const QString &sysfsBlock = devices::sysfsBlockPath());

// The partition number n of disk as sysfs shows it now: its start and size in
// 512-byte sectors, or -1 each when there is no such partition.
struct Extent {
    qint64 start = -1;
    qint64 sectors = -1;
};
Extent partitionExtent(const QString &disk, int n,
                       const QString &sysfsBlock = devices::sysfsBlockPath());

// The mount-table entries (device, mount point) of file systems stored on the
// disk that node lies on, other than node itself.
QList<QPair<QString, QString>> otherMounts(const QString &node, const QString &mountTable,
                                           const QString &sysfsBlock = devices::sysfsBlockPath());

// Every mount entry of the disk that node lies on, node included.
QList<QPair<QString, QString>> mountsOnDisk(const QString &node, const QString &mountTable,
                                            const QString &sysfsBlock = devices::sysfsBlockPath());

// A size as a stick's box gives it: "64 GB", "8.0 GB", "512 MB" (powers of ten).
QString sizeText(qint64 bytes);

// The disk's model, or what it is when it names none ("disk image" for a
// loop device, else "unknown model").
QString modelText(const Disk &disk);

// A small file's text (a sysfs attribute), trimmed; empty when unreadable.
QString readLine(const QString &path);

} // namespace sticks
