#pragma once

#include <QByteArray>
#include <QString>

// The free space of a FAT file system, read from its own tables: for FAT
// drivers that do not tell it through statvfs (fusefat reports no blocks).
namespace fatspace
{

// Free bytes on the FAT12/16/32 file system whose first sectors are boot
// (at least 512 bytes) and whose first FAT is fat; -1 when boot is no FAT
// boot sector or fat is too short.
qint64 freeBytes(const QByteArray &boot, const QByteArray &fat);

// The same, read from a device or image file; -1 when it cannot be read or
// holds no FAT file system.
qint64 freeBytesOn(const QString &device);

} // namespace fatspace
