#pragma once

// Checking a stick after an install: every file the install wrote is read
// back from the stick itself, never from the page cache, and compared with
// what was meant to be there: the image's member (hashed from one streaming
// read of the image), or the SHA-256 of the data the install wrote (a
// downloaded file, the user's own kernel, a file the install made). Faulty
// sticks and sticks smaller than they claim give back other data.

#include "system/outcome.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace unpack
{
struct ParsedListing;
}

namespace stickcheck
{

// What an install meant each file it wrote to hold, gathered as it writes.
// Thread-safe: copies tell it from worker threads.
class Ledger
{
public:
    void clear();

    // A file written with the SHA-256 of the data meant for it; from, when
    // not empty, is the file it was copied from. A later write replaces what
    // was told of the same path.
    void wrote(const QString &path, const QString &from, const QString &sha256);

    // The image's members that the unpack wrote below root (relative paths,
    // as the listing names them): they are to hold what the image holds.
    // Kept only while a Recording runs.
    void unpacked(const QString &archive, const unpack::ParsedListing &listing, const QString &root,
                  const QStringList &written);

    // What a check of the files below root is to compare; see check().
    struct Expected {
        QString path;   // full path on the stick
        QString shown;  // below root, as the user is told
        QString member; // the image's member it is to match, or empty
        QString sha256; // otherwise, the SHA-256 it is to match
    };
    struct Plan {
        QList<Expected> files;
        QString archive;
        // The archive's files in listing order, with their sizes: the order
        // and lengths of 7z's stream of them.
        QList<QPair<QString, qint64>> stream;
    };
    Plan planBelow(const QString &root) const;

private:
    struct Entry {
        QString from;   // copied from this file, when not empty
        QString sha256; // of what was written
        QString member; // the image's member, for what the unpack wrote
    };
    mutable QMutex mutex_;
    QHash<QString, Entry> entries_;
    QStringList order_; // paths in the order first written
    QString archive_;
    QList<QPair<QString, qint64>> members_; // every file member, listing order
};

struct Progress {
    qint64 done = 0;  // bytes read, of the stick and of the image
    qint64 total = 0; // bytes to read in all
    int filesChecked = 0;
    int files = 0;
    QString reading; // the file being read back, below the root
};

struct Setup {
    QString sevenZip;
    QString root;        // the stick's mount point, with a trailing "/"
    QStringList devices; // the stick's nodes (partition, whole disk)
    const std::atomic<bool> *cancel = nullptr;
    // Called on the caller's thread, at most about ten times a second.
    std::function<void(const Progress &)> progress;
};

struct Result {
    Outcome outcome;
    int files = 0;    // files compared
    qint64 bytes = 0; // bytes read back from the stick
    // The stick gave back other data than was written, or lost a file that
    // was written: the failure is the stick's own.
    bool damaged = false;
};

// Flushes the stick, drops what the kernel holds of it in memory, then reads
// every planned file back from the stick while the image streams once, and
// compares. A planned file that is not there fails the check as one that
// differs does. Runs off the caller's thread; the caller's event loop keeps
// running.
Result check(const Ledger::Plan &plan, const Setup &setup);

// Tests only: a step run once everything written has reached the device and
// before the check reads anything, to change the stick underneath it. It
// runs on a worker thread.
void setBeforeCheck(std::function<void()> step);

// For its life, every write the install's file routines make is told to
// the ledger (cleared first).
class Recording
{
public:
    explicit Recording(Ledger &ledger);
    ~Recording();
    Recording(const Recording &) = delete;
    Recording &operator=(const Recording &) = delete;
};

// The failure's words for a file that came back different.
QString differentText(const QString &shown);
// The failure's words for a file that was written and is no longer there.
QString missingText(const QString &shown);
// What the user is told of a stick that damaged data: it is not to be
// trusted, and what else it holds may be damaged too.
QString untrustedText();

} // namespace stickcheck
