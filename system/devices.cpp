#include "system/devices.h"

#include "system/mounttable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace devices
{

namespace
{

QString &sysfsSetting()
{
    static QString path = QStringLiteral("/sys/class/block");
    return path;
}

QString resolvedNode(const QString &node)
{
    const QFileInfo fi(node);
    if (fi.exists()) {
        const QString canonical = fi.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    return node;
}

// For names sysfs does not know: sdb3, hdc1, vda2 end in the partition
// number; nvme0n1p2, mmcblk0p1, loop0p1 put a "p" between disk and number.
DiskPartition fromName(const QString &node)
{
    const QFileInfo fi(node);
    const QString name = fi.fileName();
    const QString dir = fi.path();
    static const QRegularExpression lettered(QStringLiteral("^((?:s|h|v|xv)d[a-z]+)([0-9]+)$"));
    static const QRegularExpression numbered(QStringLiteral("^(.*[0-9])p([0-9]+)$"));
    for (const QRegularExpression *re : {&lettered, &numbered}) {
        const QRegularExpressionMatch m = re->match(name);
        if (m.hasMatch())
            return {dir + QLatin1Char('/') + m.captured(1), m.captured(2).toInt(), false};
    }
    return {node, 0, false};
}

} // namespace

QString sysfsBlockPath()
{
    return sysfsSetting();
}

void setSysfsBlockPath(const QString &path)
{
    sysfsSetting() = path;
}

DiskPartition splitDevice(const QString &node, const QString &sysfsBlock)
{
    const QString resolved = resolvedNode(node);
    const QFileInfo fi(resolved);
    const QString name = fi.fileName();
    if (name.isEmpty())
        return {node, 0, false};

    const QFileInfo entry(sysfsBlock + QLatin1Char('/') + name);
    const QString real = entry.canonicalFilePath();
    if (real.isEmpty() || !QFileInfo(real).isDir())
        return fromName(resolved);

    QFile partition(real + QStringLiteral("/partition"));
    if (partition.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const int number = QString::fromLatin1(partition.readAll()).trimmed().toInt(&ok);
        if (ok && number > 0) {
            // A partition's sysfs folder sits inside its disk's folder.
            const QString parent = QFileInfo(real).dir().dirName();
            return {fi.path() + QLatin1Char('/') + parent, number, true};
        }
    }
    return {resolved, 0, true};
}

int diskIndexFromName(const QString &wholeDiskName)
{
    static const QRegularExpression lettered(QStringLiteral("^(?:s|h|v|xv)d([a-z]+)$"));
    static const QRegularExpression nvme(QStringLiteral("^nvme([0-9]+)n[0-9]+$"));
    static const QRegularExpression numbered(QStringLiteral("^[a-z]+([0-9]+)$"));
    QRegularExpressionMatch m = lettered.match(wholeDiskName);
    if (m.hasMatch()) {
        // sda … sdz, then sdaa … sdaz, sdba, …: letters count from a = 1, less one.
        int index = 0;
        for (const QChar c : m.captured(1)) {
            index = index * 26 + (c.unicode() - 'a' + 1);
            if (index > 1000000)
                return -1;
        }
        return index - 1;
    }
    m = nvme.match(wholeDiskName);
    if (!m.hasMatch())
        m = numbered.match(wholeDiskName);
    if (m.hasMatch()) {
        bool ok = false;
        const int n = m.captured(1).toInt(&ok);
        return ok ? n : -1;
    }
    return -1;
}

QStringList underlyingDisks(const QString &node, const QString &sysfsBlock)
{
    QStringList result;
    QSet<QString> seen;
    QStringList todo{node};
    while (!todo.isEmpty() && seen.size() < 256) {
        const QString current = todo.takeFirst();
        const DiskPartition dp = splitDevice(current, sysfsBlock);
        const QString disk = QFileInfo(dp.wholeDisk).fileName();
        if (disk.isEmpty() || seen.contains(disk))
            continue;
        seen.insert(disk);
        const QDir slaves(sysfsBlock + QLatin1Char('/') + disk + QStringLiteral("/slaves"));
        const QStringList members =
            slaves.exists() ? slaves.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)
                            : QStringList{};
        if (members.isEmpty()) {
            result << disk;
            continue;
        }
        for (const QString &member : members)
            todo << QStringLiteral("/dev/") + member;
    }
    return result;
}

namespace
{

// The block device a mounted folder lives on, by its device number, for
// tables that name the root as /dev/root or the like.
QString deviceOfFolder(const QString &folder, const QString &sysfsBlock)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return {};
    const QString link = QStringLiteral("%1/../../dev/block/%2:%3")
                             .arg(sysfsBlock)
                             .arg(major(st.st_dev))
                             .arg(minor(st.st_dev));
    const QString real = QFileInfo(link).canonicalFilePath();
    if (real.isEmpty())
        return {};
    return QStringLiteral("/dev/") + QFileInfo(real).fileName();
}

} // namespace

bool isSystemMountPoint(const QString &mp)
{
    static const QStringList exact{
        QStringLiteral("/"),    QStringLiteral("/boot"), QStringLiteral("/efi"),
        QStringLiteral("/usr"), QStringLiteral("/var"),  QStringLiteral("/home"),
        QStringLiteral("/opt"), QStringLiteral("/srv"),  QStringLiteral("/root")};
    static const QStringList below{QStringLiteral("/boot/"), QStringLiteral("/usr/"),
                                   QStringLiteral("/var/")};
    return exact.contains(mp) || std::any_of(below.begin(), below.end(),
                                             [&](const QString &b) { return mp.startsWith(b); });
}

bool onSystemDisk(const QString &node, const QString &mountTable, const QString &sysfsBlock)
{
    const QStringList targetDisks = underlyingDisks(node, sysfsBlock);
    if (targetDisks.isEmpty())
        return false;

    QSet<QString> systemDisks;
    const QList<mounttable::Entry> entries = mounttable::parse(mountTable);
    for (const mounttable::Entry &e : entries) {
        if (!isSystemMountPoint(e.mountPoint))
            continue;
        QStringList disks;
        if (e.device.startsWith(QLatin1Char('/')))
            disks = underlyingDisks(e.device, sysfsBlock);
        // /dev/root, a btrfs subvolume or the like: ask the folder itself.
        if (!splitDevice(e.device, sysfsBlock).fromSysfs) {
            const QString dev = deviceOfFolder(e.mountPoint, sysfsBlock);
            if (!dev.isEmpty())
                disks += underlyingDisks(dev, sysfsBlock);
        }
        for (const QString &d : disks)
            systemDisks.insert(d);
    }
    for (const QString &d : targetDisks) {
        if (systemDisks.contains(d))
            return true;
    }
    return false;
}

} // namespace devices
