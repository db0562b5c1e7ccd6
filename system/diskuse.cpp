#include "system/diskuse.h"

#include "system/command.h"
#include "system/mounttable.h"
#include "system/sticks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace diskuse
{

namespace
{

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString devnoText(dev_t d)
{
    return QStringLiteral("%1:%2").arg(major(d)).arg(minor(d));
}

QString devnoOfFile(const QString &path, bool device)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    if (device)
        return S_ISBLK(st.st_mode) ? devnoText(st.st_rdev) : QString();
    return devnoText(st.st_dev);
}

// The sysfs folder of node, a link such as /dev/disk/by-id/… followed first.
QString sysfsFolder(const QString &node, const QString &sysfsBlock)
{
    const QString real = QFileInfo(node).canonicalFilePath();
    const QString name = QFileInfo(real.isEmpty() ? node : real).fileName();
    return QFileInfo(sysfsBlock + QLatin1Char('/') + name).canonicalFilePath();
}

// The device number of a block device node: what sysfs gives, else its inode.
QString devnoOf(const QString &node, const QString &sysfsBlock)
{
    const QString fromSysfs =
        readText(sysfsFolder(node, sysfsBlock) + QStringLiteral("/dev")).trimmed();
    return fromSysfs.isEmpty() ? devnoOfFile(node, true) : fromSysfs;
}

// The block device name (sdb1) of a device number, through /sys/dev/block.
QString nameOfDevno(const QString &devno, const QString &sysfsBlock)
{
    if (devno.isEmpty() || devno.startsWith(QLatin1String("0:")))
        return {};
    const QString real =
        QFileInfo(sysfsBlock + QStringLiteral("/../../dev/block/") + devno).canonicalFilePath();
    return real.isEmpty() ? QString() : QFileInfo(real).fileName();
}

bool matches(const MountInfo &m, const QString &node, const QString &devno)
{
    if (!devno.isEmpty() && m.devno == devno)
        return true;
    if (!m.source.startsWith(QLatin1String("/dev/")))
        return false;
    const QString a = QFileInfo(m.source).canonicalFilePath();
    const QString b = QFileInfo(node).canonicalFilePath();
    return m.source == node || (!a.isEmpty() && a == b) ||
           (!devno.isEmpty() && devnoOfFile(m.source, true) == devno);
}

QStringList holdersOf(const QString &node, const QString &sysfsBlock)
{
    return QDir(sysfsFolder(node, sysfsBlock) + QStringLiteral("/holders"))
        .entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
}

QStringList diskAndPartitions(const QString &node, const QString &sysfsBlock)
{
    const sticks::Disk d = sticks::describe(node, sysfsBlock);
    if (d.node.isEmpty())
        return {node};
    return QStringList{d.node} + d.partitions;
}

quint64 rdevOf(const QString &devno)
{
    const qsizetype colon = devno.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return 0;
    bool a = false, b = false;
    const unsigned maj = devno.left(colon).toUInt(&a);
    const unsigned min = devno.mid(colon + 1).toUInt(&b);
    return a && b ? quint64(makedev(maj, min)) : 0;
}

bool mountedThroughFuse(const Mounts &mounts, const QString &node, const QString &devno)
{
    for (const QList<MountInfo> *list : {&mounts.here, &mounts.elsewhere}) {
        for (const MountInfo &m : *list) {
            if (m.fsType.startsWith(QLatin1String("fuse")) && matches(m, node, devno))
                return true;
        }
    }
    return false;
}

} // namespace

QStringList nodesOfDisk(const QString &node, const QString &sysfsBlock)
{
    return diskAndPartitions(node, sysfsBlock);
}

QList<MountInfo> parseMountinfo(const QString &text)
{
    QList<MountInfo> found;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const qsizetype dash = f.indexOf(QStringLiteral("-"), 6);
        if (f.size() < 7 || dash < 0 || dash + 1 >= f.size())
            continue;
        MountInfo m;
        m.devno = f.at(2);
        m.mountPoint = mounttable::decodeField(f.at(4));
        m.fsType = f.value(dash + 1);
        m.source = mounttable::decodeField(f.value(dash + 2));
        found.append(m);
    }
    return found;
}

QStringList parseSwaps(const QString &text)
{
    QStringList found;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("Filename")))
            continue;
        const QStringList f =
            line.split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts);
        if (!f.isEmpty())
            found.append(mounttable::decodeField(f.first()));
    }
    return found;
}

QString describe(const Use &use)
{
    switch (use.kind) {
    case Kind::MountedHere:
        return QObject::tr("%1 is mounted at %2.").arg(use.node, use.detail);
    case Kind::MountedElsewhere:
        return QObject::tr("%1 is mounted at %2 in another mount namespace (by another program "
                           "or container).")
            .arg(use.node, use.detail);
    case Kind::Swap:
        return QObject::tr("%1 is in use as swap.").arg(use.node);
    case Kind::Holder:
        return QObject::tr("%1 carries the device %2 (device-mapper, LVM or RAID).")
            .arg(use.node, use.detail);
    case Kind::Open:
        return QObject::tr("%1 is open in the program %2 (pid %3).")
            .arg(use.node, use.detail.isEmpty() ? QObject::tr("(gone)") : use.detail)
            .arg(use.pid);
    case Kind::Exclusive:
        return QObject::tr("%1 is held open exclusively by another program.").arg(use.node);
    }
    return {};
}

