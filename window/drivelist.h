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
};

struct Entry {
    QString text;
    QString prepareDisk; // set for a "Prepare" entry: the disk it erases
    bool operator==(const Entry &) const = default;
};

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
