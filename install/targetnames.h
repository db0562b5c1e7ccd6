#pragma once

// Whether a name is already taken on a target, asked the way its file system
// asks. On FAT (and exFAT) "Notes.txt" and "NOTES.TXT" are one file, and the
// kernel's vfat also finds a file by its 8.3 alias ("LONGFI~1.TXT" for
// "LongFileName.txt"); elsewhere a name is taken only when spelled exactly.
// Every decision about what is there, what this install made and what is
// the install's own name goes through here.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace targetnames
{

enum class Rules {
    Exact, // names differ when their bytes do (ext4 and most others)
    Fat,   // letter case and trailing dots do not count; 8.3 aliases name files
};

// The rules of the file system that holds path: FAT (vfat, msdos) and exFAT
// ignore letter case; every other is taken as exact. FUSE drivers do not say
// what they serve, so a caller that knows its target (a stick is FAT) says so
// itself.
Rules rulesAt(const QString &path);

// The form that all spellings of one name share under the rules: for FAT
// case-folded, without trailing dots, as vfat compares long names.
QString key(Rules rules, QStringView name);
// The same for a relative path, part by part.
QString pathKey(Rules rules, QStringView path);
// Whether a and b (names or relative paths) name the same entry.
bool same(Rules rules, QStringView a, QStringView b);

// One entry of a folder as the file system lists it.
struct Entry {
    QString name;      // the name readdir gives
    QString shortName; // its 8.3 alias where the driver tells it, else empty
};

// The entries of one folder.
class FolderNames
{
public:
    FolderNames() = default;
    FolderNames(Rules rules, const QList<Entry> &entries);

    // The entry that name denotes (its own spelling), or an empty string.
    QString find(QStringView name) const;
    bool contains(QStringView name) const { return !find(name).isEmpty(); }
    bool isEmpty() const { return byKey_.isEmpty(); }

private:
    Rules rules_ = Rules::Exact;
    QHash<QString, QString> byKey_;   // key of the name -> the name
    QHash<QString, QString> byShort_; // key of the 8.3 alias -> the name
};

// Reads the folder at path, without "." and "..": on the kernel's vfat with
// the 8.3 aliases too. Nothing, with errno set, when it cannot be read.
std::optional<FolderNames> readFolder(const QString &path, Rules rules);

} // namespace targetnames
