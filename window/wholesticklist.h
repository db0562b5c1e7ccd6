#pragma once

#include "system/sticks.h"
#include "window/drivelist.h"

#include <QList>
#include <QString>

// The drive list when an image is written whole: every stick (a removable,
// USB or loop disk) that Prepare would also offer, with FAT or without,
// as "/dev/sdb (SanDisk Ultra, 64 GB)".
namespace wholesticklist
{

struct Entry {
    QString text;
    QString disk;
    bool operator==(const Entry &) const = default;
};

// The disk headers of the fdisk listing, once each, that are sticks and that
// may be erased (probes.mayPrepare), in listing order.
QList<Entry> entries(const QList<drivelist::Candidate> &candidates,
                     const drivelist::Probes &probes);

// "/dev/sdb (SanDisk Ultra, 64 GB)"; a loop device without model is a disk image.
QString entryText(const sticks::Disk &disk);

// The list itself: runs "fdisk -l" and asks sysfs and the mount table. Touches
// no window.
QList<Entry> wholeSticks(const QString &fdiskCommand);

} // namespace wholesticklist
