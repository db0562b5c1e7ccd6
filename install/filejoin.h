#pragma once

#include "system/outcome.h"

#include <QString>
#include <QStringList>

namespace fileops
{

// Writes the files of parts one after another into to (replaced when
// present), each started on a 4-byte boundary with zero bytes between, and
// flushes it to the disk. That is how a boot loader hands several initrds to
// Linux, which unpacks concatenated (compressed or plain) cpio archives in
// turn and skips the zero padding. A join that fails part-way is removed.
Outcome joinFiles(const QStringList &parts, const QString &to, const QString &step);

} // namespace fileops
