#include "install/persistpartition.h"

#include "system/command.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QRegularExpression>

#include <algorithm>

namespace persistpartition
{

namespace
{
constexpr qint64 sector = 512;
constexpr qint64 alignSectors = mib / sector;
// Room the boot files keep besides an image: syslinux, the UEFI chain, the
// manifests and the check's margin.
constexpr qint64 reserveBytes = 256 * mib;
constexpr qint64 leastPersistBytes = 256 * mib;
constexpr qint64 suggestedPersistBytes = 4096 * mib;
// FAT32 wants some 32 MiB at the least; a boot partition smaller than this
// holds no live image anyway.
constexpr qint64 leastFatBytes = 64 * mib;

bool isExt(const QString &fsType)
{
    return fsType == QLatin1String("ext4") || fsType == QLatin1String("ext3") ||
           fsType == QLatin1String("ext2");
}
} // namespace

QString label()
{
    return QStringLiteral("persistence");
}

QString confName()
{
    return QStringLiteral("persistence.conf");
}

QByteArray confText()
{
    return QByteArrayLiteral("/ union\n");
}

bool takesPartition(persistence::System s)
{
    return s == persistence::System::LiveBoot || s == persistence::System::Archiso;
}

QString option(persistence::System s)
{
    switch (s) {
    case persistence::System::LiveBoot:
        return QStringLiteral("persistence");
    case persistence::System::Archiso:
        return QStringLiteral("cow_label=persistence");
    default:
        return {};
    }
}

std::optional<prepare::Partition> findOn(const QList<prepare::Partition> &partitions)
{
    std::optional<prepare::Partition> found;
    for (const prepare::Partition &p : partitions) {
        // live-boot and archiso compare the label exactly, as blkid reads it.
        if (!isExt(p.fsType) || p.label != label())
            continue;
        if (found)
            return std::nullopt;
        found = p;
    }
    return found;
}

std::optional<Limits> sizeLimits(qint64 diskBytes, qint64 needed)
{
    const qint64 most = (diskBytes - alignSectors * sector - std::max(needed, qint64(0)) -
                         reserveBytes - leastFatBytes) /
                        mib;
    if (most < leastPersistBytes / mib)
        return std::nullopt;
    Limits l;
    l.least = leastPersistBytes / mib;
    l.most = most;
    l.suggested = std::min(most, suggestedPersistBytes / mib);
    return l;
}

std::optional<Layout> layoutFor(qint64 diskBytes, qint64 persistBytes)
{
    const qint64 sectors = diskBytes / sector;
    const qint64 persist = (persistBytes / sector + alignSectors - 1) / alignSectors * alignSectors;
    // The Linux partition ends on the last whole MiB of the disk.
    const qint64 end = sectors / alignSectors * alignSectors;
    Layout l;
    l.fatStart = alignSectors;
    l.persistSectors = persist;
    l.persistStart = end - persist;
    l.fatSectors = l.persistStart - l.fatStart;
    if (persist <= 0 || l.fatSectors * sector < leastFatBytes)
        return std::nullopt;
    return l;
}

QString layoutScript(qint64 diskBytes, qint64 persistBytes)
{
    const std::optional<Layout> l = layoutFor(diskBytes, persistBytes);
    if (!l)
        return {};
    return QStringLiteral("label: dos\n"
                          "start=%1, size=%2, type=c\n"
                          "start=%3, size=%4, type=83\n")
        .arg(l->fatStart)
        .arg(l->fatSectors)
        .arg(l->persistStart)
        .arg(l->persistSectors);
}

prepare::Step mkfsStep(const QString &partition, const QString &mkfsExt4, const QString &confDir)
{
    return {
        QObject::tr("Making the file system for the live system's changes on %1").arg(partition),
        mkfsExt4,
        {QStringLiteral("-F"), QStringLiteral("-q"), QStringLiteral("-L"), label(),
         QStringLiteral("-d"), confDir, partition},
        {}};
}

Outcome addConfIfMissing(const QString &partition, const QString &debugfs, const QString &scratch)
{
    const QString step = QObject::tr("Writing %1 onto %2").arg(confName(), partition);
    // debugfs lists the top folder in its parseable form:
    // /inode/mode/uid/gid/name/size/ a line.
    CommandResult listed;
    if (Outcome o = prepare::runStep(
            {step, debugfs, {QStringLiteral("-R"), QStringLiteral("ls -p /"), partition}, {}},
            nullptr, &listed);
        !o)
        return o;
    const QStringList lines = QString::fromLocal8Bit(listed.out).split(u'\n');
    const bool present = std::any_of(lines.cbegin(), lines.cend(), [](const QString &l) {
        return l.section(u'/', 5, 5) == confName();
    });
    if (present)
        return Outcome::success();
    const QString source = QDir(scratch).filePath(QStringLiteral("ozkpersistence.conf"));
    static const QRegularExpression oneWord(QStringLiteral("^[^\\s\"'\\\\]+$"));
    if (!oneWord.match(source).hasMatch())
        return Outcome::failure(step, QObject::tr("The scratch folder %1 has a name debugfs "
                                                  "cannot be given.")
                                          .arg(scratch));
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(confText()) < 0 ||
        !f.flush())
        return Outcome::failure(step, f.errorString());
    f.close();
    // The source is a path of Ostrakin's own scratch folder, without blanks,
    // so that debugfs reads it as one word.
    const Outcome o =
        prepare::runStep({step,
                          debugfs,
                          {QStringLiteral("-w"), QStringLiteral("-R"),
                           QStringLiteral("write %1 %2").arg(source, confName()), partition},
                          {}},
                         nullptr);
    QFile::remove(source);
    return o;
}

} // namespace persistpartition
