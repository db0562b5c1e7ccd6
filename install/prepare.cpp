#include "install/prepare.h"

#include "system/command.h"
#include "system/devices.h"
#include "system/diskuse.h"
#include "system/mounttable.h"
#include "system/volumeinfo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace prepare
{

namespace
{

QString &mountBaseSetting()
{
    static QString path = QStringLiteral("/run/ostrakin");
    return path;
}

} // namespace

Outcome runStep(const Step &s, const std::atomic<bool> *cancel, CommandResult *out)
{
    if (s.program.isEmpty())
        return Outcome::failure(s.what, QObject::tr("The command it needs is missing."));
    RunOptions opts;
    opts.timeoutMs = 5 * 60 * 1000;
    opts.cancel = cancel;
    opts.input = s.input;
    const CommandResult r = runCommand(s.program, s.args, opts);
    if (out)
        *out = r;
    if (!r.succeeded())
        return Outcome::failure(
            s.what, QStringLiteral("%1 %2").arg(QFileInfo(s.program).fileName(), r.describe()));
    return Outcome::success();
}

Facts gather(const QString &disk, const locate::VolumeTool &volumeTool, const QString &mountTable)
{
    Facts f;
    f.identity = diskidentity::read(disk, devices::sysfsBlockPath(),
                                    volumeTool.isBlkid && !volumeTool.path.isEmpty()
                                        ? volumeTool.path
                                        : QStringLiteral("blkid"));
    f.disk = sticks::describe(disk);
    QStringList nodes = f.disk.partitions;
    const QString wholeType = volumeinfo::fsType(volumeTool, f.disk.node);
    // A whole-disk file system (no table) counts as the disk's one partition.
    if (nodes.isEmpty() || (!wholeType.isEmpty() && wholeType != QLatin1String("PTTYPE")))
        nodes.prepend(f.disk.node);
    for (const QString &n : nodes) {
        Partition p;
        p.node = n;
        p.fsType = n == f.disk.node ? wholeType : volumeinfo::fsType(volumeTool, n);
        p.label = p.fsType.isEmpty() ? QString() : volumeinfo::label(volumeTool, n);
        p.mountPoint = mounttable::mountPointOf(mountTable, n);
        if (n == f.disk.node && p.fsType.isEmpty() && p.mountPoint.isEmpty())
            continue;
        f.partitions.append(p);
    }
    return f;
}

bool mayOffer(const QString &disk, const QString &mountTable, const diskuse::Snapshot &snap)
{
    if (devices::onSystemDisk(disk, mountTable) || diskuse::onSystemDisk(disk) ||
        diskuse::readOnly(disk) || diskuse::hasHolders(disk))
        return false;
    // Mounted here is what preparing unmounts; a mount here may show again
    // in namespaces that share it, and goes with it.
    const QList<diskuse::Use> uses = diskuse::usesOfDisk(disk, snap);
    QStringList here;
    for (const diskuse::Use &u : uses) {
        if (u.kind == diskuse::Kind::MountedHere)
            here.append(u.node);
    }
    for (const diskuse::Use &u : uses) {
        if (u.kind != diskuse::Kind::MountedHere &&
            !(u.kind == diskuse::Kind::MountedElsewhere && here.contains(u.node)))
            return false;
    }
    QStringList points;
    for (const auto &m : sticks::mountsOnDisk(disk, mountTable))
        points.append(m.second);
    return points.isEmpty() || diskuse::busyMountPoints(points, snap).isEmpty();
}

QString entryText(const sticks::Disk &disk)
{
    const QString model = sticks::modelText(disk);
    return QObject::tr("Prepare %1 (%2, %3)...")
        .arg(disk.node, model, sticks::sizeText(disk.bytes));
}

QString refusal(const Facts &facts)
{
    if (facts.disk.node.isEmpty())
        return QObject::tr("The disk is no longer there.");
    if (facts.disk.bytes > mbrLimitBytes)
        return QObject::tr("%1 holds %2, which is too big for an MBR partition table (at most "
                           "2 TiB). Ostrakin prepares only disks up to that size.")
            .arg(facts.disk.node, sticks::sizeText(facts.disk.bytes));
    if (facts.disk.bytes < (qint64(34) << 20))
        return QObject::tr("%1 holds only %2, too little for a FAT32 file system.")
            .arg(facts.disk.node, sticks::sizeText(facts.disk.bytes));
    return {};
}

bool validFatLabel(const QString &label)
{
    if (label.isEmpty() || label.size() > 11 || label.trimmed().isEmpty())
        return false;
    static const QString forbidden = QStringLiteral("\"*+,./:;<=>?[\\]|");
    for (const QChar c : label) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || forbidden.contains(c) || c.isLower())
            return false;
    }
    return true;
}

QString labelFor(const std::optional<QString> &imageLabel)
{
    if (imageLabel && validFatLabel(*imageLabel))
        return *imageLabel;
    return QStringLiteral("OSTRAKIN");
}

QString sfdiskScript()
{
    return QStringLiteral("label: dos\nstart=2048, type=c\n");
}

QList<Step> unmountSteps(const Facts &facts, const Tools &tools)
{
    QList<Partition> mounted;
    for (const Partition &p : facts.partitions) {
        if (!p.mountPoint.isEmpty())
            mounted.append(p);
    }
    // A mount inside another goes first.
    std::stable_sort(mounted.begin(), mounted.end(), [](const Partition &a, const Partition &b) {
        return a.mountPoint.size() > b.mountPoint.size();
    });
    QList<Step> steps;
    for (const Partition &p : mounted)
        steps.append({QObject::tr("Unmounting %1 from %2").arg(p.node, p.mountPoint),
                      tools.umount,
                      {p.mountPoint},
                      {}});
    return steps;
}

Step tableStep(const QString &disk, const Tools &tools, const QString &script)
{
    return {QObject::tr("Writing a new partition table to %1").arg(disk),
            tools.sfdisk,
            {QStringLiteral("--no-reread"), QStringLiteral("--no-tell-kernel"),
             QStringLiteral("--wipe"), QStringLiteral("always"),
             QStringLiteral("--wipe-partitions"), QStringLiteral("always"), disk},
            script.toLatin1()};
}

Step mkfsStep(const QString &partition, const QString &label, const Tools &tools)
{
    return {QObject::tr("Making a FAT32 file system on %1").arg(partition),
            tools.mkfsVfat,
            {QStringLiteral("-F"), QStringLiteral("32"), QStringLiteral("-n"), label, partition},
            {}};
}

Step mountStep(const QString &partition, const QString &folder, const Tools &tools)
{
    return {QObject::tr("Mounting %1 at %2").arg(partition, folder),
            tools.mount,
            {QStringLiteral("-t"), QStringLiteral("vfat"), partition, folder},
            {}};
}

QString mountBase()
{
    return mountBaseSetting();
}

void setMountBase(const QString &path)
{
    mountBaseSetting() = path;
}

} // namespace prepare
