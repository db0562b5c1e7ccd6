#pragma once

#include "system/outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// Writes a disk image, decompressed on the way, over a whole disk, and reads
// it back to check it. The disk is held open exclusively from before its
// partitions' unmounts are done to the end, so no one mounts or writes it
// meanwhile; the image streams through a few large aligned blocks, decoded
// and hashed on workers while the last block is written.
namespace imagewrite
{

struct Target {
    QString disk;            // /dev/sdb
    qint64 bytes = 0;        // its size as the user was shown it
    quint64 diskseq = 0;     // the kernel's sequence number of it; 0 when unknown
    QStringList mountPoints; // its partitions' mounts, unmounted before writing
};

struct Tools {
    QString umount, partx;
};

// Read by the window while the write runs.
struct Progress {
    enum Phase { Writing, Checking, Finishing };
    std::atomic<int> phase{Writing};
    std::atomic<qint64> done{0};      // bytes written, or read back while checking
    std::atomic<qint64> total{-1};    // the image's size when known
    std::atomic<qint64> fileDone{0};  // bytes of the image file consumed
    std::atomic<qint64> fileTotal{0}; // the image file's size
};

struct Options {
    const std::atomic<bool> *cancel = nullptr;
    // Hash the image file itself too (for a published sum of a compressed file).
    bool hashFile = false;
    qint64 blockBytes = qint64(4) << 20;
    // Runs between the write and the read-back (tests change the disk there).
    std::function<void()> beforeCheck;
};

struct Result {
    Outcome outcome;
    bool touched = false; // the disk was written to
    bool stopped = false; // the cancel flag ended it
    qint64 written = 0;
    qint64 imageBytes = -1;      // the whole image's size, once it was all read
    QByteArray sha256;           // of the image as written, lower-case hex
    QByteArray fileSha256;       // of the image file, when asked for
    bool checked = false;        // read back, and equal to what was written
    qint64 firstDifference = -1; // where the read-back first differs
    QString note;                // a failure after a good check (the table not reread)
};

Result write(const QString &image, const Target &target, const Tools &tools, const Options &options,
             Progress *progress);

// The mount points, deepest first, so a mount inside another goes first.
QStringList unmountOrder(QStringList mountPoints);

} // namespace imagewrite
