#pragma once

#include "system/locate.h"

#include <QList>
#include <QString>
#include <functional>

// The USB drive list, read from the output of "fdisk -l". A line is looked at
// when it contains "FAT" or "Disk"; on such a line every word holding "/dev/"
// is a candidate. A word with ":" is a disk header ("/dev/sdb:") and names a
// whole disk; every other word is a partition of a FAT type. Either is listed
// only when it holds vfat: a partition type says what the partition was made
// for ("HPFS/NTFS/exFAT" also names FAT), not what it holds. On a GPT disk
// the type says nothing at all, so every partition row of such a disk is a
// candidate.
namespace drivelist
{

struct Candidate {
    QString node;        // the word with every ":" removed
    bool header = false; // a disk header: the node is a whole disk
    bool operator==(const Candidate &) const = default;
};

// The candidates in their order of appearance.
QList<Candidate> candidates(const QString &fdiskOutput);

// The nodes to list: the candidates for which isVfat(node) holds, each once.
QStringList drives(const QList<Candidate> &candidates,
                   const std::function<bool(const QString &node)> &isVfat);

// What the list needs to know of the machine, asked per node or disk.
struct Probes {
    std::function<bool(const QString &node)> isVfat;
    // The disk lies on a removable or USB disk, or on a loop device.
    std::function<bool(const QString &node)> isStick;
    // Another file system of node's disk is mounted: node gets no boot code.
    std::function<bool(const QString &node)> otherMounted;
    // The whole disk a node lies on.
    std::function<QString(const QString &node)> wholeDisk;
    // A stick without FAT may be offered for preparing: it is not the system
    // disk and none of its mounted file systems is in use.
    std::function<bool(const QString &disk)> mayPrepare;
    // "Prepare /dev/sdb (SanDisk Ultra, 64 GB)..."
    std::function<QString(const QString &disk)> prepareText;
    // How a FAT drive is shown: "/dev/sdb1 "KINGSTON" 29.8 GB, Kingston
    // DataTraveler"; unset shows the bare node.
    std::function<QString(const QString &node)> fatText;
};

struct Entry {
    QString text;
    QString prepareDisk; // set for a "Prepare" entry: the disk it erases
    QString node;        // what the entry stands for: the FAT drive, or the disk to prepare
    bool operator==(const Entry &) const = default;
};

// A FAT drive as a person knows it: node, label (when it has one), size and
// the model of its disk, as in "/dev/sdb1 "KINGSTON" 29.8 GB, Kingston
// DataTraveler".
QString fatEntryText(const QString &node, const QString &label, qint64 bytes, const QString &model);

// What the drive list is made from, as the kernel shows it now: the block
// devices with their sizes, the sysfs block folder's names and the mount
// table. The list is built again when this changes (a stick plugged in,
// pulled out, mounted or prepared). Cheap: three small reads.
QByteArray machineState(const QString &sysfsBlock, const QString &mountTable);

// The USB list: the FAT drives that lie on sticks and share their disk with
// no other mounted file system, in listing order; then one "Prepare" entry
// for each stick without FAT that may be prepared.
QList<Entry> usbEntries(const QList<Candidate> &candidates, const Probes &probes);

// The USB drive list itself: runs "fdisk -l", tests the disk headers' types
// with the volume tool and asks sysfs and the mount table which disks are
// sticks. Touches no window, so it may run on any thread; it takes as long as
// the slowest disk needs to answer.
QList<Entry> usbDrives(const QString &fdiskCommand, const locate::VolumeTool &volumeTool);

} // namespace drivelist
