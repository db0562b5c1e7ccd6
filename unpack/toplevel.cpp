/*
 * Filters an archive listing so that unpacking it into the running system adds only new top-level
 * names, and reports what was dropped. The sets for the filter come from a read of the target
 * folder and from the lines of a folder manifest. keepNewTopLevels then edits the listing in place
 * and sorts the dropped files by reason into a LeftOut. That result feeds the user's note and the
 * change to the boot options, so both need the filter to have run first.
 */
#include "unpack/toplevel.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFile>

#include <dirent.h>

namespace unpack
{

const QSet<QString> &systemTopNames()
{
    static const QSet<QString> names{
        QStringLiteral("bin"),        QStringLiteral("boot"),  QStringLiteral("dev"),
        QStringLiteral("etc"),        QStringLiteral("home"),  QStringLiteral("lib"),
        QStringLiteral("lib32"),      QStringLiteral("lib64"), QStringLiteral("libx32"),
        QStringLiteral("lost+found"), QStringLiteral("media"), QStringLiteral("mnt"),
        QStringLiteral("opt"),        QStringLiteral("proc"),  QStringLiteral("root"),
        QStringLiteral("run"),        QStringLiteral("sbin"),  QStringLiteral("snap"),
        QStringLiteral("srv"),        QStringLiteral("sys"),   QStringLiteral("tmp"),
        QStringLiteral("usr"),        QStringLiteral("var"),
    };
    return names;
}

QSet<QString> topLevelNames(const QString &root)
{
    // An unreadable folder and an empty one give the same empty set, so a caller can't tell them
    // apart. Names starting with a dot are included.
    QSet<QString> names;
    DIR *dir = ::opendir(QFile::encodeName(root).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.insert(QFile::decodeName(name));
    }
    ::closedir(dir);
    return names;
}

QSet<QString> topLevelFoldersOf(const QStringList &folderManifestLines)
{
    QSet<QString> tops;
    for (const QString &line : folderManifestLines) {
        // A folder counts only through its own line: "casper" is taken, while "casper/extra" alone
        // doesn't add "casper".
        if (!line.isEmpty() && !line.contains(u'/') && line != u".." && line != u".")
            tops.insert(line);
    }
    return tops;
}

LeftOut keepNewTopLevels(ArchiveListing *listing, const QSet<QString> &existingTops,
                         const QSet<QString> &ownTops)
{
    enum class Verdict { Keep, System, Hidden, Existing };
    auto verdict = [&](const QString &path) {
        // The part before the first slash decides: "boot/grub/grub.cfg" is judged as "boot", and a
        // file at the top by its own name.
        const QString top = path.section(u'/', 0, 0);
        if (systemTopNames().contains(top))
            return Verdict::System;
        // A hidden name at the top of "/" (/.autorelabel, /.rnd, ...) may
        // change how the machine starts, and no image needs one there.
        if (top.startsWith(u'.'))
            return Verdict::Hidden;
        // With "live" in both sets its members are kept; with "live" in existingTops alone they
        // are left out. The system and dot tests come earlier, so ownTops can't override them.
        if (existingTops.contains(top) && !ownTops.contains(top))
            return Verdict::Existing;
        return Verdict::Keep;
    };

    LeftOut out;
    QStringList &files = listing->first.first;
    QStringList &sizes = listing->first.second;
    QStringList keptFiles, keptSizes;
    for (qsizetype i = 0; i < files.size(); ++i) {
        switch (verdict(files.at(i))) {
        case Verdict::Keep:
            keptFiles.append(files.at(i));
            // sizes runs parallel to files by index; value(i) gives an empty string where sizes is
            // shorter, so the kept lists stay aligned.
            keptSizes.append(sizes.value(i));
            break;
        case Verdict::System:
            out.systemFiles.append(files.at(i));
            break;
        case Verdict::Hidden:
            out.hiddenFiles.append(files.at(i));
            break;
        case Verdict::Existing:
            out.existingFiles.append(files.at(i));
            break;
        }
    }
    files = keptFiles;
    sizes = keptSizes;
    QStringList keptFolders;
    // Dropped folders aren't recorded, so LeftOut counts files only.
    for (const QString &folder : std::as_const(listing->second)) {
        if (verdict(folder) == Verdict::Keep)
            keptFolders.append(folder);
    }
    listing->second = keptFolders;
    return out;
}

QString leftOutNote(const LeftOut &leftOut)
{
    QStringList parts;
    if (!leftOut.systemFiles.isEmpty())
        parts << QCoreApplication::translate(
            "QObject",
            "%n file(s) of the image were left out because they would have gone into "
            "the system's own folders (such as /etc, /usr or /boot).",
            nullptr, int(leftOut.systemFiles.size()));
    if (!leftOut.hiddenFiles.isEmpty())
        parts << QCoreApplication::translate(
            "QObject",
            "%n file(s) of the image were left out because their names at the top of the disk "
            "start with a dot, as hidden files that can change how this computer starts do.",
            nullptr, int(leftOut.hiddenFiles.size()));
    if (!leftOut.existingFiles.isEmpty())
        parts << QCoreApplication::translate(
            "QObject",
            "%n file(s) of the image were left out because they would have gone into "
            "a folder or file that was already on this computer.",
            nullptr, int(leftOut.existingFiles.size()));
    return parts.join(u'\n');
}

QString withoutCasperUuidCheck(const QString &options, const LeftOut &leftOut)
{
    const bool uuidLeftOut =
        std::any_of(leftOut.hiddenFiles.cbegin(), leftOut.hiddenFiles.cend(), [](const QString &f) {
            // hiddenFiles holds full member paths, so the prefix matches any file whose path
            // begins this way, with or without a suffix.
            return f.startsWith(QLatin1String(".disk/casper-uuid"));
        });
    // Compared as a whole word, so a longer option that merely contains ignore_uuid doesn't count.
    // "quiet splash" becomes "quiet splash ignore_uuid", and a second call leaves that unchanged.
    if (!uuidLeftOut ||
        options.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QLatin1String("ignore_uuid")))
        return options;
    return options.isEmpty() ? QStringLiteral("ignore_uuid")
                             : options + QStringLiteral(" ignore_uuid");
}

} // namespace unpack
