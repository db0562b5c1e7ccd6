#include "system/openfiles.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace openfiles
{

namespace
{

QByteArray linkAt(int dir, const char *name)
{
    char buffer[256];
    const ssize_t n = ::readlinkat(dir, name, buffer, sizeof buffer);
    return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}

QByteArray readSmall(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}

int openFolder(int at, const char *path)
{
    return ::openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The open files of a process, from its fd folder (opened; closed here):
// each block device once into devices, each file system into fileSystems.
void scanFds(int fdFolder, QList<quint64> *devices, QSet<quint64> *fileSystems)
{
    DIR *d = ::fdopendir(fdFolder);
    if (!d) {
        ::close(fdFolder);
        return;
    }
    while (const dirent *e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        struct stat st {
        };
        if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0)
            continue;
        if (S_ISBLK(st.st_mode)) {
            if (!devices->contains(quint64(st.st_rdev)))
                devices->append(quint64(st.st_rdev));
        } else if (fileSystems) {
            fileSystems->insert(quint64(st.st_dev));
        }
    }
    ::closedir(d);
}

struct Part {
    Table table;
    QList<QPair<int, QByteArray>> namespaces; // pid, its mount namespace
};

void scan(int proc, const std::vector<int> &pids, int self, const QString &procRoot, Part *out)
{
    for (const int pid : pids) {
        const QByteArray name = QByteArray::number(pid);
        const int base = openFolder(proc, name.constData());
        if (base < 0)
            continue; // gone meanwhile
        out->namespaces.append({pid, linkAt(base, "ns/mnt")});
        // A process in a root folder of its own has its working folder there.
        struct stat st {
        };
        if (::fstatat(base, "cwd", &st, 0) == 0)
            out->table.fileSystems.insert(quint64(st.st_dev));
        const int fd = openFolder(base, "fd");
        ::close(base);
        if (fd < 0)
            continue;
        QList<quint64> devices;
        scanFds(fd, &devices, &out->table.fileSystems);
        // This program's own hold of a disk, and a tool it runs (fdisk
        // listing the disks, blkid), are its own doing; the parent is read
        // only for a process that holds a disk.
        if (devices.isEmpty() || pid == self || parentOf(pid, procRoot) == self)
            continue;
        for (const quint64 rdev : devices)
            out->table.devices.append({rdev, pid});
    }
}

} // namespace

Table read(const QString &procRoot)
{
    Table t;
    const int self = int(::getpid());
    const int proc =
        ::open(QFile::encodeName(procRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return t;
    const QByteArray ownNamespace = linkAt(proc, "self/ns/mnt");
    std::vector<int> pids;
    if (DIR *d = ::fdopendir(::dup(proc))) {
        while (const dirent *e = ::readdir(d)) {
            char *end = nullptr;
            const long pid = std::strtol(e->d_name, &end, 10);
            if (e->d_name[0] >= '1' && e->d_name[0] <= '9' && end && *end == '\0')
                pids.push_back(int(pid));
        }
        ::closedir(d);
    }
    // A few threads for a large table: each looks at a share of the processes.
    const size_t threads =
        pids.size() < 2000 ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
    std::vector<Part> parts(threads);
    std::vector<std::vector<int>> shares(threads);
    for (size_t i = 0; i < pids.size(); ++i)
        shares[i * threads / pids.size()].push_back(pids[i]);
    std::vector<std::thread> workers;
    for (size_t i = 1; i < threads; ++i)
        workers.emplace_back(scan, proc, std::cref(shares[i]), self, std::cref(procRoot),
                             &parts[i]);
    scan(proc, shares[0], self, procRoot, &parts[0]);
    for (std::thread &w : workers)
        w.join();
    ::close(proc);

    QSet<QByteArray> seen{ownNamespace};
    for (const Part &p : parts) {
        t.devices += p.table.devices;
        t.fileSystems.unite(p.table.fileSystems);
        for (const auto &[pid, ns] : p.namespaces) {
            if (!ns.isEmpty() && seen.contains(ns))
                continue;
            seen.insert(ns);
            t.namespaces.append(pid);
        }
    }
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
    const int fd =
        ::open(QFile::encodeName(procRoot + QStringLiteral("/%1/fd").arg(pid)).constData(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    QList<quint64> devices;
    scanFds(fd, &devices, nullptr);
    return devices.contains(rdev);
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

QList<int> usersOf(quint64 fileSystem, const QString &procRoot)
{
    QList<int> users;
    const int proc =
        ::open(QFile::encodeName(procRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return users;
    DIR *d = ::fdopendir(proc);
    if (!d) {
        ::close(proc);
        return users;
    }
    const int self = int(::getpid());
    auto on = [&](int at, const char *name) {
        struct stat st {
        };
        return ::fstatat(at, name, &st, 0) == 0 && quint64(st.st_dev) == fileSystem;
    };
    while (const dirent *e = ::readdir(d)) {
        bool number = e->d_name[0] != 0;
        for (const char *c = e->d_name; *c; ++c)
            number = number && *c >= '0' && *c <= '9';
        const int pid = number ? std::atoi(e->d_name) : 0;
        if (pid <= 0 || pid == self)
            continue;
        const int folder = openFolder(::dirfd(d), e->d_name);
        if (folder < 0)
            continue;
        bool uses = on(folder, "cwd") || on(folder, "root");
        if (!uses) {
            const int fds = openFolder(folder, "fd");
            if (DIR *f = fds < 0 ? nullptr : ::fdopendir(fds)) {
                while (!uses) {
                    const dirent *fd = ::readdir(f);
                    if (!fd)
                        break;
                    uses = fd->d_name[0] != '.' && on(::dirfd(f), fd->d_name);
                }
                ::closedir(f);
            } else if (fds >= 0) {
                ::close(fds);
            }
        }
        ::close(folder);
        if (uses)
            users << pid;
    }
    ::closedir(d);
    std::sort(users.begin(), users.end());
    return users;
}

} // namespace openfiles
