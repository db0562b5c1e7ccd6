#pragma once

#include "system/diskidentity.h"
#include "system/diskuse.h"
#include "system/locate.h"
#include "system/outcome.h"
#include "system/sticks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

struct CommandResult;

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
    // What identifies the disk shown: before anything is erased, the disk
    // under the node must still be this one.
    diskidentity::Identity identity;
};

// The disk with each partition's file system, label and mount point, and
// its identity (read with blkid, the volume tool's when it is blkid).
Facts gather(const QString &disk, const locate::VolumeTool &volumeTool, const QString &mountTable);

// Whether the drive list offers to prepare disk: a stick that is writable,
// carries no other device, is not a disk of the running system, and whose
// file systems are mounted only here, where nothing is open in them, and
// that no other program has open. snap is the drive list's one look at the
// machine.
bool mayOffer(const QString &disk, const QString &mountTable, const diskuse::Snapshot &snap);

// Why the disk that facts describe may not be erased now, or empty: it must
// still be the disk shown (pin holds it open), a stick, writable, no disk of
// the running system, without holders, and used by nothing but the mounts
// shown in this program's own namespace (snap: the check's one look at the
// machine; without it one is taken).
QString recheck(const Facts &facts, const diskidentity::Pin &pin, const QString &blkid,
                const diskuse::Snapshot &snap);
QString recheck(const Facts &facts, const diskidentity::Pin &pin, const QString &blkid);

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
    QString blkid = QStringLiteral("blkid");
    // Every tool was found.
    bool complete() const
    {
        for (const QString *t : {&sfdisk, &partx, &mkfsVfat, &mount, &umount}) {
            if (t->isEmpty())
                return false;
        }
        return true;
    }
};

// One command of the plan.
struct Step {
    QString what; // "Unmounting /dev/sdb1", for messages
    QString program;
    QStringList args;
    QByteArray input;
};

// Runs one step through the command runner; a failure names the step and
// carries the tool's own words.
Outcome runStep(const Step &s, const std::atomic<bool> *cancel, CommandResult *out = nullptr);

// The unmounts, deepest mount point first.
QList<Step> unmountSteps(const Facts &facts, const Tools &tools);
// sfdisk leaves the in-use check and telling the kernel to run(), which
// holds the disk exclusively meanwhile.
Step tableStep(const QString &disk, const Tools &tools, const QString &script = sfdiskScript());
Step mkfsStep(const QString &partition, const QString &label, const Tools &tools);
Step mountStep(const QString &partition, const QString &folder, const Tools &tools);

// Where the private mount folders are made: /run/ostrakin unless a test
// points it elsewhere.
QString mountBase();
void setMountBase(const QString &path);

struct Result {
    Outcome outcome;
    QString partition;     // the new FAT partition
    QString mountPoint;    // where it is mounted
    QString roomPartition; // the partition for a live system's changes, when asked for
};

// Prepares the disk: holds it open from the checks to the end, checks it is
// still the disk shown and free (recheck), unmounts its file systems, takes
// it exclusively through the new table, and makes the file system. A failure
// names the step and carries the tool's own message; it says whether the
// table is unchanged (and what was unmounted is then mounted back) or the
// disk has been left half-prepared.
// Room for a live system's changes: a second partition of that many bytes
// at the end of the disk, an ext4 file system labelled "persistence" with
// persistence.conf in it (install/persistpartition.h). None by default.
struct Room {
    qint64 bytes = 0;
    QString mkfsExt4;
};
Result run(const Facts &facts, const Tools &tools, const QString &label,
           const std::atomic<bool> *cancel = nullptr, const Room &room = {});

// Mounts a FAT partition at a new private folder below mountBase().
struct Mounted {
    Outcome outcome;
    QString mountPoint;
};
Mounted mountPrivately(const QString &partition, const Tools &tools,
                       const std::atomic<bool> *cancel = nullptr);

// Unmounts a folder that run() or mountPrivately() mounted and removes it.
Outcome release(const QString &mountPoint, const QString &umount);

} // namespace prepare
