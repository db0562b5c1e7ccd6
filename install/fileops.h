#pragma once

#include "system/outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// File steps of an install, each returning what happened in words.
namespace fileops
{

// A failed step whose reason is the system's error text for err.
Outcome systemFailure(const QString &step, int err);

// Creating on a target without following links. Every folder on the way
// from root down to the new entry is opened with O_NOFOLLOW, and the entry
// itself is never a link that is followed, so a link anywhere below root
// (a stick's EFI pointing at /etc, say) stops the step instead of leading
// the write elsewhere. root itself may be a link (a mount point below
// /media, say). relative uses "/" between its parts and has no "." or "..".
//
// An open folder that holds relative's last part, or -1 with errno set;
// *leaf receives that last part. The caller closes the descriptor.
int openParentBelow(const QString &root, const QString &relative, QByteArray *leaf);

enum class Replace {
    Yes, // a file at the name is replaced
    No,  // a file at the name is left as it is, and the step fails
};

// Makes the folder root/relative; its parent must exist. *created tells
// whether it was made now (false: a folder was there already). Anything
// else at the name, a link included, is a failure.
Outcome makeFolderBelow(const QString &root, const QString &relative, const QString &step,
                        bool *created = nullptr);

// Copies from to root/relative and flushes it to the disk. A copy that
// fails part-way (the target full, say) is removed again. copied, when
// given, counts the bytes written so far; cancel stops the copy.
Outcome copyFileBelow(const QString &from, const QString &root, const QString &relative,
                      const QString &step, Replace replace = Replace::Yes,
                      std::atomic<qint64> *copied = nullptr,
                      const std::atomic<bool> *cancel = nullptr);

// Writes data to root/relative and flushes it to the disk.
Outcome writeFileBelow(const QString &root, const QString &relative, const QByteArray &data,
                       const QString &step, Replace replace = Replace::Yes);

// copyFileBelow and writeFileBelow with to's own folder as the root: only
// the file's name itself is kept from being a followed link.
Outcome copyFile(const QString &from, const QString &to, const QString &step,
                 std::atomic<qint64> *copied = nullptr, const std::atomic<bool> *cancel = nullptr,
                 Replace replace = Replace::Yes);
Outcome writeFile(const QString &path, const QByteArray &data, const QString &step,
                  Replace replace = Replace::Yes);

// Free space for unprivileged writes on the file system that holds path, in
// bytes; -1 where the file system does not tell (some FUSE drivers).
qint64 freeBytes(const QString &path);

// Reads the whole file.
Outcome readFile(const QString &path, QByteArray *data, const QString &step);

// Deletes path when it exists; a missing file is no failure.
Outcome removeIfPresent(const QString &path, const QString &step);

// Flushes the given files, then the whole file system that holds the first
// of them, so that what went through a mount has reached the device.
Outcome flushToDevice(const QStringList &paths, const QString &step);

// While a watcher is set, every file the routines here write (and any other
// writer that calls noteWritten) is told to it, with the SHA-256 of what was
// meant to be written, hashed from the data as it went out, and the file it
// was copied from (empty for data from memory). Set and cleared only while
// no write runs; called on the writing thread.
using WriteWatcher =
    std::function<void(const QString &path, const QString &from, const QString &sha256)>;
void setWriteWatcher(WriteWatcher watcher);
bool watchingWrites();
void noteWritten(const QString &path, const QString &from, const QString &sha256);

// Runs work on a worker thread while the caller's event loop keeps running,
// so the window repaints during long copies.
Outcome offGuiThread(const std::function<Outcome()> &work);

} // namespace fileops
