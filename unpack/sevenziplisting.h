#pragma once

// Reading 7z's technical listing (`7z -slt l`) of an image. Pure: the text
// comes from a 7z run elsewhere, so tests feed captured output.

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// ((file paths, size texts), folder paths), in the archive's listing order.
// The same alias as in engine/engine.h.
using ArchiveListing = QPair<QPair<QStringList, QStringList>, QStringList>;

namespace unpack
{

struct ArchiveMember {
    QString path; // relative, "/" between levels, as 7z prints it
    bool folder = false;
    qint64 size = 0;    // the "Size = " value; 0 for folders and where 7z printed none
    bool sized = false; // 7z printed a number as the size
};

struct ParsedListing {
    QString archiveType;            // "Iso", "tar", … from the archive block
    bool sawMembers = false;        // the "----------" line that opens the members was there
    QVector<ArchiveMember> members; // the members that may be installed, in listing order
    // Members that are never written nor listed: absolute paths, ".." parts,
    // links and special files, and anything below a member that is not a folder.
    QStringList refused;
};

// Parses the whole standard output of `7z -slt l <archive>` (UTF-8).
// The archive block before "----------" describes the archive itself and is
// never taken as a member; "[BOOT]" pseudo-members (El Torito boot images)
// are skipped.
ParsedListing parseTechnicalListing(const QByteArray &output);

// The same, read piece by piece as 7z prints it: the lines are taken apart
// as they come, the members sorted out at the end.
class TechnicalListingReader
{
public:
    TechnicalListingReader();
    ~TechnicalListingReader();
    TechnicalListingReader(const TechnicalListingReader &) = delete;
    TechnicalListingReader &operator=(const TechnicalListingReader &) = delete;

    // The next piece of the output, cut anywhere.
    void feed(const char *data, qsizetype size);
    // Everything fed so far, as parseTechnicalListing reads it; the reader
    // starts anew.
    ParsedListing finish();

private:
    struct Lines;
    std::unique_ptr<Lines> lines_;
};

// A member path is safe to write below a target root when it is relative,
// has no ".." part and no line break.
bool isSafeMemberPath(const QString &path);

// The size text shown beside a file: chosen by the number of digits, not the
// value — up to 4 digits "%1 B", 5 to 7 "%1 KB", 8 or more "%1 MB".
QString sizeText(const QString &digits);

ArchiveListing toArchiveListing(const ParsedListing &listing);

// For each member of the listing, by index, whether it is a file among
// toWrite (the listing's files with some left out): one walk over both
// while toWrite keeps the listing's order, else by name.
QList<bool> filesAmong(const ParsedListing &listing, const QStringList &toWrite);

// Removes the given file paths (with their size texts) from the listing.
void leaveOut(ArchiveListing *listing, const QStringList &paths);

// The paths, relative to the target root, of the files an install writes
// itself (ozkkern, ozkinit, the manifests and syslinux's files in the install
// folder, and a file where its syslinux folder goes), when
// the install folder lies below the root.
QStringList installFilesBelow(const QString &targetRoot, const QString &installDir);

// The folders an install creates below the target root before its files are
// written: every folder of the listing and every folder that a member's path
// implies, each parent before its children.
QStringList foldersToCreate(const ArchiveListing &listing);

} // namespace unpack
