#include "install/fileops.h"

#include "download/digest.h"

#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QObject>
#include <QThread>

#include <optional>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fileops
{

namespace
{

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString errorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// A file descriptor closed when it goes out of scope.
struct Fd {
    int fd;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { close(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

bool writeAll(int fd, const char *p, size_t left)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

// fsync and close, keeping the first error: on FUSE and network file
// systems a full disk may only show at one of the two.
bool syncAndClose(int fd)
{
    bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOSYS;
    const int err = errno;
    if (::close(fd) != 0 && ok)
        return false;
    if (!ok)
        errno = err;
    return ok;
}

} // namespace

Outcome systemFailure(const QString &step, int err)
{
    return Outcome::failure(step, QString::fromLocal8Bit(std::strerror(err)));
}

int openParentBelow(const QString &root, const QString &relative, QByteArray *leaf)
{
    QList<QByteArray> parts = native(relative).split('/');
    parts.removeAll(QByteArray());
    if (parts.isEmpty() || parts.contains(".") || parts.contains("..")) {
        errno = EINVAL;
        return -1;
    }
    *leaf = parts.takeLast();
    int dir = ::open(native(root.isEmpty() ? QStringLiteral("/") : root).constData(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QByteArray &part : std::as_const(parts)) {
        if (dir < 0)
            return -1;
        const int next =
            ::openat(dir, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int err = errno;
        ::close(dir);
        errno = err;
        dir = next;
    }
    return dir;
}

namespace
{

// A target path in messages, as the user would type it.
QString joined(const QString &root, const QString &relative)
{
    if (root.isEmpty() || root.endsWith(u'/'))
        return root + relative;
    return root + u'/' + relative;
}

// Why opening below root failed, in words: a link on the way is named as such.
QString belowError(int err)
{
    if (err == ELOOP || err == ENOTDIR)
        return QObject::tr("a link or file is in the way, and links on the target are not "
                           "followed");
    return errorText(err);
}

int createFlags(Replace replace)
{
    return O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC |
           (replace == Replace::Yes ? O_TRUNC : O_EXCL);
}

void splitPath(const QString &path, QString *dir, QString *name)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    *dir = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
    *name = path.mid(slash + 1);
}

} // namespace

Outcome makeFolderBelow(const QString &root, const QString &relative, const QString &step,
                        bool *created)
{
    if (created)
        *created = false;
    const QString shown = joined(root, relative);
    QByteArray leaf;
    const Fd dir(openParentBelow(root, relative, &leaf));
    if (dir.fd < 0)
        return Outcome::failure(step, QObject::tr("%1: %2").arg(shown, belowError(errno)));
    if (::mkdirat(dir.fd, leaf.constData(), 0755) == 0) {
        if (created)
            *created = true;
        return Outcome::success();
    }
    if (errno != EEXIST)
        return Outcome::failure(step, QObject::tr("%1: %2").arg(shown, errorText(errno)));
    struct stat st;
    if (::fstatat(dir.fd, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
        return Outcome::success();
    return Outcome::failure(step, QObject::tr("%1: %2").arg(shown, belowError(ENOTDIR)));
}

Outcome copyFileBelow(const QString &from, const QString &root, const QString &relative,
                      const QString &step, Replace replace, std::atomic<qint64> *copied,
                      const std::atomic<bool> *cancel)
{
    const QString to = joined(root, relative);
    auto error = [&](const QString &path, int err) {
        return Outcome::failure(step, QObject::tr("%1: %2").arg(path, errorText(err)));
    };
    if (from.isEmpty())
        return Outcome::failure(step, QObject::tr("No file was given."));
    const Fd in(::open(native(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return error(from, errno);
    struct stat st;
    if (::fstat(in.fd, &st) != 0)
        return error(from, errno);
    if (S_ISDIR(st.st_mode))
        return Outcome::failure(step, QObject::tr("%1 is a folder, not a file.").arg(from));
    const qint64 size = st.st_size;

    QByteArray leaf;
    const Fd dir(openParentBelow(root, relative, &leaf));
    if (dir.fd < 0)
        return Outcome::failure(step, QObject::tr("%1: %2").arg(to, belowError(errno)));
    Fd out(::openat(dir.fd, leaf.constData(), createFlags(replace), 0644));
    if (out.fd < 0)
        return Outcome::failure(
            step, QObject::tr("%1: %2").arg(to, errno == EEXIST ? QObject::tr("it is already there")
                                                                : belowError(errno)));
    // From here on a failure takes the cut-short copy away again.
    auto drop = [&](const Outcome &o) {
        out.close();
        ::unlinkat(dir.fd, leaf.constData(), 0);
        return o;
    };

    // Where the file system tells its free space, a file that cannot fit
    // is refused before a byte is written.
    struct statvfs vfs;
    if (::fstatvfs(out.fd, &vfs) == 0 && vfs.f_blocks > 0) {
        const qint64 avail = qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
        if (avail < size)
            return drop(Outcome::failure(
                step, QObject::tr("Not enough space for %1: it needs %2 MiB, %3 MiB are free.")
                          .arg(to)
                          .arg((size + (1 << 20) - 1) >> 20)
                          .arg(avail >> 20)));
    }

    qint64 total = 0;
    std::optional<download::StreamHash> hash;
    if (watchingWrites())
        hash.emplace(download::HashAlgorithm::Sha256);
    // A write that fails part-way is most often a full target, whatever
    // error the file system gives for it; say how far it got.
    auto writeError = [&](int err) {
        return drop(
            Outcome::failure(step, QObject::tr("%1: %2 (after %3 of %4 MiB; is the target full?)")
                                       .arg(to, errorText(err))
                                       .arg(total >> 20)
                                       .arg(size >> 20)));
    };
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (;;) {
        if (cancel && cancel->load())
            return drop(Outcome::failure(step, QObject::tr("The install was stopped.")));
        const ssize_t n = ::read(in.fd, buf.data(), size_t(buf.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return drop(error(from, errno));
        }
        if (n == 0)
            break;
        if (!writeAll(out.fd, buf.constData(), size_t(n)))
            return writeError(errno);
        if (hash)
            hash->add(buf.constData(), size_t(n));
        total += n;
        if (copied)
            copied->store(total);
    }
    const int fd = out.release();
    if (!syncAndClose(fd))
        return writeError(errno);
    if (hash)
        noteWritten(to, from, hash->finish());
    return Outcome::success();
}

Outcome writeFileBelow(const QString &root, const QString &relative, const QByteArray &data,
                       const QString &step, Replace replace)
{
    const QString path = joined(root, relative);
    QByteArray leaf;
    const Fd dir(openParentBelow(root, relative, &leaf));
    if (dir.fd < 0)
        return Outcome::failure(step, QObject::tr("%1: %2").arg(path, belowError(errno)));
    const int fd = ::openat(dir.fd, leaf.constData(), createFlags(replace), 0644);
    if (fd < 0)
        return Outcome::failure(step, QObject::tr("%1: %2").arg(
                                          path, errno == EEXIST ? QObject::tr("it is already there")
                                                                : belowError(errno)));
    if (!writeAll(fd, data.constData(), size_t(data.size()))) {
        const int err = errno;
        ::close(fd);
        ::unlinkat(dir.fd, leaf.constData(), 0);
        return Outcome::failure(step, QObject::tr("%1: %2").arg(path, errorText(err)));
    }
    if (!syncAndClose(fd)) {
        const int err = errno;
        ::unlinkat(dir.fd, leaf.constData(), 0);
        return Outcome::failure(step, QObject::tr("%1: %2").arg(path, errorText(err)));
    }
    if (watchingWrites())
        noteWritten(path, {}, download::hashOf(download::HashAlgorithm::Sha256, data));
    return Outcome::success();
}

Outcome copyFile(const QString &from, const QString &to, const QString &step,
                 std::atomic<qint64> *copied, const std::atomic<bool> *cancel, Replace replace)
{
    QString dir, name;
    splitPath(to, &dir, &name);
    return copyFileBelow(from, dir, name, step, replace, copied, cancel);
}

Outcome writeFile(const QString &path, const QByteArray &data, const QString &step, Replace replace)
{
    QString dir, name;
    splitPath(path, &dir, &name);
    return writeFileBelow(dir, name, data, step, replace);
}

qint64 freeBytes(const QString &path)
{
    struct statvfs vfs;
    if (::statvfs(native(path).constData(), &vfs) != 0 || vfs.f_blocks == 0)
        return -1;
    return qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
}

Outcome readFile(const QString &path, QByteArray *data, const QString &step)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Outcome::failure(step, QObject::tr("%1: %2").arg(path, f.errorString()));
    *data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return Outcome::failure(step, QObject::tr("%1: %2").arg(path, f.errorString()));
    return Outcome::success();
}

Outcome removeIfPresent(const QString &path, const QString &step)
{
    // Nothing there is no failure, even where nothing could be removed.
    struct stat st;
    if (::lstat(native(path).constData(), &st) != 0 && errno == ENOENT)
        return Outcome::success();
    if (::unlink(native(path).constData()) == 0 || errno == ENOENT)
        return Outcome::success();
    return Outcome::failure(
        step, QObject::tr("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

Outcome flushToDevice(const QStringList &paths, const QString &step)
{
    int fsFd = -1;
    for (const QString &p : paths) {
        const int fd = ::open(native(p).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return Outcome::failure(
                step, QObject::tr("%1: %2").arg(p, QString::fromLocal8Bit(std::strerror(errno))));
        if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOSYS) {
            const int err = errno;
            ::close(fd);
            if (fsFd >= 0)
                ::close(fsFd);
            return Outcome::failure(
                step, QObject::tr("%1: %2").arg(p, QString::fromLocal8Bit(std::strerror(err))));
        }
        if (fsFd < 0)
            fsFd = fd;
        else
            ::close(fd);
    }
    // syncfs reaches what a FUSE driver holds back; where it is not
    // supported, a full sync does the same for every file system.
    if (fsFd < 0 || ::syncfs(fsFd) != 0)
        ::sync();
    if (fsFd >= 0)
        ::close(fsFd);
    return Outcome::success();
}

namespace
{
WriteWatcher &watcher()
{
    static WriteWatcher w;
    return w;
}
std::atomic<bool> watching{false};
} // namespace

void setWriteWatcher(WriteWatcher w)
{
    watching = false;
    watcher() = std::move(w);
    watching = bool(watcher());
}

bool watchingWrites()
{
    return watching.load();
}

void noteWritten(const QString &path, const QString &from, const QString &sha256)
{
    if (watching.load())
        watcher()(path, from, sha256);
}

Outcome offGuiThread(const std::function<Outcome()> &work)
{
    Outcome result;
    std::atomic<bool> done{false};
    QThread *thread = QThread::create([&] {
        result = work();
        done = true;
    });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // finished is sent after done is set, so every wait below ends.
    while (!done.load())
        loop.exec();
    thread->wait();
    delete thread;
    return result;
}

} // namespace fileops
