#pragma once

// Keeping a live system's changes on a partition of their own, for the live
// systems that never keep them in a file on the stick they start from:
// Debian's live-boot (which looks at every device but the one it started
// from, partition by partition) and archiso (which keeps them only on the
// file system cow_label= names). Both find the partition by its label.

#include "install/persistence.h"
#include "install/prepare.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace persistpartition
{

// The label both live systems look for, and the file live-boot reads there.
QString label();
QString confName();
// What live-boot's persistence.conf holds for a partition that keeps every
// change: the whole root as an overlay.
QByteArray confText();

// True for the live systems that keep changes only on a partition.
bool takesPartition(persistence::System s);

// The kernel options that make the live system use the partition.
QString option(persistence::System s);

// The partition of a stick that keeps changes: an ext file system labelled
// "persistence". None when the stick has none, or more than one (the live
// system would pick either).
std::optional<prepare::Partition> findOn(const QList<prepare::Partition> &partitions);

constexpr qint64 mib = qint64(1) << 20;
// The sizes the partition may have when a stick is prepared with room for
// changes, in MiB: 4 GiB by default, at the most the disk less room for the
// boot files (needed, when an image is known, and a reserve).
struct Limits {
    qint64 least = 0;
    qint64 most = 0;
    qint64 suggested = 0;
};
std::optional<Limits> sizeLimits(qint64 diskBytes, qint64 needed);

// A stick with room for changes: a FAT32 partition for the boot files
// first, then a Linux partition of persistBytes at the end, both aligned to
// 1 MiB; in 512-byte sectors. None when the disk is too small for the two.
struct Layout {
    qint64 fatStart = 0, fatSectors = 0;
    qint64 persistStart = 0, persistSectors = 0;
};
std::optional<Layout> layoutFor(qint64 diskBytes, qint64 persistBytes);
// sfdisk's script for it; empty when there is no layout.
QString layoutScript(qint64 diskBytes, qint64 persistBytes);

// The ext4 file system for the partition, made with persistence.conf in it
// (taken from confDir, which holds just that file).
prepare::Step mkfsStep(const QString &partition, const QString &mkfsExt4, const QString &confDir);

// Writes persistence.conf onto an ext file system that has none, without
// mounting it (debugfs). Run only for live-boot; nothing else on the
// partition is touched.
Outcome addConfIfMissing(const QString &partition, const QString &debugfs, const QString &scratch);

} // namespace persistpartition
