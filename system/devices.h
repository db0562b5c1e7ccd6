#pragma once

#include <QString>
#include <QStringList>

// Names of disks and partitions: which whole disk a partition lies on, its
// number, and whether it belongs to the disk the running system lives on.
namespace devices
{

// The folder of block devices in sysfs: /sys/class/block unless a test
// points it at a fixture tree.
QString sysfsBlockPath();
void setSysfsBlockPath(const QString &path);

struct DiskPartition {
    QString wholeDisk;       // e.g. /dev/sda for /dev/sda10, /dev/nvme0n1 for /dev/nvme0n1p1
    int partitionNumber = 0; // 1-based; 0 when the node is a whole disk
    bool fromSysfs = false;  // false: sysfs did not know the node, the name was read instead
};

// Derived from sysfs (the partition's parent device and its "partition"
// file), after resolving a symlinked node such as /dev/disk/by-uuid/…; only
// where sysfs does not know the node, from the name itself.
DiskPartition splitDevice(const QString &node, const QString &sysfsBlock = sysfsBlockPath());

// The disk index that a whole-disk name suggests: sda → 0, sdb → 1, hdc → 2,
// sdaa → 26; nvme1n1 → 1; mmcblk0, loop3 → their number. -1 when the name
// follows none of these patterns.
int diskIndexFromName(const QString &wholeDiskName);

// Names (sda, nvme0n1, …) of the whole disks that node is stored on,
// following device-mapper and RAID members through their "slaves". A node
// sysfs does not know gives the disk its name suggests.
QStringList underlyingDisks(const QString &node, const QString &sysfsBlock = sysfsBlockPath());

// A mount point of the running system's own file systems: /, /boot, /efi,
// /usr, /var, /home, /opt, /srv, /root, and everything below /boot, /usr and
// /var (/boot/efi among them).
bool isSystemMountPoint(const QString &mountPoint);

// True when node lies on a disk that holds a file system of the running
// system (isSystemMountPoint), according to the given mount table text.
bool onSystemDisk(const QString &node, const QString &mountTable,
                  const QString &sysfsBlock = sysfsBlockPath());

} // namespace devices
