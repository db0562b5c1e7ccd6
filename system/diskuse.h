#pragma once

#include "system/devices.h"
#include "system/openfiles.h"

#include <QList>
#include <QString>
#include <QStringList>

// Whether a disk or partition is in use anywhere on the machine, not only in
// this program's own mount table: mounted in any mount namespace (every
// process's mountinfo, matched by device number), active as swap, holding a
// device-mapper, RAID or LVM device (holders/ in sysfs), open in another
// program (any /proc/PID/fd, by device number), or opened exclusively by
// another program. Also which disks carry the running system.
// The parsers are apart from the reading, so tests feed captured text.
namespace diskuse
{

// One line of /proc/PID/mountinfo.
struct MountInfo {
    QString devno;      // "8:17"
    QString mountPoint; // decoded
    QString fsType;
    QString source; // decoded: "/dev/sdb1", "tank/home", …
    bool operator==(const MountInfo &) const = default;
};
QList<MountInfo> parseMountinfo(const QString &text);

// The devices and files of /proc/swaps, decoded, in table order.
QStringList parseSwaps(const QString &text);

enum class Kind {
    MountedHere,      // in this program's own mount namespace
    MountedElsewhere, // only in another mount namespace
    Swap,
    Holder,   // another block device is built on it
    Open,     // another program has it open
    Exclusive // some program holds it open exclusively
};

struct Use {
    QString node;
    Kind kind;
    QString detail; // the mount point, the holder's name, the program's name
    int pid = 0;    // the program that has it open
    bool operator==(const Use &) const = default;
};

// "/dev/sdb1 is mounted at /media/x in another mount namespace", for messages.
QString describe(const Use &use);
// Each use described, one a line.
QString describe(const QList<Use> &uses);

// Where the machine is read: /proc and the sysfs block folder (tests point
// the latter at a fixture tree).
struct Roots {
    QString proc = QStringLiteral("/proc");
    QString sysfsBlock = devices::sysfsBlockPath();
};

// Every mount of every mount namespace, read once; the mounts of this
// program's own namespace marked. namespaces: one process of each other
// namespace (openfiles::Table).
struct Mounts {
    QList<MountInfo> here;
    QList<MountInfo> elsewhere; // each namespace's mounts beyond those here
};
Mounts readMounts(const Roots &roots, const QList<int> &namespaces);

// The machine's mounts, swaps and open files as one look at the process
// table gives them: taken once per check or per drive list and handed to
// the per-disk questions, since the table may hold tens of thousands of
// processes.
struct Snapshot {
    Mounts mounts;
    QStringList swaps;
    openfiles::Table open;
};
Snapshot snapshot(const Roots &roots = {});

// The mount points among mountPoints (of this namespace) whose file system
// holds an open file or the working folder of some process.
QStringList busyMountPoints(const QStringList &mountPoints, const Snapshot &snap);

// The uses of each node. A node found neither mounted, nor swap, nor held,
// nor open elsewhere is tried with an exclusive open (a busy answer is a
// use); a whole disk is tried so only when none of its partitions is in use.
QList<Use> usesOf(const QStringList &nodes, const Snapshot &snap, const Roots &roots = {});
QList<Use> usesOf(const QStringList &nodes, const Roots &roots = {});

// The uses of a whole disk and all its partitions.
QList<Use> usesOfDisk(const QString &disk, const Snapshot &snap, const Roots &roots = {});
QList<Use> usesOfDisk(const QString &disk, const Roots &roots = {});

// The programs that have one of nodes open, as the snapshot saw them and
// still when looked at again over a moment (a prober that opens a device
// for an instant is no use). A node mounted through FUSE is left out: its
// file system's own process has it open, and the mount is the use.
QList<Use> openElsewhere(const QStringList &nodes, const Snapshot &snap, const Roots &roots = {});

// The disk that node lies on and its partitions: the disk first.
QStringList nodesOfDisk(const QString &node, const QString &sysfsBlock = devices::sysfsBlockPath());

// The node's device opened with O_EXCL fails as busy.
bool heldExclusively(const QString &node);

// sysfs marks the whole disk node lies on read-only.
bool readOnly(const QString &node, const QString &sysfsBlock = devices::sysfsBlockPath());

// Another block device is built on the disk node lies on or on one of its
// partitions.
bool hasHolders(const QString &node, const QString &sysfsBlock = devices::sysfsBlockPath());

// Names (sda, nvme0n1) of the disks that carry the running system: every
// disk under a system mount point (devices::isSystemMountPoint: /, /boot,
// /boot/efi, /usr, /home, …) of this program's mount namespace and under
// every active swap, traced through
// device-mapper, LVM and dm-crypt, every device of a btrfs file system and
// every device of a ZFS pool (where zpool is installed).
QStringList systemDisks(const Roots &roots = {});

// node lies on a disk of systemDisks(), or on one that the mount table
// shows holding / or /boot.
bool onSystemDisk(const QString &node, const Roots &roots = {});

} // namespace diskuse
