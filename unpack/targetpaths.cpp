#include "unpack/targetpaths.h"

#include "install/fileops.h"
#include "unpack/sevenziplisting.h"

#include <QDir>
#include <QFileInfo>

#include <QHash>

#include <cerrno>
#include <sys/stat.h>

namespace unpack
{

TargetRoot::TargetRoot(const QString &root) : TargetRoot(root, targetnames::rulesAt(root)) {}

TargetRoot::TargetRoot(const QString &root, targetnames::Rules rules) : rules_(rules)
{
    prefix_ = root.endsWith(u'/') ? root : root + u'/';
    canonical_ = QFileInfo(root).canonicalFilePath();
}

bool TargetRoot::occupied(const QString &relative) const
{
    struct stat st;
    if (::lstat(QFile::encodeName(pathOf(relative)).constData(), &st) == 0)
        return true;
    if (rules_ == targetnames::Rules::Exact || errno != ENOENT)
        return false;
    // The name in another spelling, or an 8.3 alias the driver does not
    // resolve by itself.
    const qsizetype slash = relative.lastIndexOf(u'/');
    const std::optional<targetnames::FolderNames> names =
        targetnames::readFolder(slash < 0 ? prefix_ : pathOf(relative.left(slash)), rules_);
    return names && names->contains(QStringView(relative).sliced(slash + 1));
}

QSet<QString> TargetRoot::occupiedAmong(const QStringList &relatives) const
{
    // The paths grouped by folder, by index; files come folder by folder, so
    // the folder of the path before is tried first.
    QHash<QString, QList<qsizetype>> byFolder;
    QList<qsizetype> *group = nullptr;
    QStringView groupFolder;
    for (qsizetype i = 0; i < relatives.size(); ++i) {
        const QString &r = relatives.at(i);
        const qsizetype slash = r.lastIndexOf(u'/');
        const QStringView folder = slash < 0 ? QStringView() : QStringView(r).first(slash);
        if (!group || folder != groupFolder) {
            group = &byFolder[folder.toString()];
            groupFolder = folder;
        }
        group->append(i);
    }
    QSet<QString> occupiedPaths;
    for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it) {
        const std::optional<targetnames::FolderNames> listed =
            targetnames::readFolder(pathOf(it.key()), rules_);
        if (!listed && (errno == ENOENT || errno == ENOTDIR))
            // No such folder (not made yet): nothing can be below it.
            continue;
        if (!listed) {
            // A folder that cannot be read is checked path by path.
            for (const qsizetype i : it.value()) {
                if (occupied(relatives.at(i)))
                    occupiedPaths.insert(relatives.at(i));
            }
            continue;
        }
        // A folder just made holds nothing: only "." and ".." are there.
        const bool empty = listed->isEmpty();
        for (const qsizetype i : it.value()) {
            const QString &r = relatives.at(i);
            const QStringView name = QStringView(r).sliced(r.lastIndexOf(u'/') + 1);
            if (name == u"." || name == u".." || (!empty && listed->contains(name)))
                occupiedPaths.insert(r);
        }
    }
    return occupiedPaths;
}

bool TargetRoot::parentInside(const QString &relative) const
{
    if (!valid())
        return false;
    const qsizetype slash = relative.lastIndexOf(u'/');
    // Files come folder by folder: the folder of the last file found inside
    // is compared first, without making a string.
    const QStringView parentView = slash < 0 ? QStringView() : QStringView(relative).first(slash);
    if (lastInside_.has_value() && parentView == *lastInside_)
        return true;
    const QString parentRelative = parentView.toString();
    if (insideFolders_.contains(parentRelative)) {
        lastInside_ = parentRelative;
        return true;
    }
    const QFileInfo info(slash < 0 ? prefix_ : pathOf(parentRelative));
    if (!info.isDir())
        return false;
    const QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty())
        return false;
    const bool inside =
        canonical_ == u"/" || resolved == canonical_ || resolved.startsWith(canonical_ + u'/');
    if (inside) {
        insideFolders_.insert(parentRelative);
        lastInside_ = parentRelative;
    }
    return inside;
}

std::optional<qint64> TargetRoot::fileSize(const QString &relative) const
{
    auto regular = [](const QString &path) -> std::optional<qint64> {
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        return qint64(st.st_size);
    };
    if (const std::optional<qint64> size = regular(pathOf(relative)))
        return size;
    if (rules_ == targetnames::Rules::Exact)
        return std::nullopt;
    const qsizetype slash = relative.lastIndexOf(u'/');
    const QString folder = slash < 0 ? prefix_ : pathOf(relative.left(slash)) + u'/';
    const std::optional<targetnames::FolderNames> names = targetnames::readFolder(folder, rules_);
    if (!names)
        return std::nullopt;
    const QString spelled = names->find(QStringView(relative).sliced(slash + 1));
    return spelled.isEmpty() ? std::nullopt : regular(folder + spelled);
}

QStringList differingSizes(const TargetRoot &root, const QStringList &paths,
                           const ParsedListing &listing)
{
    if (paths.isEmpty())
        return {};
    QHash<QString, qint64> sizes;
    for (const ArchiveMember &m : listing.members) {
        // With a name twice, the first is the one the unpack writes.
        if (!m.folder && m.sized && !sizes.contains(m.path))
            sizes.insert(m.path, m.size);
    }
    QStringList differing;
    for (const QString &p : paths) {
        const auto listed = sizes.constFind(p);
        if (listed == sizes.cend())
            continue;
        const std::optional<qint64> there = root.fileSize(p);
        if (there && *there != *listed)
            differing << p;
    }
    return differing;
}

QStringList makeFolders(const TargetRoot &root, const QStringList &folders)
{
    // Each folder is made from the root down without following a link, so a
    // link in the target (a folder that leads elsewhere) is passed over with
    // everything below it.
    QStringList created;
    for (const QString &folder : folders) {
        bool made = false;
        if (fileops::makeFolderBelow(root.prefix(), folder, QString(), &made) && made)
            created.append(folder);
    }
    return created;
}

} // namespace unpack
