#include "system/sourcefile.h"

#include <QFile>
#include <QObject>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sourcefile
{

namespace
{

QString kindRefusal(const QString &path, mode_t mode)
{
    if (S_ISREG(mode) || S_ISBLK(mode))
        return {};
    if (S_ISFIFO(mode))
        return QObject::tr("%1 is a named pipe (FIFO), not a file: Ostrakin reads only regular "
                           "files and block devices.")
            .arg(path);
    if (S_ISDIR(mode))
        return QObject::tr("%1 is a folder, not a file.").arg(path);
    return QObject::tr("%1 is not a regular file: Ostrakin reads only regular files and block "
                       "devices.")
        .arg(path);
}

} // namespace

QString refusal(const QString &path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QObject::tr("%1 cannot be read: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    return kindRefusal(path, st.st_mode);
}

int openForReading(const QString &path, QString *why)
{
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; it
    // is refused by its kind right after.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    struct stat st {
    };
    QString wrong;
    if (::fstat(fd, &st) != 0)
        wrong = QString::fromLocal8Bit(std::strerror(errno));
    else
        wrong = kindRefusal(path, st.st_mode);
    if (!wrong.isEmpty()) {
        ::close(fd);
        *why = wrong;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace sourcefile
