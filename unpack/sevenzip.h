#pragma once

// Running 7z on an image: listing it, taking one member out under a chosen
// name, and unpacking many members in one run with a line per file.

#include "system/outcome.h"
#include "unpack/sevenziplisting.h"
#include "unpack/targetpaths.h"
#include "unpack/wholefolders.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace unpack
{

// 7z runs with this locale, so that member names reach us (and go back to
// it) as UTF-8 and its own words stay English.
inline constexpr const char *sevenZipLocale = "C.UTF-8";

// `7z -bd -slt l <archive>`. Fails when 7z cannot read the archive.
Outcome listArchive(const QString &sevenZip, const QString &archive, ParsedListing *listing,
                    const std::atomic<bool> *cancel = nullptr);

// Takes one member out of the archive into a private folder below workDir
// (a fresh temporary folder when workDir is empty) and moves it to wanted.
// An existing file at wanted is left as it is, and the call fails.
Outcome extractMemberAs(const QString &sevenZip, const QString &archive, const QString &member,
                        const QString &wanted, const QString &workDir,
                        const std::atomic<bool> *cancel = nullptr);

// Copies a file to wanted, which must not exist yet (not even as a link).
Outcome copyFileAs(const QString &from, const QString &wanted);

struct UnpackResult {
    Outcome outcome;
    QStringList created;    // files this run wrote, in the order given
    QStringList existed;    // files left as they were
    QStringList refused;    // files whose folder leads out of the root, or unsafe names
    QStringList unwritable; // files whose name the target could not hold, left out
};

// Called as files are written, at most about ten times a second, and once
// more at the end: index into the given files of the one being written, and
// how many were written before it. total is the number handed to 7z.
using UnpackProgress = std::function<void(int index, int done, int total)>;

// Unpacks the given file members below the root with one 7z run. Their
// folders must exist (makeFolders). A file already there is left as it is
// and not counted. A file whose name the target cannot hold (its folder
// could not be made, or 7z ran to its end and named it as one it could not
// create, for a reason that lies in the name) is left out without failing
// the run. 7z killed, crashed or out of time, a full target, a file too
// large for it, any other error 7z names, or a file missing without a word
// from 7z fail the run; what is on the disk by then is counted as created.
// sizes, when given, holds the listed size of each file (-1: unknown): a
// file written with another size fails the run.
// A folder in whole is named to 7z in place of its files when all of them
// are to be written. A file or link that 7z writes there and that is not
// among the given ones (the image was changed after it was listed) is
// counted as created, and the run fails.
UnpackResult unpackFiles(const QString &sevenZip, const QString &archive, const TargetRoot &root,
                         const QStringList &files, const QString &workDir,
                         const UnpackProgress &progress = {},
                         const std::atomic<bool> *cancel = nullptr, const WholeFolders &whole = {},
                         const QList<qint64> &sizes = {});

} // namespace unpack
