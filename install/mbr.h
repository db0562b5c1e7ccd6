#pragma once

#include "system/outcome.h"

#include <QByteArray>
#include <QString>

// The master boot record's boot code: the first 440 bytes of a disk. The
// bytes after it (disk signature, partition table, boot signature) belong to
// the partitioning and are never written here.
namespace mbr
{

constexpr int bootCodeSize = 440;

// syslinux's MBR code, compiled into the program.
QByteArray bootCode();
// syslinux's code for GPT disks: it starts the partition marked
// LegacyBIOSBootable. Compiled into the program as well.
QByteArray gptBootCode();

// Writes code (at most 440 bytes) at the start of disk and flushes it.
Outcome writeBootCode(const QString &disk, const QByteArray &code);

} // namespace mbr
