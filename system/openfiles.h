#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the other processes of the machine have open, read from /proc once:
// the paths of their open files, working folders and root folders (for
// "something is open in this mount"), and the block devices among their
// open files, by device number, whatever name the node was opened by. This
// process's own holds of devices, and those of the tools it runs, are left
// out.
namespace openfiles
{

struct Opener {
    quint64 rdev = 0; // the block device's number
    int pid = 0;
    bool operator==(const Opener &) const = default;
};

struct Table {
    QStringList paths;     // targets of /proc/*/fd/*, cwd and root other than "/"
    QList<Opener> devices; // block devices open, one entry per process and device
};

Table read(const QString &procRoot = QStringLiteral("/proc"));

// The processes of table that have rdev open.
QList<int> openersOf(const Table &table, quint64 rdev);

// Whether pid still has rdev open (looked at again, for a program that only
// probes the device for a moment).
bool stillOpen(int pid, quint64 rdev, const QString &procRoot = QStringLiteral("/proc"));

// The program's name as the kernel keeps it (/proc/PID/comm); empty when
// the process is gone.
QString commOf(int pid, const QString &procRoot = QStringLiteral("/proc"));

// The parent of pid from /proc/PID/stat, or -1.
int parentOf(int pid, const QString &procRoot = QStringLiteral("/proc"));

// The parent's pid from the text of /proc/PID/stat, or -1 (the name in
// parentheses may hold spaces and parentheses itself).
int parseParent(const QByteArray &statText);

} // namespace openfiles
