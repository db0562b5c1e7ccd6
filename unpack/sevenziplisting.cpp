#include "unpack/sevenziplisting.h"

#include <QCoreApplication>
#include <QSet>

namespace unpack
{

namespace
{

// One member's block: "Key = Value" lines from its "Path = " line up to the
// blank line after it.
struct Block {
    QString path;
    QString folder;
    QString size;
    QString mode;
    QString symlink;
    QString hardlink;
    bool open = false;
};

bool isLinkOrSpecial(const Block &b)
{
    if (!b.symlink.isEmpty() || !b.hardlink.isEmpty())
        return true;
    // Mode is "drwxr-xr-x", "-rw-r--r--", "lrwxrwxrwx", … when the image
    // carries it (Rock Ridge, tar), and empty otherwise.
    if (b.mode.isEmpty())
        return false;
    const QChar kind = b.mode.at(0);
    return kind != u'-' && kind != u'd';
}

bool isBootPseudoMember(const QString &path)
{
    return path == u"[BOOT]" || path.startsWith(u"[BOOT]/");
}

} // namespace

bool isSafeMemberPath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(u'/'))
        return false;
    if (path.contains(u'\n') || path.contains(u'\r'))
        return false;
    const QStringList parts = path.split(u'/');
    for (const QString &part : parts) {
        if (part == u"..")
            return false;
    }
    return true;
}

QString sizeText(const QString &digits)
{
    const qsizetype length = digits.size();
    if (length <= 4)
        return QCoreApplication::translate("QObject", "%1 B").arg(digits);
    const qint64 bytes = digits.toLongLong();
    if (length <= 7)
        return QCoreApplication::translate("QObject", "%1 KB").arg(bytes / 1024);
    return QCoreApplication::translate("QObject", "%1 MB").arg(bytes / 1048576);
}

ParsedListing parseTechnicalListing(const QByteArray &output)
{
    ParsedListing result;
    QVector<Block> blocks;
    Block current;
    auto close = [&] {
        if (current.open)
            blocks.append(current);
        current = Block();
    };

    // Lines are read as bytes; only values that are kept are decoded (UTF-8).
    const QByteArrayView all(output);
    bool inMembers = false;
    qsizetype from = 0;
    while (from <= all.size()) {
        qsizetype end = all.indexOf('\n', from);
        if (end < 0)
            end = all.size();
        QByteArrayView line = all.sliced(from, end - from);
        from = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (!inMembers) {
            if (line == "----------") {
                inMembers = true;
                result.sawMembers = true;
            } else if (line.startsWith("Type = ") && result.archiveType.isEmpty()) {
                result.archiveType = QString::fromUtf8(line.sliced(7));
            }
            continue;
        }
        if (line.startsWith("Path = ")) {
            close();
            current.open = true;
            current.path = QString::fromUtf8(line.sliced(7));
            continue;
        }
        if (line.isEmpty()) {
            close();
            continue;
        }
        if (!current.open)
            continue;
        const qsizetype eq = line.indexOf(" = ");
        const QByteArrayView key = (eq < 0 ? line : line.first(eq)).trimmed();
        const QByteArrayView value = eq < 0 ? QByteArrayView() : line.sliced(eq + 3);
        if (key == "Folder")
            current.folder = QString::fromUtf8(value.trimmed());
        else if (key == "Size")
            current.size = QString::fromUtf8(value.trimmed());
        else if (key == "Mode")
            current.mode = QString::fromUtf8(value.trimmed());
        else if (key == "Symbolic Link")
            current.symlink = QString::fromUtf8(value);
        else if (key == "Hard Link")
            current.hardlink = QString::fromUtf8(value);
    }
    close();

    // Every path that is not a folder: nothing may be written below it.
    QSet<QString> nonFolders;
    for (const Block &b : std::as_const(blocks)) {
        const bool folder = b.folder == u"+" || b.folder == u"1";
        if (!folder && !isBootPseudoMember(b.path))
            nonFolders.insert(b.path);
    }
    auto belowNonFolder = [&](const QString &path) {
        qsizetype slash = path.indexOf(u'/');
        while (slash >= 0) {
            if (nonFolders.contains(path.left(slash)))
                return true;
            slash = path.indexOf(u'/', slash + 1);
        }
        return false;
    };

    QSet<QString> seen;
    for (const Block &b : std::as_const(blocks)) {
        if (isBootPseudoMember(b.path))
            continue;
        const bool folder = b.folder == u"+" || b.folder == u"1";
        if (!isSafeMemberPath(b.path) || isLinkOrSpecial(b) || belowNonFolder(b.path)) {
            result.refused.append(b.path);
            continue;
        }
        // A name given twice (tar can) is installed once.
        if (seen.contains(b.path))
            continue;
        seen.insert(b.path);
        ArchiveMember m;
        m.path = b.path;
        m.folder = folder;
        m.sizeDigits = folder ? QString() : b.size;
        result.members.append(m);
    }
    return result;
}

ArchiveListing toArchiveListing(const ParsedListing &listing)
{
    ArchiveListing out;
    for (const ArchiveMember &m : listing.members) {
        if (m.folder) {
            out.second.append(m.path);
        } else {
            out.first.first.append(m.path);
            out.first.second.append(sizeText(m.sizeDigits));
        }
    }
    return out;
}

void leaveOut(ArchiveListing *listing, const QStringList &paths)
{
    QStringList &files = listing->first.first;
    QStringList &sizes = listing->first.second;
    for (const QString &p : paths) {
        qsizetype i;
        while ((i = files.indexOf(p)) >= 0) {
            files.removeAt(i);
            sizes.removeAt(i);
        }
    }
}

QStringList installFilesBelow(const QString &targetRoot, const QString &installDir)
{
    const QString root = targetRoot.endsWith(u'/') ? targetRoot : targetRoot + u'/';
    QString dir = installDir.endsWith(u'/') ? installDir : installDir + u'/';
    if (!dir.startsWith(root))
        return {};
    dir = dir.mid(root.size());
    QStringList out;
    for (const char *name : {"ozkkern", "ozkinit", "ozkfilel.txt", "ozkpathl.txt",
                             "ozkboot/syslinux.cfg", "ozkboot/ldlinux.sys", "ozkboot/ldlinux.c32"})
        out.append(dir + QLatin1String(name));
    return out;
}

QStringList foldersToCreate(const ArchiveListing &listing)
{
    QStringList folders;
    QSet<QString> known;
    auto add = [&](const QString &folder) {
        if (folder.isEmpty() || known.contains(folder))
            return;
        known.insert(folder);
        folders.append(folder);
    };
    auto addParents = [&](const QString &path) {
        qsizetype slash = path.indexOf(u'/');
        while (slash >= 0) {
            add(path.left(slash));
            slash = path.indexOf(u'/', slash + 1);
        }
    };
    // A folder that only the paths of its members name (tar and zip need not
    // list folders) is added right before the first path that needs it.
    for (const QString &folder : listing.second) {
        addParents(folder);
        add(folder);
    }
    for (const QString &file : listing.first.first)
        addParents(file);
    return folders;
}

} // namespace unpack
