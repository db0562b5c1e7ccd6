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
};
std::optional<Found> existing(const QString &root, const QString &relative);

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