QString describe(const QList<Use> &uses)
{
    QStringList lines;
    for (const Use &u : uses)
        lines.append(describe(u));
    return lines.join(QLatin1Char('\n'));
}

Mounts readMounts(const Roots &roots, const QList<int> &namespaces)
{
    Mounts m;
    m.here = parseMountinfo(readText(roots.proc + QStringLiteral("/self/mountinfo")));
    QSet<QPair<QString, QString>> known;
    for (const MountInfo &i : std::as_const(m.here))
        known.insert({i.devno, i.mountPoint});
    for (const int pid : namespaces) {
        const QString path = roots.proc + QStringLiteral("/%1/mountinfo").arg(pid);
        for (const MountInfo &i : parseMountinfo(readText(path))) {
            const QPair<QString, QString> key{i.devno, i.mountPoint};
            if (known.contains(key))
                continue;
            known.insert(key);
            m.elsewhere.append(i);
        }
    }
    return m;
}

QStringList busyMountPoints(const QStringList &mountPoints, const Snapshot &snap)
{
    QStringList busy;
    for (const QString &mp : mountPoints) {
        const bool used =
            std::any_of(snap.mounts.here.begin(), snap.mounts.here.end(), [&](const MountInfo &m) {
                return m.mountPoint == mp && snap.open.fileSystems.contains(rdevOf(m.devno));
            });
        if (used)
            busy.append(mp);
    }
    return busy;
}

bool heldExclusively(const QString &node)
{
    // Another program that only probes (as this one does) holds the node for
    // a moment; what keeps it for longer than a few tries is in use.
    for (int attempt = 0;; ++attempt) {
        const int fd =
            ::open(QFile::encodeName(node).constData(), O_RDONLY | O_EXCL | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            return false;
        }
        if (errno != EBUSY)
            return false;
        if (attempt == 4)
            return true;
        ::usleep(20000);
    }
}

Snapshot snapshot(const Roots &roots)
{
    Snapshot s;
    s.open = openfiles::read(roots.proc);
    s.mounts = readMounts(roots, s.open.namespaces);
    s.swaps = parseSwaps(readText(roots.proc + QStringLiteral("/swaps")));
    return s;
}

QList<Use> openElsewhere(const QStringList &nodes, const Snapshot &snap, const Roots &roots)
{
    QList<Use> uses;
    for (const QString &node : nodes) {
        const QString devno = devnoOf(node, roots.sysfsBlock);
        const quint64 rdev = rdevOf(devno);
        if (rdev == 0 || mountedThroughFuse(snap.mounts, node, devno))
            continue;
        for (const int pid : openfiles::openersOf(snap.open, rdev)) {
            // udev and other probers open a device for an instant; what
            // keeps it open for longer than a few looks is in use.
            bool held = true;
            for (int attempt = 0; held && attempt < 10; ++attempt) {
                ::usleep(20000);
                held = openfiles::stillOpen(pid, rdev, roots.proc);
            }
            if (held)
                uses.append({node, Kind::Open, openfiles::commOf(pid, roots.proc), pid});
        }
    }
    return uses;
}

QList<Use> usesOf(const QStringList &nodes, const Roots &roots)
{
    return usesOf(nodes, snapshot(roots), roots);
}

QList<Use> usesOf(const QStringList &nodes, const Snapshot &snap, const Roots &roots)
{
    QList<Use> uses;
    const Mounts &mounts = snap.mounts;
    const QStringList &swaps = snap.swaps;
    QSet<QString> used;
    for (const QString &node : nodes) {
        const QString devno = devnoOf(node, roots.sysfsBlock);
        const qsizetype before = uses.size();
        QSet<QString> points;
        for (const MountInfo &m : mounts.here) {
            if (matches(m, node, devno)) {
                uses.append({node, Kind::MountedHere, m.mountPoint});
                points.insert(m.mountPoint);
            }
        }
        for (const MountInfo &m : mounts.elsewhere) {
            // The same mount seen again through a namespace that shares it.
            if (matches(m, node, devno) && !points.contains(m.mountPoint))
                uses.append({node, Kind::MountedElsewhere, m.mountPoint});
        }
        for (const QString &s : swaps) {
            if (s == node || (!devno.isEmpty() && devnoOfFile(s, true) == devno))
                uses.append({node, Kind::Swap, {}});
        }
        for (const QString &h : holdersOf(node, roots.sysfsBlock))
            uses.append({node, Kind::Holder, QStringLiteral("/dev/") + h});
        uses.append(openElsewhere({node}, snap, roots));
        if (uses.size() > before)
            used.insert(node);
    }
    // A mounted partition holds its disk too: a disk is tried only when no
    // node is in use.
    for (const QString &node : nodes) {
        if (used.contains(node))
            continue;
        const bool whole = !devices::splitDevice(node, roots.sysfsBlock).partitionNumber;
        if (whole && nodes.size() > 1 && !used.isEmpty())
            continue;
        if (heldExclusively(node)) {
            uses.append({node, Kind::Exclusive, {}});
            used.insert(node);
        }
    }
    return uses;
}

