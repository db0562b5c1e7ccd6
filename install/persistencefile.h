#pragma once

// The file that keeps a live system's changes (see persistence.h): found on
// the stick, made as an ext4 file system in the scratch folder, and the
// image's copied boot configurations told to use it.

#include "install/persistence.h"
#include "system/outcome.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

namespace persistencefile
{

// What is at relative below root, matched in any letter case as FAT
// matches names: its path below root as it is spelled there, whether it is
// a plain file (not a folder or link), and its size.
struct Found {
    QString relative;
    bool isFile = false;
    qint64 bytes = 0;
    QByteArray head; // a plain file's first bytes, as far as its superblock
};
std::optional<Found> existing(const QString &root, const QString &relative);

// What a file found at the name holds, judged by its ext superblock (at
// byte 1024: the magic number, the block count and size) against its size.
enum class Holds {
    Changes,  // an ext file system of at least persistence::leastMiB, all there
    Nothing,  // an empty file
    NoExt,    // no ext file system
    TooSmall, // an ext file system too small to keep changes in
    CutShort, // an ext file system larger than the file: cut short
};
Holds judge(const QByteArray &head, qint64 bytes);

// What is there, in words for the user, for all but Changes.
QString holdsText(Holds h, qint64 bytes);

// Makes image (a new file, sparse where its file system allows) of the given
// size holding an ext4 file system with the content, by mkfs.ext4 at mkfs.
// folder is a fresh path in the same private folder for the content.
Outcome makeImage(const QString &mkfs, const QString &image, const QString &folder, qint64 bytes,
                  const persistence::Content &content, const std::atomic<bool> *cancel);

// Adds the plan's option to every kernel line that starts the live system
// in the boot configurations among written (paths below root, which this
// install wrote); files that need no change are not written.
Outcome addOptionToCopies(const QString &root, const QStringList &written,
                          const persistence::Plan &plan, QStringList *changed = nullptr);

} // namespace persistencefile
