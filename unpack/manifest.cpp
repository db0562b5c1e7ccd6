#include "unpack/manifest.h"

#include "download/digest.h"
#include "install/fileops.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

namespace unpack
{

QByteArray manifestText(const QStringList &paths)
{
    // One buffer, sized for the common case of ASCII names up front.
    qsizetype guess = 0;
    for (const QString &p : paths)
        guess += p.size() + 1;
    QByteArray text;
    text.reserve(guess);
    for (const QString &p : paths) {
        text += p.toUtf8();
        text += '\n';
    }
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
    // A temporary file beside it, renamed over it. No fsync: the manifest is
    // rewritten after the files, and the install flushes the target at its end.
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (temp.open() && temp.write(text) == text.size() && temp.flush()) {
        // Readable like any other file; FAT keeps no modes, so a refusal is fine.
        temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                            QFile::ReadOther);
        temp.close();
        if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                        QFile::encodeName(path).constData()) == 0) {
            temp.setAutoRemove(false);
            noteManifest(path, text);
            return Outcome::success();
        }
    }
    // On a full target the temporary copy finds no room. A shorter list than
    // the one already there (the files planned, now those written) still fits
    // in its place.
    QFile direct(path);
    if (direct.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        direct.write(text) == text.size() && direct.flush()) {
        noteManifest(path, text);
        return Outcome::success();
    }
    return Outcome::failure(step, QStringLiteral("%1: %2").arg(path, direct.errorString()));
}

} // namespace unpack
