#include "install/atomicfile.h"

#include "install/fileops.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile
{

namespace
{

Outcome writeWith(const QString &path, const QByteArray &data, const QString &step, mode_t mode,
                  const struct stat *ownerAndTimes, bool replace = true)
{
    const QFileInfo info(path);
    QByteArray tmpl = QFile::encodeName(info.absolutePath()) + "/." +
                      QFile::encodeName(info.fileName()) + ".XXXXXX";

    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return fileops::systemFailure(step, errno);
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.constData());
        return fileops::systemFailure(step, err);
    };
    if (::fchmod(fd, mode) != 0)
        return fail(errno);
    if (ownerAndTimes && ::fchown(fd, ownerAndTimes->st_uid, ownerAndTimes->st_gid) != 0)
        return fail(errno);
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        p += n;
        left -= n;
    }
    if (ownerAndTimes) {
        // Last, so that the writing does not move them on.
        const struct timespec times[2] = {ownerAndTimes->st_atim, ownerAndTimes->st_mtim};
        ::futimens(fd, times);
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        return fileops::systemFailure(step, err);
    }
    const int moved = replace ? ::rename(tmpl.constData(), QFile::encodeName(path).constData())
                              : ::renameat2(AT_FDCWD, tmpl.constData(), AT_FDCWD,
                                            QFile::encodeName(path).constData(), RENAME_NOREPLACE);
    if (moved != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        return fileops::systemFailure(step, err);
    }
    // The rename itself is made durable by flushing the folder.
    syncFolder(info.absolutePath());
    return Outcome::success();
}

} // namespace

Outcome write(const QString &path, const QByteArray &data, const QString &step,
              const QString &modeFrom)
{
    mode_t mode = 0644;
    struct stat st;
    const QByteArray modeSource = QFile::encodeName(modeFrom.isEmpty() ? path : modeFrom);
    if (::stat(modeSource.constData(), &st) == 0)
        mode = st.st_mode & 07777;
    return writeWith(path, data, step, mode, nullptr);
}

Outcome writeNew(const QString &path, const QByteArray &data, const QString &step,
                 const QString &modeFrom)
{
    mode_t mode = 0644;
    struct stat st;
    if (!modeFrom.isEmpty() && ::stat(QFile::encodeName(modeFrom).constData(), &st) == 0)
        mode = st.st_mode & 07777;
    return writeWith(path, data, step, mode, nullptr, false);
}

bool isTemporaryOf(const QString &entryName, const QString &fileName)
{
    // mkstemp fills the six places with letters and digits.
    const qsizetype stem = fileName.size() + 2;
    if (entryName.size() != stem + 6 || !entryName.startsWith(u'.') ||
        QStringView(entryName).mid(1, fileName.size()) != fileName ||
        entryName.at(stem - 1) != u'.')
        return false;
    for (const QChar c : QStringView(entryName).mid(stem))
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    return true;
}

Outcome writeLike(const QString &path, const QByteArray &data, const QString &step,
                  const struct stat *like)
{
    return writeWith(path, data, step, like ? like->st_mode & 07777 : 0644, like);
}

void syncFolder(const QString &dir)
{
    const int dfd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace atomicfile
