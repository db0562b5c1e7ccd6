#include "system/openfiles.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace openfiles
{

namespace
{

// The target of a link under dir, or empty.
QByteArray linkAt(int dir, const char *name)
{
    char buffer[4096];
    const ssize_t n = ::readlinkat(dir, name, buffer, sizeof buffer);
    return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}

bool isPid(const char *name)
{
    if (!*name)
        return false;
    for (const char *c = name; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

QByteArray readSmall(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}

// The block devices among the open files of the process whose folder is
// fd (its /proc/PID/fd opened), each once; paths gathers every file's path.
QList<quint64> devicesOf(int fdDir, QStringList *paths)
{
    QList<quint64> found;
    DIR *d = ::fdopendir(fdDir);
    if (!d) {
        ::close(fdDir);
        return found;
    }
    while (const dirent *e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const QByteArray target = linkAt(::dirfd(d), e->d_name);
        // Sockets, pipes and anonymous files have no path and no device.
        if (!target.startsWith('/'))
            continue;
        if (paths)
            paths->append(QFile::decodeName(target));
        struct stat st {
        };
        if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISBLK(st.st_mode) &&
            !found.contains(quint64(st.st_rdev)))
            found.append(quint64(st.st_rdev));
    }
    ::closedir(d);
    return found;
}

int openFolder(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

Table read(const QString &procRoot)
{
    Table t;
    const int self = int(::getpid());
    const int proc = openFolder(procRoot);
    if (proc < 0)
        return t;
    DIR *d = ::fdopendir(proc);
    if (!d) {
        ::close(proc);
        return t;
    }
    while (const dirent *e = ::readdir(d)) {
        if (!isPid(e->d_name))
            continue;
        const int pid = std::atoi(e->d_name);
        const int base = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (base < 0)
            continue; // gone meanwhile
        for (const char *link : {"cwd", "root"}) {
            const QByteArray target = linkAt(base, link);
            // Every process's root is "/": that says nothing about a mount.
            if (target.startsWith('/') && target != "/")
                t.paths.append(QFile::decodeName(target));
        }
        const int fd = ::openat(base, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(base);
        if (fd < 0)
            continue;
        const QList<quint64> devices = devicesOf(fd, &t.paths);
        // This program's own hold of a disk, and a tool it runs (fdisk
        // listing the disks, blkid), are its own doing; the parent is read
        // only for a process that holds a disk.
        if (devices.isEmpty() || pid == self || parentOf(pid, procRoot) == self)
            continue;
        for (const quint64 rdev : devices)
            t.devices.append({rdev, pid});
    }
    ::closedir(d);
    return t;
}

QList<int> openersOf(const Table &table, quint64 rdev)
{
    QList<int> pids;
    for (const Opener &o : table.devices) {
        if (o.rdev == rdev && !pids.contains(o.pid))
            pids.append(o.pid);
    }
    return pids;
}

bool stillOpen(int pid, quint64 rdev, const QString &procRoot)
{
    const int fd = openFolder(procRoot + QStringLiteral("/%1/fd").arg(pid));
    return fd >= 0 && devicesOf(fd, nullptr).contains(rdev);
}

QString commOf(int pid, const QString &procRoot)
{
    return QString::fromUtf8(readSmall(procRoot + QStringLiteral("/%1/comm").arg(pid))).trimmed();
}

int parseParent(const QByteArray &statText)
{
    // "PID (comm) S PPID ...": the name ends at the last ')'.
    const qsizetype close = statText.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = statText.mid(close + 1).simplified().split(' ');
    if (fields.size() < 2)
        return -1;
    bool ok = false;
    const int parent = fields.at(1).toInt(&ok);
    return ok ? parent : -1;
}

int parentOf(int pid, const QString &procRoot)
{
    return parseParent(readSmall(procRoot + QStringLiteral("/%1/stat").arg(pid)));
}

} // namespace openfiles
