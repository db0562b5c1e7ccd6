#include "download/placefile.h"

#include "install/fileops.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace download
{

namespace
{

QString errnoText(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

} // namespace

QString tempFileBeside(const QString &destination, QString *error)
{
    const QFileInfo info(destination);
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.ozkdl-") +
                                           info.fileName() + QStringLiteral("-XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        if (error)
            *error = QObject::tr("no file can be made in %1: %2")
                         .arg(info.absolutePath(), errnoText(errno));
        return {};
    }
    ::fchmod(fd, 0644);
    ::close(fd);
    return QFile::decodeName(pattern);
}

QString moveIntoPlace(const QString &from, const QString &to)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (::rename(src.constData(), dst.constData()) == 0)
        return {};
    if (errno != EXDEV)
        return QObject::tr("%1 could not be put in place: %2").arg(to, errnoText(errno));

    // Another file system: the one copy routine onto a target puts it there
    // (no link followed, a copy cut short removed), on a worker while the
    // window keeps painting.
    const Outcome copied = fileops::offGuiThread(
        [&] { return fileops::copyFile(from, to, QObject::tr("Writing %1").arg(to)); });
    if (!copied)
        return QObject::tr("%1 could not be written: %2").arg(to, copied.reason);
    ::unlink(src.constData());
    return {};
}

} // namespace download
