#pragma once

// Reading the checksum lists that distributions publish beside their files:
//   GNU style   "<hex>  ./netboot/linux" or "<hex> *image.iso"
//   BSD style   "SHA256 (image.iso) = <hex>"
//   a lone sum  "<hex>", in a file named after the one it is for (".sha256")
// Pure: the caller fetches the list.

#include "download/digest.h"

#include <QByteArray>
#include <QString>

namespace download
{

// The sum that `list` gives for `name` (a path relative to the list's
// folder; a leading "./" on either side is ignored), lower-case hex; empty
// when the list does not name it. Only sums of the algorithm's length count.
// besideFile: the list belongs to this one file, so a lone sum is its sum.
QString sumFromList(const QByteArray &list, const QString &name, HashAlgorithm algorithm,
                    bool besideFile = false);

} // namespace download
