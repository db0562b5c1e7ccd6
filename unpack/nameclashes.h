#pragma once

// Image members that would land on a file already spoken for, by the
// target's own rules for names: Ostrakin's own files in the install folder
// (on FAT "OZKKERN" is ozkkern), and a second member that the target takes as
// the same file as an earlier one (on FAT "a.txt" and "A.TXT"). Such members
// are left out before anything is written, and named. Pure: no file is read.

#include "install/targetnames.h"
#include "unpack/sevenziplisting.h"

#include <QString>
#include <QStringList>

namespace unpack
{

struct NameClashes {
    QStringList ownFiles; // members at the name of one of the install's own files
    QStringList twins;    // members at the name of an earlier member
    bool isEmpty() const { return ownFiles.isEmpty() && twins.isEmpty(); }
};

// Takes out of the listing every file whose path names one of ownFiles
// (installFilesBelow) under the rules, and every file or folder whose path
// names the same as an earlier member's; the first of such members stays. A
// file at the name of a folder of the image is left out too.
NameClashes leaveOutClashes(ArchiveListing *listing, const QStringList &ownFiles,
                            targetnames::Rules rules);

// The finish page's words for what was left out; empty when nothing was.
QString clashNote(const NameClashes &clashes);

} // namespace unpack
