#pragma once

// FAT32 keeps a file's size in 32 bits: a file of 4 GiB or more cannot go
// onto a stick. Pure: works on the image's listing.

#include "system/outcome.h"
#include "unpack/sevenziplisting.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace unpack
{

// The largest file FAT32 holds: 4 GiB less one byte.
inline constexpr qint64 fatLargestFile = (qint64(1) << 32) - 1;

// Refuses, naming the first such member and its size, when a file to be
// written (among toWrite and not in there) or one of the boot members
// (copied to the install folder whether or not the tree holds it) is larger
// than FAT32 holds.
Outcome fitsOnFat(const ParsedListing &listing, const QStringList &toWrite,
                  const QSet<QString> &there, const QStringList &bootMembers);

// The listed size of each of the files, in their order; -1 for a file the
// listing gives no size for.
QList<qint64> listedSizes(const ParsedListing &listing, const QStringList &files);

} // namespace unpack
