#pragma once

// An image unpacked into "/" of the running system may only add what is
// new there: a member goes in when its top-level name did not exist before
// the install (or is a folder an earlier, still recorded install made), and
// never when that name is one of the system's own folders or starts with a
// dot.

#include "unpack/sevenziplisting.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace unpack
{

// The top-level names of a system that no image member is ever written to,
// whether or not they exist on this machine.
const QSet<QString> &systemTopNames();

// The names at the top of root (one read of the folder); empty when it
// cannot be read.
QSet<QString> topLevelNames(const QString &root);

// The top-level folders a folder manifest lists (its lines without "/").
QSet<QString> topLevelFoldersOf(const QStringList &folderManifestLines);

struct LeftOut {
    QStringList systemFiles;   // files below a system folder name
    QStringList hiddenFiles;   // files at or below a top-level name starting with "."
    QStringList existingFiles; // files below (or at) a name that was there before
    bool isEmpty() const
    {
        return systemFiles.isEmpty() && hiddenFiles.isEmpty() && existingFiles.isEmpty();
    }
};

// Takes out of the listing every file and folder whose top-level name is a
// system name, starts with a dot, or is in existingTops and not in ownTops. Returns the files
// taken out, by reason.
LeftOut keepNewTopLevels(ArchiveListing *listing, const QSet<QString> &existingTops,
                         const QSet<QString> &ownTops);

// The finish page's words for what was left out; empty when nothing was.
QString leftOutNote(const LeftOut &leftOut);

// Ubuntu's casper takes a medium only where .disk/casper-uuid* matches its
// initrd's, unless told ignore_uuid. With that file left out of the hard
// disk, options gains ignore_uuid (once), so the live system still finds
// its files there.
QString withoutCasperUuidCheck(const QString &options, const LeftOut &leftOut);

} // namespace unpack
