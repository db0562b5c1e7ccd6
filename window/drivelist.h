#pragma once

#include "system/locate.h"

#include <QList>
#include <QString>
#include <functional>

// The USB drive list, read from the output of "fdisk -l". A line is looked at
// when it contains "FAT" or "Disk"; on such a line every word holding "/dev/"
// is a candidate. A word with ":" is a disk header ("/dev/sdb:") and names a
// whole disk, which is listed only when it carries a FAT file system itself;
// every other word (a FAT partition) is listed as it stands.
namespace drivelist
{

struct Candidate {
    QString node;       // the word with every ":" removed
    bool needsTypeTest; // a disk header: list it only if its type is vfat
    bool operator==(const Candidate &) const = default;
};

// The candidates in their order of appearance.
QList<Candidate> candidates(const QString &fdiskOutput);

// The nodes to list: every candidate without the type test, and the disk
// headers for which isVfat(node) holds.
QStringList drives(const QList<Candidate> &candidates,
                   const std::function<bool(const QString &node)> &isVfat);

// The USB drive list itself: runs "fdisk -l" and tests the disk headers'
// types with the volume tool. Touches no window, so it may run on any
// thread; it takes as long as the slowest disk needs to answer.
QStringList usbDrives(const QString &fdiskCommand, const locate::VolumeTool &volumeTool);

} // namespace drivelist
