#include "install/mbr.h"

#include "install/fileops.h"

#include <QFile>
#include <QObject>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace mbr
{

QByteArray bootCode()
{
    QFile f(QStringLiteral(":/mbr.bin"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray gptBootCode()
{
    QFile f(QStringLiteral(":/gptmbr.bin"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

Outcome writeBootCode(const QString &disk, const QByteArray &code)
{
    const QString step = QObject::tr("Writing the boot code to %1").arg(disk);
    if (code.isEmpty() || code.size() > bootCodeSize)
        return Outcome::failure(step, QObject::tr("The built-in boot code is %1 bytes; it must be "
                                                  "between 1 and %2.")
                                          .arg(code.size())
                                          .arg(bootCodeSize));
    const int fd = ::open(QFile::encodeName(disk).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return fileops::systemFailure(step, errno);
    const ssize_t n = ::pwrite(fd, code.constData(), size_t(code.size()), 0);
    if (n != code.size()) {
        const int err = n < 0 ? errno : EIO;
        ::close(fd);
        return fileops::systemFailure(step, err);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fileops::systemFailure(step, err);
    }
    if (::close(fd) != 0)
        return fileops::systemFailure(step, errno);
    return Outcome::success();
}

} // namespace mbr
