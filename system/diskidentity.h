#pragma once

#include "system/devices.h"

#include <QList>
#include <QString>

// What makes a whole disk the one a user was shown: its sequence number
// (diskseq, new each time a disk appears under a node, also when a loop
// device is attached to another image), its serial, model and size, and its
// partitions with their UUIDs, file systems and labels. Read once for a
// dialog and again before the disk is written, the two must be the same.
namespace diskidentity
{

struct Partition {
    QString node;     // /dev/sdb1; the disk itself when it holds a file system without a table
    QString uuid;     // the file system's UUID; empty when none
    QString partUuid; // the partition entry's UUID (PARTUUID); empty when none
    QString fsType;   // as blkid reads it; empty when it knows none
    QString label;    // empty when none
    bool operator==(const Partition &) const = default;
};

struct Identity {
    QString node;    // /dev/sdb; empty when sysfs does not know the disk
    QString devno;   // "8:16", the device number sysfs gives; empty when none
    QString diskseq; // empty when the kernel keeps none
    QString serial;  // the nearest serial sysfs shows for the disk; empty when none
    QString model;   // empty when none
    qint64 bytes = 0;
    QString ptUuid;              // the partition table's UUID (disk identifier); empty when none
    QString ptType;              // "dos", "gpt"; empty when no table
    QList<Partition> partitions; // in partition order
    bool operator==(const Identity &) const = default;
    bool known() const { return !node.isEmpty(); }
};

// The identity of the whole disk diskNode lies on, from the sysfs block
// folder and blkid (run through the command runner, probing the devices
// themselves, never a cache). An Identity without node when sysfs does not
// know the disk.
Identity read(const QString &diskNode, const QString &sysfsBlock = devices::sysfsBlockPath(),
              const QString &blkid = QStringLiteral("blkid"));

// What differs between the identity shown and the one read now, one line
// each, in words for a message; empty when they are the same.
QString differences(const Identity &shown, const Identity &now);

// The sequence number of the disk open at fd (BLKGETDISKSEQ); empty when the
// kernel does not keep one.
QString diskseqOfDescriptor(int fd);

// A plain descriptor of a whole disk, held while the disk is written. While
// it is open, a loop device cannot be detached nor attached to another
// image, and a pulled disk's node does not go to another one unseen:
// changed() compares what the node names now with the identity shown.
class Pin
{
public:
    explicit Pin(const QString &diskNode);
    ~Pin();
    Pin(const Pin &) = delete;
    Pin &operator=(const Pin &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    QString error() const { return error_; }

    // Why the node no longer names the disk shown (another device number,
    // another sequence number, gone), or empty while it still does.
    QString changed(const Identity &shown) const;

    // Takes the disk for this program alone: a second descriptor opened
    // O_EXCL, which fails while anything holds the disk or one of its
    // partitions (a mount in any namespace, swap, device-mapper, another
    // program's exclusive open), and the whole-disk lock that udev and
    // partitioning tools honour, kept until the pin goes. While claimed,
    // nobody else can mount, format or claim the disk or its partitions,
    // and neither can a tool this program runs that opens a partition
    // exclusively (mkfs): run it after releaseExclusive(). False, with the
    // reason, when the disk is held.
    bool claimExclusive(QString *why);
    void releaseExclusive();
    bool claimed() const { return exclusive_ >= 0; }

    // Has the kernel read the disk's partition table again (BLKRRPART on the
    // exclusive descriptor). False, with the reason, when it would not.
    bool rereadPartitions(QString *why) const;

private:
    QString node_;
    int fd_ = -1;
    int exclusive_ = -1;
    QString error_;
};

} // namespace diskidentity
