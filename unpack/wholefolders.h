#pragma once

// Naming whole folders to 7z. A list of one name for each of 20,000 files
// costs 7z more than writing them (it compares every member with the names
// of its folder); where a folder is the install's own and all of it is to
// be written, its name alone says the same. Pure: no file is read.

#include "install/targetnames.h"
#include "unpack/sevenziplisting.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace unpack
{

struct WholeFolders {
    // The reader that listed the image ("Iso", …). 7z is held to it when it
    // is given a folder, so an image that is not what was listed is not read
    // another way.
    QString archiveType;
    QSet<QString> folders; // member paths, "/" between levels
    bool isEmpty() const { return archiveType.isEmpty() || folders.isEmpty(); }
};

// The folders that this install made (created) and below which every member
// of the listed image, refused ones included, is among toWrite. Nothing when
// the listing does not name its reader. Under FAT's rules a folder that the
// image also spells another way (docs and DOCS, one folder there) is not
// whole: 7z would take only one spelling's members for it.
WholeFolders wholeFolders(const ParsedListing &listing, const QStringList &toWrite,
                          const QStringList &created,
                          targetnames::Rules rules = targetnames::Rules::Exact);

// Takes out of whole every folder that holds one of the paths (a file left
// out, say), with every folder above it.
void dropFoldersAbove(WholeFolders *whole, const QStringList &paths);

// The names that select the planned files: for each file the top-most whole
// folder above it, else the file itself, each name once, in the order of
// first use.
// filesBelow, when given, gets for each whole folder named how many of the
// planned files lie below it.
QStringList namesForSevenZip(const QStringList &planned, const WholeFolders &whole,
                             QHash<QString, qsizetype> *filesBelow = nullptr);

} // namespace unpack
