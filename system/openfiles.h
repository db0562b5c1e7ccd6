#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

// What the processes of the machine have open, read from /proc in one pass
// (spread over a few threads, as the table may hold tens of thousands of
// processes): the file systems their open files and working folders lie on (for "something is open
// in this mount"), the block devices among their open files, by device number, whatever name the
// node was opened by, and one process of each mount namespace. Block devices that this process or a
// tool it runs itself holds are left out.
namespace openfiles
{

struct Opener {
    quint64 rdev = 0; // the block device's number
    int pid = 0;
    bool operator==(const Opener &) const = default;
};

struct Table {
    QList<Opener> devices;     // block devices open, one entry per process and device
    QSet<quint64> fileSystems; // st_dev of every open file and working folder
    // One process of each mount namespace but this process's own; a process
    // whose namespace cannot be read counts as one of its own.
    QList<int> namespaces;
};

Table read(const QString &procRoot = QStringLiteral("/proc"));

// The processes of table that have rdev open.
QList<int> openersOf(const Table &table, quint64 rdev);

// Whether pid still has rdev open (looked at again, for a program that only
// probes the device for a moment).
bool stillOpen(int pid, quint64 rdev, const QString &procRoot = QStringLiteral("/proc"));

// The processes with an open file, or their working or root folder, on the
// file system whose st_dev is fileSystem, in pid order; this process left
// out. Read afresh, for the one file system asked about.
QList<int> usersOf(quint64 fileSystem, const QString &procRoot = QStringLiteral("/proc"));

// The program's name as the kernel keeps it (/proc/PID/comm); empty when
// the process is gone.
QString commOf(int pid, const QString &procRoot = QStringLiteral("/proc"));

// The parent of pid from /proc/PID/stat, or -1.
int parentOf(int pid, const QString &procRoot = QStringLiteral("/proc"));

// The parent's pid from the text of /proc/PID/stat, or -1 (the name in
// parentheses may hold spaces and parentheses itself).
int parseParent(const QByteArray &statText);

} // namespace openfiles
