#include "install/stickrecord.h"

#include "install/fileops.h"
#include "unpack/manifest.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace stickrecord
{

namespace
{
QString pathOf(const QString &root)
{
    return (root.endsWith(u'/') ? root : root + u'/') + QLatin1String(recordName);
}
} // namespace

Record read(const QString &root)
{
    Record r;
    const QString path = pathOf(root);
    r.present = QFileInfo(path).isFile();
    if (r.present)
        r.files = safePaths(unpack::readManifest(path));
    return r;
}

Outcome write(const QString &root, const QStringList &files)
{
    return unpack::writeManifest(pathOf(root), files);
}

Outcome add(const QString &root, QStringList *recorded, const QStringList &more)
{
    const qsizetype before = recorded->size();
    for (const QString &m : more) {
        if (!recorded->contains(m))
            recorded->append(m);
    }
    if (recorded->size() == before && QFileInfo(pathOf(root)).isFile())
        return Outcome::success();
    return write(root, *recorded);
}

Outcome remove(const QString &root)
{
    return fileops::removeIfPresent(pathOf(root),
                                    QObject::tr("Taking away the record of the install"));
}

QStringList safePaths(const QStringList &listed)
{
    QStringList safe;
    for (const QString &p : listed) {
        if (p.isEmpty() || p.startsWith(u'/'))
            continue;
        const QStringList parts = p.split(u'/');
        const bool plain = std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) {
            return part.isEmpty() || part == u"." || part == u"..";
        });
        if (plain)
            safe << p;
    }
    return safe;
}

QStringList dropFiles(const QString &root, const QStringList &files)
{
    QStringList problems;
    for (const QString &f : safePaths(files)) {
        QByteArray leaf;
        const int dir = fileops::openParentBelow(root, f, &leaf);
        if (dir < 0) {
            // No folder there: nothing of the file is left.
            if (errno != ENOENT)
                problems << QStringLiteral("%1: %2").arg(
                    f, QString::fromLocal8Bit(std::strerror(errno)));
            continue;
        }
        if (::unlinkat(dir, leaf.constData(), 0) != 0 && errno != ENOENT)
            problems << QStringLiteral("%1: %2").arg(f,
                                                     QString::fromLocal8Bit(std::strerror(errno)));
        ::close(dir);
    }
    return problems;
}

} // namespace stickrecord