QList<Use> usesOfDisk(const QString &disk, const Snapshot &snap, const Roots &roots)
{
    // Partitions first, so the disk's exclusive open is tried after them.
    QStringList nodes = diskAndPartitions(disk, roots.sysfsBlock);
    if (nodes.size() > 1)
        nodes.move(0, nodes.size() - 1);
    return usesOf(nodes, snap, roots);
}

QList<Use> usesOfDisk(const QString &disk, const Roots &roots)
{
    return usesOfDisk(disk, snapshot(roots), roots);
}

bool readOnly(const QString &node, const QString &sysfsBlock)
{
    for (const QString &n : diskAndPartitions(node, sysfsBlock)) {
        if (readText(sysfsFolder(n, sysfsBlock) + QStringLiteral("/ro")).trimmed() ==
            QLatin1String("1"))
            return true;
    }
    return false;
}

bool hasHolders(const QString &node, const QString &sysfsBlock)
{
    for (const QString &n : diskAndPartitions(node, sysfsBlock)) {
        if (!holdersOf(n, sysfsBlock).isEmpty())
            return true;
    }
    return false;
}

namespace
{

// Every device of the btrfs file system that device (sdb1) belongs to.
QStringList btrfsDevices(const QString &device, const QString &sysfsBlock)
{
    const QString base = sysfsBlock + QStringLiteral("/../../fs/btrfs");
    for (const QString &fs : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QStringList devs =
            QDir(base + QLatin1Char('/') + fs + QStringLiteral("/devices"))
                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        if (devs.contains(device))
            return devs;
    }
    return {};
}

// The vdevs of a ZFS pool as zpool names them, where zpool is installed.
QStringList zfsDevices(const QString &pool)
{
    QString zpool = QStandardPaths::findExecutable(QStringLiteral("zpool"));
    if (zpool.isEmpty())
        zpool = QStandardPaths::findExecutable(
            QStringLiteral("zpool"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (zpool.isEmpty())
        return {};
    const CommandResult r =
        runCommand(zpool, {QStringLiteral("list"), QStringLiteral("-v"), QStringLiteral("-H"),
                           QStringLiteral("-P"), QStringLiteral("-L"), pool});
    QStringList devs;
    for (const QString &w : QString::fromUtf8(r.out).split(
             QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (w.startsWith(QLatin1String("/dev/")))
            devs.append(QFileInfo(w).fileName());
    }
    return devs;
}

} // namespace

QStringList systemDisks(const Roots &roots)
{
    QSet<QString> disks;
    const auto add = [&](const QString &device) {
        if (device.isEmpty())
            return;
        for (const QString &d :
             devices::underlyingDisks(QStringLiteral("/dev/") + device, roots.sysfsBlock))
            disks.insert(d);
    };
    const QList<MountInfo> here =
        parseMountinfo(readText(roots.proc + QStringLiteral("/self/mountinfo")));
    for (const MountInfo &m : here) {
        if (!devices::isSystemMountPoint(m.mountPoint))
            continue;
        if (m.fsType == QLatin1String("zfs")) {
            for (const QString &d : zfsDevices(m.source.section(QLatin1Char('/'), 0, 0)))
                add(d);
            continue;
        }
        QString device = nameOfDevno(m.devno, roots.sysfsBlock);
        if (device.isEmpty() && m.source.startsWith(QLatin1String("/dev/")))
            device = nameOfDevno(devnoOfFile(m.source, true), roots.sysfsBlock);
        if (device.isEmpty() && m.source.startsWith(QLatin1String("/dev/"))) {
            const QString real = QFileInfo(m.source).canonicalFilePath();
            device = QFileInfo(real.isEmpty() ? m.source : real).fileName();
        }
        add(device);
        if (m.fsType == QLatin1String("btrfs")) {
            for (const QString &d : btrfsDevices(device, roots.sysfsBlock))
                add(d);
        }
    }
    for (const QString &s : parseSwaps(readText(roots.proc + QStringLiteral("/swaps")))) {
        if (const QString devno = devnoOfFile(s, true); !devno.isEmpty())
            add(nameOfDevno(devno, roots.sysfsBlock));
        else if (s.startsWith(QLatin1String("/dev/")))
            add(QFileInfo(s).fileName());
        else // a swap file: the disk it is stored on
            add(nameOfDevno(devnoOfFile(s, false), roots.sysfsBlock));
    }
    QStringList list(disks.begin(), disks.end());
    list.sort();
    return list;
}

bool onSystemDisk(const QString &node, const Roots &roots)
{
    if (devices::onSystemDisk(node, mounttable::read(), roots.sysfsBlock))
        return true;
    const QStringList system = systemDisks(roots);
    const QStringList under = devices::underlyingDisks(node, roots.sysfsBlock);
    return std::any_of(under.begin(), under.end(),
                       [&](const QString &d) { return system.contains(d); });
}

} // namespace diskuse
