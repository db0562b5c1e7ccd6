#include "system/sticks.h"

#include "system/mounttable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <algorithm>

namespace sticks
{

namespace
{

// The sysfs folder of the whole disk that node lies on; empty when unknown.
QString diskFolder(const QString &node, const QString &sysfsBlock, QString *diskName = nullptr)
{
    const devices::DiskPartition dp = devices::splitDevice(node, sysfsBlock);
    if (!dp.fromSysfs)
        return {};
    const QString name = QFileInfo(dp.wholeDisk).fileName();
    const QString real = QFileInfo(sysfsBlock + QLatin1Char('/') + name).canonicalFilePath();
    if (diskName)
        *diskName = name;
    return real;
}

bool sameDevice(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return a == b || (!ca.isEmpty() && ca == cb);
}

} // namespace

Attachment attachment(const QString &node, const QString &sysfsBlock)
{
    const QString folder = diskFolder(node, sysfsBlock);
    if (folder.isEmpty())
        return Attachment::Fixed;
    // Only a loop device has the loop folder (its backing file and flags).
    if (QFileInfo(folder + QStringLiteral("/loop")).isDir())
        return Attachment::Loop;
    // A USB disk's device path runs through its host controller's usbN bus
    // and the hub ports below it.
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &p : parts) {
        if (p.startsWith(QLatin1String("usb")) && p.size() > 3 && p.at(3).isDigit())
            return Attachment::Usb;
    }
    if (readLine(folder + QStringLiteral("/removable")) == QLatin1String("1"))
        return Attachment::Removable;
    return Attachment::Fixed;
}

Disk describe(const QString &node, const QString &sysfsBlock)
{
    QString name;
    const QString folder = diskFolder(node, sysfsBlock, &name);
    if (folder.isEmpty())
        return {};
    Disk d;
    d.node = QStringLiteral("/dev/") + name;
    d.model = readLine(folder + QStringLiteral("/device/model")).simplified();
    d.bytes = readLine(folder + QStringLiteral("/size")).toLongLong() * 512;
    QList<QPair<int, QString>> parts;
    const QStringList entries = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool ok = false;
        const int n =
            readLine(folder + QLatin1Char('/') + e + QStringLiteral("/partition")).toInt(&ok);
        if (ok && n > 0)
            parts.append({n, QStringLiteral("/dev/") + e});
    }
    std::sort(parts.begin(), parts.end());
    for (const auto &p : parts)
        d.partitions.append(p.second);
    return d;
}

qint64 blockBytes(const QString &node, const QString &sysfsBlock)
{
    const QString name = QFileInfo(node).fileName();
    if (name.isEmpty())
        return 0;
    return readLine(sysfsBlock + QLatin1Char('/') + name + QStringLiteral("/size")).toLongLong() *
           512;
}

Extent partitionExtent(const QString &disk, int n, const QString &sysfsBlock)
{
    const Disk d = describe(disk, sysfsBlock);
    for (const QString &p : d.partitions) {
        const QString folder =
            QFileInfo(sysfsBlock + QLatin1Char('/') + QFileInfo(p).fileName()).canonicalFilePath();
        if (readLine(folder + QStringLiteral("/partition")).toInt() != n)
            continue;
        return {readLine(folder + QStringLiteral("/start")).toLongLong(),
                readLine(folder + QStringLiteral("/size")).toLongLong()};
    }
    return {};
}

QList<QPair<QString, QString>> mountsOnDisk(const QString &node, const QString &mountTable,
                                            const QString &sysfsBlock)
{
    QList<QPair<QString, QString>> found;
    const QStringList disks = devices::underlyingDisks(node, sysfsBlock);
    if (disks.isEmpty())
        return found;
    for (const mounttable::Entry &e : mounttable::parse(mountTable)) {
        if (!e.device.startsWith(QLatin1String("/dev/")))
            continue;
        const QStringList under = devices::underlyingDisks(e.device, sysfsBlock);
        if (std::any_of(under.begin(), under.end(),
                        [&](const QString &d) { return disks.contains(d); }))
            found.append({e.device, e.mountPoint});
    }
    return found;
}

QList<QPair<QString, QString>> otherMounts(const QString &node, const QString &mountTable,
                                           const QString &sysfsBlock)
{
    QList<QPair<QString, QString>> found = mountsOnDisk(node, mountTable, sysfsBlock);
    found.removeIf([&](const QPair<QString, QString> &m) { return sameDevice(m.first, node); });
    return found;
}

QString sizeText(qint64 bytes)
{
    const double gb = double(bytes) / 1e9;
    if (gb >= 10)
        return QObject::tr("%1 GB").arg(qRound64(gb));
    if (gb >= 1)
        return QObject::tr("%1 GB").arg(gb, 0, 'f', 1);
    return QObject::tr("%1 MB").arg(qRound64(double(bytes) / 1e6));
}

QString readLine(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

QString modelText(const Disk &disk)
{
    if (!disk.model.isEmpty())
        return disk.model;
    return attachment(disk.node) == Attachment::Loop ? QObject::tr("disk image")
                                                     : QObject::tr("unknown model");
}

} // namespace sticks
