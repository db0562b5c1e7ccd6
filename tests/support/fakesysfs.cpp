#include "support/fakesysfs.h"

#include "system/devices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

bool put(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text + '\n') > 0;
}

QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

} // namespace

FakeSysfs::FakeSysfs() : old_(devices::sysfsBlockPath())
{
    QDir().mkpath(block());
    devices::setSysfsBlockPath(block());
}

FakeSysfs::~FakeSysfs()
{
    devices::setSysfsBlockPath(old_);
}

QString FakeSysfs::makeDisk(const QString &name, Attachment attachment, const QByteArray &size,
                            const QString &model)
{
    QString parent;
    switch (attachment) {
    case Attachment::Loop:
        parent = QStringLiteral("virtual/block");
        break;
    case Attachment::Usb:
        parent = QStringLiteral(
            "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host7/target7:0:0/7:0:0:0/block");
        break;
    case Attachment::Removable:
        parent = QStringLiteral("pci0000:00/0000:00:1f.2/ata3/host2/target2:0:0/2:0:0:0/block");
        break;
    case Attachment::Fixed:
        parent = QStringLiteral("pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block");
        break;
    }
    const QString rel = QStringLiteral("devices/") + parent + QLatin1Char('/') + name;
    const QString folder = dir_.path() + QLatin1Char('/') + rel;
    bool ok =
        QDir().mkpath(folder + QStringLiteral("/device")) &&
        put(folder + QStringLiteral("/size"), size) &&
        put(folder + QStringLiteral("/removable"), attachment == Attachment::Removable ? "1" : "0");
    if (attachment == Attachment::Loop)
        ok = ok && QDir().mkpath(folder + QStringLiteral("/loop"));
    if (!model.isEmpty())
        ok = ok && put(folder + QStringLiteral("/device/model"), model.toUtf8());
    ok = ok && QFile::link(QStringLiteral("../../") + rel, block() + QLatin1Char('/') + name);
    return ok ? folder : QString();
}

bool FakeSysfs::makePartition(const QString &disk, const QString &name, const QByteArray &number,
                              const QByteArray &start, const QByteArray &size)
{
    const QString part = disk + QLatin1Char('/') + name;
    return QDir().mkpath(part) && put(part + QStringLiteral("/partition"), number) &&
           put(part + QStringLiteral("/start"), start) &&
           put(part + QStringLiteral("/size"), size) &&
           QFile::link(QDir(block()).relativeFilePath(part), block() + QLatin1Char('/') + name);
}

bool FakeSysfs::copyFacts(const QString &from, const QString &to)
{
    // The device number, the sequence number and the read-only flag, as the
    // real device has them; holders only as a name each.
    for (const char *file : {"dev", "diskseq", "ro"}) {
        const QString source = from + QLatin1Char('/') + QLatin1String(file);
        if (QFileInfo::exists(source) &&
            !put(to + QLatin1Char('/') + QLatin1String(file), get(source)))
            return false;
    }
    const QStringList holders =
        QDir(from + QStringLiteral("/holders"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &h : holders) {
        if (!QDir().mkpath(to + QStringLiteral("/holders/") + h))
            return false;
    }
    return true;
}

bool FakeSysfs::addDisk(const QString &node, Attachment attachment, const QString &model)
{
    const QString name = QFileInfo(node).fileName();
    const QString real = QStringLiteral("/sys/class/block/") + name;
    if (!QFileInfo(real).isDir())
        return false;
    const QString folder = makeDisk(name, attachment, get(real + QStringLiteral("/size")), model);
    if (folder.isEmpty() || !copyFacts(real, folder))
        return false;
    const QStringList entries = QDir(real).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        const QString from = real + QLatin1Char('/') + e;
        const QByteArray number = get(from + QStringLiteral("/partition"));
        if (!number.isEmpty() &&
            (!makePartition(folder, e, number, get(from + QStringLiteral("/start")),
                            get(from + QStringLiteral("/size"))) ||
             !copyFacts(from, folder + QLatin1Char('/') + e)))
            return false;
    }
    return true;
}

bool FakeSysfs::addNamed(const QString &name, Attachment attachment, const QList<int> &partitions)
{
    const QString folder = makeDisk(name, attachment, "131072", {});
    if (folder.isEmpty())
        return false;
    const QString sep = name.back().isDigit() ? QStringLiteral("p") : QString();
    for (int n : partitions) {
        if (!makePartition(folder, name + sep + QString::number(n), QByteArray::number(n),
                           QByteArray::number(2048 * n), "2048"))
            return false;
    }
    return true;
}
