#include "install/rawdisk.h"

#include "system/command.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rawdisk
{

namespace
{

QString errnoText(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

quint64 seqOf(int fd)
{
#ifdef BLKGETDISKSEQ
    __u64 seq = 0;
    if (fd >= 0 && ::ioctl(fd, BLKGETDISKSEQ, &seq) == 0)
        return seq;
#endif
    return 0;
}

} // namespace

AlignedBuffer::AlignedBuffer(qint64 bytes)
{
    // A buffer of a huge page or more starts on a huge page's boundary and
    // asks for huge pages: an O_DIRECT transfer then pins a few large pages
    // instead of a thousand small ones, and filling it faults a few times.
    constexpr size_t hugePage = size_t(2) << 20;
    const bool huge = size_t(bytes) >= hugePage;
    void *p = nullptr;
    if (::posix_memalign(&p, huge ? hugePage : size_t(alignment), size_t(bytes)) == 0) {
        if (huge)
            ::madvise(p, size_t(bytes), MADV_HUGEPAGE);
        data_.reset(static_cast<char *>(p));
        size_ = bytes;
    }
}

Disk::~Disk()
{
    close();
}

QString Disk::pin(const QString &node)
{
    node_ = node;
    pinFd_ = ::open(QFile::encodeName(node).constData(), O_RDONLY | O_CLOEXEC);
    if (pinFd_ < 0)
        return errnoText(errno);
    struct stat st {
    };
    if (::fstat(pinFd_, &st) != 0 || !S_ISBLK(st.st_mode)) {
        ::close(pinFd_);
        pinFd_ = -1;
        return QObject::tr("%1 is not a block device.").arg(node);
    }
    return {};
}

QString Disk::openExclusive(const QString &node)
{
    node_ = node;
    const QByteArray path = QFile::encodeName(node);
    fd_ = ::open(path.constData(), O_RDWR | O_EXCL | O_DIRECT | O_CLOEXEC);
    direct_ = fd_ >= 0;
    if (fd_ < 0 && errno == EINVAL)
        fd_ = ::open(path.constData(), O_RDWR | O_EXCL | O_CLOEXEC);
    if (fd_ < 0) {
        const int e = errno;
        if (e == EBUSY)
            return QObject::tr("%1 is in use: a partition of it is still mounted, or another "
                               "program holds it open (%2).")
                .arg(node, errnoText(e));
        return errnoText(e);
    }
    struct stat st {
    };
    if (::fstat(fd_, &st) != 0 || !S_ISBLK(st.st_mode)) {
        close();
        return QObject::tr("%1 is not a block device.").arg(node);
    }
    return {};
}

bool Disk::sameAsPinned() const
{
    struct stat a {
    }, b{};
    if (pinFd_ < 0 || fd_ < 0 || ::fstat(pinFd_, &a) != 0 || ::fstat(fd_, &b) != 0)
        return false;
    if (a.st_rdev != b.st_rdev || seqOf(pinFd_) != seqOf(fd_))
        return false;
    return true;
}

qint64 Disk::bytes() const
{
    quint64 n = 0;
    const int fd = fd_ >= 0 ? fd_ : pinFd_;
    if (fd < 0 || ::ioctl(fd, BLKGETSIZE64, &n) != 0)
        return -1;
    return qint64(n);
}

quint64 Disk::diskseq() const
{
    return seqOf(fd_);
}

quint64 Disk::pinnedDiskseq() const
{
    return seqOf(pinFd_);
}

int Disk::logicalBlock() const
{
    int n = 512;
    if (fd_ >= 0 && ::ioctl(fd_, BLKSSZGET, &n) != 0)
        n = 512;
    return n;
}

bool Disk::setDirect(bool on)
{
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) != 0)
        return false;
    direct_ = on;
    return true;
}

QString Disk::writeAt(const char *data, qint64 length, qint64 offset)
{
    const bool aligned =
        length % alignment == 0 && offset % alignment == 0 && quintptr(data) % alignment == 0;
    const bool wasDirect = direct_;
    if (direct_ && !aligned)
        setDirect(false);
    qint64 done = 0;
    QString why;
    while (done < length) {
        const ssize_t n = ::pwrite(fd_, data + done, size_t(length - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        // A device that takes O_DIRECT opens but refuses its writes: the
        // rest goes through the page cache, which the flush then empties.
        if (n < 0 && errno == EINVAL && direct_ && setDirect(false))
            continue;
        if (n < 0) {
            why = errnoText(errno);
            break;
        }
        if (n == 0) {
            why = errnoText(ENOSPC);
            break;
        }
        done += n;
    }
    if (wasDirect && !direct_ && !aligned)
        setDirect(true);
    return why;
}

QString Disk::readAt(char *data, qint64 length, qint64 offset)
{
    const bool aligned =
        length % alignment == 0 && offset % alignment == 0 && quintptr(data) % alignment == 0;
    const bool wasDirect = direct_;
    if (direct_ && !aligned)
        setDirect(false);
    // Without O_DIRECT a read could come from the page cache, not the disk.
    if (!direct_)
        ::posix_fadvise(fd_, offset, length, POSIX_FADV_DONTNEED);
    qint64 done = 0;
    QString why;
    while (done < length) {
        const ssize_t n = ::pread(fd_, data + done, size_t(length - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = errnoText(errno);
            break;
        }
        if (n == 0) {
            why = QObject::tr("the device ended before the image did");
            break;
        }
        done += n;
    }
    if (wasDirect && !direct_)
        setDirect(true);
    return why;
}

QString Disk::flush()
{
    if (::fsync(fd_) != 0)
        return errnoText(errno);
    // What went through the page cache is dropped, so the check reads the disk.
    ::ioctl(fd_, BLKFLSBUF, 0);
    return {};
}

QString Disk::rereadTable(const QString &partx)
{
    if (::ioctl(fd_, BLKRRPART, 0) == 0)
        return {};
    const int e = errno;
    // A loop device attached without partition scanning refuses BLKRRPART:
    // partx drops the old partitions and adds those of the new table.
    if (partx.isEmpty())
        return errnoText(e);
    RunOptions opts;
    opts.timeoutMs = 60 * 1000;
    runCommand(partx, {QStringLiteral("-d"), node_}, opts);
    const CommandResult r = runCommand(partx, {QStringLiteral("-a"), node_}, opts);
    // An image without a partition table has nothing to add.
    if (!r.succeeded() &&
        !outputText(r.err).contains(QLatin1String("failed to read partition table")))
        return QStringLiteral("partx %1").arg(r.describe());
    return {};
}

void Disk::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (pinFd_ >= 0)
        ::close(pinFd_);
    fd_ = pinFd_ = -1;
}

} // namespace rawdisk
