#include "unpack/manifest.h"

#include "download/digest.h"
#include "install/atomicfile.h"
#include "install/fileops.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace unpack
{

namespace
{
// fsync; a file system that cannot flush (a FUSE mount may not) is no failure.
bool flushed(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
}
} // namespace

QByteArray manifestText(const QStringList &paths)
{
    // One buffer, sized for the longest encoding up front and cut to what
    // was written: no string of bytes per name.
    qsizetype most = 0;
    for (const QString &p : paths)
        most += 3 * p.size() + 1;
    QByteArray text(most, Qt::Uninitialized);
    QStringEncoder utf8(QStringEncoder::Utf8);
    char *out = text.data();
    for (const QString &p : paths) {
        out = utf8.appendToBuffer(out, p);
        *out++ = '\n';
    }
    text.truncate(out - text.constData());
    return text;
}

namespace
{
void noteManifest(const QString &path, const QByteArray &text)
{
    if (fileops::watchingWrites())
        fileops::noteWritten(path, {}, download::hashOf(download::HashAlgorithm::Sha256, text));
}
} // namespace

Outcome writeManifest(const QString &path, const QStringList &paths)
{
    const QString step =
        QCoreApplication::translate("QObject", "Writing the list of installed files");
    const QByteArray text = manifestText(paths);
    // A temporary file beside it, flushed and renamed over it: the list on
    // the disk names what is about to be written even after a power cut.
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (temp.open() && temp.write(text) == text.size() && temp.flush() && flushed(temp.handle())) {
        // Readable like any other file; FAT keeps no modes, so a refusal is fine.
        temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                            QFile::ReadOther);
        temp.close();
        if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                        QFile::encodeName(path).constData()) == 0) {
            temp.setAutoRemove(false);
            atomicfile::syncFolder(QFileInfo(path).absolutePath());
            noteManifest(path, text);
            return Outcome::success();
        }
    }
    // On a full target the temporary copy finds no room. A shorter list than
    // the one already there (the files planned, now those written) still fits
    // in its place.
    QFile direct(path);
    if (direct.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        direct.write(text) == text.size() && direct.flush() && flushed(direct.handle())) {
        noteManifest(path, text);
        return Outcome::success();
    }
    return Outcome::failure(step, QStringLiteral("%1: %2").arg(path, direct.errorString()));
}

QStringList readManifest(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return {};
    }
    QStringList lines;
    for (QByteArray line : f.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines << QString::fromUtf8(line);
    }
    return lines;
}

QStringList mergedManifest(const QStringList &earlier, const QStringList &now, bool folders)
{
    if (earlier.isEmpty())
        return now;
    QStringList merged;
    QSet<QString> seen;
    for (const QStringList *list : {&now, &earlier}) {
        for (const QString &p : *list) {
            if (!seen.contains(p)) {
                seen.insert(p);
                merged << p;
            }
        }
    }
    if (folders) {
        auto depth = [](const QString &p) {
            QString bare = p;
            while (bare.endsWith(u'/'))
                bare.chop(1);
            return bare.count(u'/');
        };
        std::stable_sort(merged.begin(), merged.end(),
                         [&](const QString &a, const QString &b) { return depth(a) > depth(b); });
    }
    return merged;
}

} // namespace unpack
