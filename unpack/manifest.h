#pragma once

// The install manifests: what an image install wrote below the target root,
// one relative path per line, read back by the uninstaller.

#include "system/outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace unpack
{

inline constexpr const char *fileManifestName = "ozkfilel.txt";
inline constexpr const char *folderManifestName = "ozkpathl.txt";

// Every path, the last included, ends with a line feed; names stay UTF-8.
QByteArray manifestText(const QStringList &paths);

// Replaces the manifest at path as a whole: a temporary file beside it,
// flushed to the disk and renamed over it; on a full target, rewritten in
// place.
Outcome writeManifest(const QString &path, const QStringList &paths);

// The paths the manifest at path lists (no empty lines); none when it is
// missing or unreadable, and then *error (when given) says why.
QStringList readManifest(const QString &path, QString *error = nullptr);

// An earlier install's manifest with this one's: every path once. Folders
// come deepest first, so that each is removed after what it holds.
QStringList mergedManifest(const QStringList &earlier, const QStringList &now, bool folders);

} // namespace unpack
