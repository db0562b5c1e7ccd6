#pragma once

#include "system/outcome.h"

#include <QString>
#include <QStringList>

// The private scratch folder of a run (the downloaded image, copies of
// boot configurations). It is made only in a parent that no other account
// can change: /tmp or /run, never a $TMPDIR that root may have inherited
// from another account (su -c and sudo -E pass it on).
namespace scratchdir
{

// The parents tried, in order.
QStringList defaultParents();

// A folder fit to hold a private folder: a folder itself (not a link),
// owned by root, and either sticky or writable by its owner alone.
bool isSafeParent(const QString &dir);

// Makes a fresh folder (mode 0700) in the first safe parent; *dir gets its
// path with a trailing "/".
Outcome make(QString *dir, const QStringList &parents = defaultParents());

// Removes the folder and everything in it (links are removed, never
// followed).
void remove(const QString &dir);

// At start-up: when $TMPDIR names a folder that is not a safe parent, it
// is dropped from the environment (so Qt and the tools started use /tmp),
// with a warning on standard error. Returns true when it was dropped.
bool dropUnsafeTmpdir();

} // namespace scratchdir
