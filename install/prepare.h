#pragma once

#include "system/locate.h"
#include "system/outcome.h"
#include "system/sticks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

// Preparing a stick that holds no FAT file system: every partition
// unmounted, a new MBR table with one FAT32 partition (type c, from 1 MiB
// to the end), mkfs.vfat, and a mount at a private folder. What is done is
// planned apart from running it, so tests read the plan without a disk.
namespace prepare
{

// An MBR table addresses 2^32 sectors of 512 bytes: 2 TiB.
constexpr qint64 mbrLimitBytes = qint64(1) << 41;

struct Partition {
    QString node;
    QString fsType;     // as blkid reads it; empty when it knows none
    QString label;      // empty when none
    QString mountPoint; // empty when not mounted
};

struct Facts {
    sticks::Disk disk;
    QList<Partition> partitions; // the disk itself first when it holds a file system
};

// The disk with each partition's file system, label and mount point.
Facts gather(const QString &disk, const locate::VolumeTool &volumeTool, const QString &mountTable);

// Whether the drive list offers to prepare disk: never the system disk, nor
// a disk whose mounted file systems are in use.
bool mayOffer(const QString &disk, const QString &mountTable);

// "Prepare /dev/sdb (SanDisk Ultra, 64 GB)..."
QString entryText(const sticks::Disk &disk);

// Why disk cannot be prepared at all, or empty.
QString refusal(const Facts &facts);

// A FAT volume label: 1 to 11 printable ASCII characters, upper case,
// none of the characters FAT forbids in a label.
bool validFatLabel(const QString &label);

// The label the new file system gets: the image's when the image finds its
// medium by that label and it is a valid FAT label, else "OSTRAKIN".
QString labelFor(const std::optional<QString> &imageLabel);

// The partition table written: one FAT32 (LBA) partition from 1 MiB on.
QString sfdiskScript();

struct Tools {
    QString sfdisk, partx, mkfsVfat, mount, umount;
};

// One command of the plan.
struct Step {
    QString what; // "Unmounting /dev/sdb1", for messages
    QString program;
    QStringList args;
    QByteArray input;
};

// The unmounts, deepest mount point first.
QList<Step> unmountSteps(const Facts &facts, const Tools &tools);
Step tableStep(const QString &disk, const Tools &tools);
Step mkfsStep(const QString &partition, const QString &label, const Tools &tools);
Step mountStep(const QString &partition, const QString &folder, const Tools &tools);

// Where the private mount folders are made: /run/ostrakin unless a test
// points it elsewhere.
QString mountBase();
void setMountBase(const QString &path);

struct Result {
    Outcome outcome;
    QString partition;  // the new FAT partition
    QString mountPoint; // where it is mounted
};

// Prepares the disk. A failure names the step and carries the tool's own
// message, and says so when the disk has been left half-prepared.
Result run(const Facts &facts, const Tools &tools, const QString &label,
           const std::atomic<bool> *cancel = nullptr);

// Unmounts a folder that run() mounted and removes it.
Outcome release(const QString &mountPoint, const QString &umount);

} // namespace prepare
