/*
 * Thins out an image's listing in place so that no two kept files share a name by the target's
 * rules, and words a note on what was dropped. Under exact rules only the install's own names
 * matter. Otherwise paths are compared by their keys, in two passes: folder keys are gathered
 * first, then the files are judged against them.
 */
#include "unpack/nameclashes.h"

#include <QCoreApplication>
#include <QSet>

namespace unpack
{

namespace
{

// At most a few names in a note, then how many more.
QString someNames(const QStringList &names)
{
    // Seven names give the first five and then " and 2 more"; five or fewer are listed in full.
    constexpr int shown = 5;
    QString text = names.mid(0, shown).join(QStringLiteral(", "));
    if (names.size() > shown)
        text += QCoreApplication::translate("QObject", " and %n more", nullptr,
                                            int(names.size() - shown));
    return text;
}

} // namespace

NameClashes leaveOutClashes(ArchiveListing *listing, const QStringList &ownFiles,
                            targetnames::Rules rules)
{
    using targetnames::pathKey;
    NameClashes out;
    if (rules == targetnames::Rules::Exact) {
        // Names differ as they are spelled: only the install's own are taken.
        const QSet<QString> own(ownFiles.cbegin(), ownFiles.cend());
        for (const QString &f : std::as_const(listing->first.first)) {
            if (own.contains(f))
                out.ownFiles.append(f);
        }
        leaveOut(listing, out.ownFiles);
        return out;
    }
    QSet<QString> own;
    for (const QString &f : ownFiles)
        own.insert(pathKey(rules, f));

    // The folders first, each spelling of one folder kept once; every folder
    // above a file counts, listed or not.
    QSet<QString> folderKeys;
    QStringList keptFolders;
    // A second spelling of a folder goes without being reported: the result names files only.
    for (const QString &folder : std::as_const(listing->second)) {
        const QString k = pathKey(rules, folder);
        if (folderKeys.contains(k))
            continue;
        folderKeys.insert(k);
        keptFolders.append(folder);
    }
    listing->second = keptFolders;

    QStringList &files = listing->first.first;
    QStringList &sizes = listing->first.second;
    // One key per file, at the same index. A file "a" may be listed before "a/b.txt", so the
    // folders above the files are gathered before the first file is judged.
    QList<QString> keys;
    keys.reserve(files.size());
    for (const QString &f : std::as_const(files)) {
        QString k = pathKey(rules, f);
        // From the key "a/b/c.txt" this adds "a/b" and then "a". A slash at the very start names
        // no folder and ends the walk.
        for (qsizetype slash = k.lastIndexOf(u'/'); slash > 0;
             slash = QStringView(k).first(slash).lastIndexOf(u'/')) {
            const QString above = k.first(slash);
            if (folderKeys.contains(above))
                break;
            folderKeys.insert(above);
        }
        keys.append(std::move(k));
    }

    QSet<QString> fileKeys;
    QStringList keptFiles, keptSizes;
    keptFiles.reserve(files.size());
    keptSizes.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &k = keys.at(i);
        // The install's own names are tested first, so a member that is also a twin is reported
        // once, as an own file. Only a kept file records its key: of three equal names the first
        // stays and two become twins.
        if (own.contains(k))
            out.ownFiles.append(files.at(i));
        else if (fileKeys.contains(k) || folderKeys.contains(k))
            out.twins.append(files.at(i));
        else {
            fileKeys.insert(k);
            keptFiles.append(files.at(i));
            // Sizes are matched to files by index; value() gives an empty text where the size list
            // is shorter, so the two stay in step.
            keptSizes.append(sizes.value(i));
        }
    }
    // Both are references into the listing, so this is what changes it for the caller.
    files = keptFiles;
    sizes = keptSizes;
    return out;
}

QString clashNote(const NameClashes &clashes)
{
    // One line for each kind of clash. The count covers all names left out, even where someNames()
    // cuts the list short.
    QStringList parts;
    if (!clashes.ownFiles.isEmpty())
        parts << QCoreApplication::translate(
                     "QObject",
                     "%n file(s) of the image were left out because they have the names of "
                     "Ostrakin's own files on the target: %1",
                     nullptr, int(clashes.ownFiles.size()))
                     .arg(someNames(clashes.ownFiles));
    if (!clashes.twins.isEmpty())
        parts << QCoreApplication::translate(
                     "QObject",
                     "%n file(s) of the image were left out because their names differ from "
                     "another of its files only in letter case, which the target does not tell "
                     "apart: %1",
                     nullptr, int(clashes.twins.size()))
                     .arg(someNames(clashes.twins));
    return parts.join(u'\n');
}

} // namespace unpack
