#include "unpack/targetpaths.h"

#include "install/fileops.h"

#include <QDir>
#include <QFileInfo>

#include <QHash>

#include <dirent.h>
#include <sys/stat.h>

namespace unpack
{

TargetRoot::TargetRoot(const QString &root)
{
    prefix_ = root.endsWith(u'/') ? root : root + u'/';
    canonical_ = QFileInfo(root).canonicalFilePath();
}

bool TargetRoot::occupied(const QString &relative) const
{
    struct stat st;
    return ::lstat(QFile::encodeName(pathOf(relative)).constData(), &st) == 0;
}

QSet<QString> TargetRoot::occupiedAmong(const QStringList &relatives) const
{
    QHash<QString, QStringList> byFolder;
    for (const QString &r : relatives) {
        const qsizetype slash = r.lastIndexOf(u'/');
        byFolder[slash < 0 ? QString() : r.left(slash)].append(r);
    }
    QSet<QString> occupiedPaths;
    for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it) {
        DIR *dir = ::opendir(QFile::encodeName(pathOf(it.key())).constData());
        if (!dir) {
            // A folder that cannot be read is checked path by path.
            for (const QString &r : it.value()) {
                if (occupied(r))
                    occupiedPaths.insert(r);
            }
            continue;
        }
        QSet<QByteArray> names;
        while (const dirent *entry = ::readdir(dir))
            names.insert(QByteArray(entry->d_name));
        ::closedir(dir);
        for (const QString &r : it.value()) {
            const qsizetype slash = r.lastIndexOf(u'/');
            if (names.contains(QFile::encodeName(r.mid(slash + 1))))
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
    const QString parentRelative = slash < 0 ? QString() : relative.left(slash);
    if (insideFolders_.contains(parentRelative))
        return true;
    const QFileInfo info(slash < 0 ? prefix_ : pathOf(parentRelative));
    if (!info.isDir())
        return false;
    const QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty())
        return false;
    const bool inside =
        canonical_ == u"/" || resolved == canonical_ || resolved.startsWith(canonical_ + u'/');
    if (inside)
        insideFolders_.insert(parentRelative);
    return inside;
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
