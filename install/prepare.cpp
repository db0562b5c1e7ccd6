#include "install/prepare.h"

#include "system/command.h"
#include "system/devices.h"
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

QString orEmpty(const QString &v)
{
    return v == QLatin1String("None") ? QString() : v;
}

Outcome runStep(const Step &s, const std::atomic<bool> *cancel, CommandResult *out = nullptr)
{
    if (s.program.isEmpty() || s.program == QLatin1String("ERROR"))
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

} // namespace

Facts gather(const QString &disk, const locate::VolumeTool &volumeTool, const QString &mountTable)
{
    Facts f;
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
        p.label = p.fsType.isEmpty() ? QString() : orEmpty(volumeinfo::label(volumeTool, n));
        const QString mp = mounttable::mountPointOf(mountTable, n);
        p.mountPoint = mp == QLatin1String("NOT MOUNTED") ? QString() : mp;
        if (n == f.disk.node && p.fsType.isEmpty() && p.mountPoint.isEmpty())
            continue;
        f.partitions.append(p);
    }
    return f;
}

bool mayOffer(const QString &disk, const QString &mountTable)
{
    if (devices::onSystemDisk(disk, mountTable))
        return false;
    QStringList points;
    for (const auto &m : sticks::mountsOnDisk(disk, mountTable))
        points.append(m.second);
    return points.isEmpty() || sticks::busyMountPoints(points, sticks::openPaths()).isEmpty();
}

QString entryText(const sticks::Disk &disk)
{
    QString model = disk.model;
    if (model.isEmpty())
        model = sticks::attachment(disk.node) == sticks::Attachment::Loop
                    ? QObject::tr("disk image")
                    : QObject::tr("unknown model");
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

Step tableStep(const QString &disk, const Tools &tools)
{
    return {QObject::tr("Writing a new partition table to %1").arg(disk),
            tools.sfdisk,
            {QStringLiteral("--wipe"), QStringLiteral("always"),
             QStringLiteral("--wipe-partitions"), QStringLiteral("always"), disk},
            sfdiskScript().toLatin1()};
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

namespace
{

QString halfPrepared(const QString &disk)
{
    return QObject::tr("%1 is now half-prepared: its old partition table and everything on it "
                       "are gone, and it holds no usable FAT32 file system yet. Choose it again "
                       "to prepare it once more.")
        .arg(disk);
}

// The kernel reads a new table of a disk whose partitions are not in use by
// itself; a loop device attached without partition scanning needs partx.
Outcome rereadTable(const QString &disk, const Tools &tools, const std::atomic<bool> *cancel)
{
    // The one partition from sector 2048 to the end, as sfdisk wrote it; an
    // old partition 1 may start there too, with another size.
    const auto fresh = [&] {
        const sticks::Disk d = sticks::describe(disk);
        const sticks::Extent e = sticks::partitionExtent(disk, 1);
        return d.partitions.size() == 1 && e.start == 2048 && e.sectors == d.bytes / 512 - 2048;
    };
    if (fresh())
        return Outcome::success();
    const QString step = QObject::tr("Reading the new partition table of %1").arg(disk);
    CommandResult ignored;
    runStep({step, tools.partx, {QStringLiteral("-d"), disk}, {}}, cancel, &ignored);
    if (Outcome o = runStep({step, tools.partx, {QStringLiteral("-a"), disk}, {}}, cancel); !o)
        return o;
    QDeadlineTimer deadline(10000);
    while (!fresh() && !deadline.hasExpired())
        QThread::msleep(100);
    if (!fresh())
        return Outcome::failure(
            step, QObject::tr("The system still shows the old partitions of %1.").arg(disk));
    return Outcome::success();
}

} // namespace

Result run(const Facts &facts, const Tools &tools, const QString &label,
           const std::atomic<bool> *cancel)
{
    Result r;
    const QString disk = facts.disk.node;
    if (const QString why = refusal(facts); !why.isEmpty()) {
        r.outcome = Outcome::failure(QObject::tr("Preparing %1").arg(disk), why);
        return r;
    }
    for (const Step &s : unmountSteps(facts, tools)) {
        if (Outcome o = runStep(s, cancel); !o) {
            QString node = s.args.value(0);
            for (const Partition &p : facts.partitions) {
                if (p.mountPoint == s.args.value(0))
                    node = p.node;
            }
            r.outcome = Outcome::failure(
                o.step, QObject::tr("%1\n%2 is in use and would not unmount. Nothing was erased; "
                                    "the partitions unmounted before it stay unmounted.")
                            .arg(o.reason, node));
            return r;
        }
    }
    if (Outcome o = runStep(tableStep(disk, tools), cancel); !o) {
        r.outcome = Outcome::failure(
            o.step,
            o.reason + QLatin1Char('\n') +
                QObject::tr("%1 may be half-prepared: nothing was unmounted back, and sfdisk may "
                            "have changed its partition table before it stopped.")
                    .arg(disk));
        return r;
    }
    const auto half = [&](const Outcome &o) {
        r.outcome = Outcome::failure(o.step, o.reason + QLatin1Char('\n') + halfPrepared(disk));
        return r;
    };
    if (Outcome o = rereadTable(disk, tools, cancel); !o)
        return half(o);
    r.partition = sticks::describe(disk).partitions.value(0);
    if (Outcome o = runStep(mkfsStep(r.partition, label, tools), cancel); !o)
        return half(o);

    const QString base = mountBase();
    const QString mkdirStep = QObject::tr("Making a mount folder in %1").arg(base);
    QDir().mkpath(base);
    ::chmod(QFile::encodeName(base).constData(), 0700);
    QByteArray templ = QFile::encodeName(base + QStringLiteral("/stick-XXXXXX"));
    if (!::mkdtemp(templ.data())) {
        r.outcome = Outcome::failure(
            mkdirStep, QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('\n') +
                           QObject::tr("%1 holds a new, empty FAT32 file system, not mounted.")
                               .arg(r.partition));
        return r;
    }
    const QString folder = QFile::decodeName(templ);
    if (Outcome o = runStep(mountStep(r.partition, folder, tools), cancel); !o) {
        QDir().rmdir(folder);
        r.outcome = Outcome::failure(
            o.step, o.reason + QLatin1Char('\n') +
                        QObject::tr("%1 holds a new, empty FAT32 file system, not mounted.")
                            .arg(r.partition));
        return r;
    }
    r.mountPoint = folder;
    return r;
}

Outcome release(const QString &mountPoint, const QString &umount)
{
    if (mountPoint.isEmpty())
        return Outcome::success();
    if (Outcome o = runStep(
            {QObject::tr("Unmounting %1").arg(mountPoint), umount, {mountPoint}, {}}, nullptr);
        !o)
        return o;
    QDir().rmdir(mountPoint);
    return Outcome::success();
}

} // namespace prepare
