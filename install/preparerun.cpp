// Preparing a stick, as run() does it: the disk held open from the checks
// to the end, and erased only while it is still the disk shown and nobody
// else uses it.

#include "install/prepare.h"

#include "install/persistpartition.h"

#include "system/command.h"
#include "system/diskuse.h"
#include "system/sticks.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace prepare
{

QString recheck(const Facts &facts, const diskidentity::Pin &pin, const QString &blkid)
{
    return recheck(facts, pin, blkid, diskuse::snapshot());
}

QString recheck(const Facts &facts, const diskidentity::Pin &pin, const QString &blkid,
                const diskuse::Snapshot &snap)
{
    const QString disk = facts.disk.node;
    if (!facts.identity.known())
        return QObject::tr("What %1 is could not be read before.").arg(disk);
    if (const QString why = pin.changed(facts.identity); !why.isEmpty())
        return why;
    const diskidentity::Identity now = diskidentity::read(disk, devices::sysfsBlockPath(), blkid);
    if (const QString d = diskidentity::differences(facts.identity, now); !d.isEmpty())
        return QObject::tr("%1 is no longer the disk that was shown:\n%2").arg(disk, d);
    if (!sticks::isStick(disk))
        return QObject::tr("%1 is a fixed internal disk. Ostrakin prepares only a removable or "
                           "USB drive, or a disk image.")
            .arg(disk);
    if (diskuse::readOnly(disk))
        return QObject::tr("%1 is read-only.").arg(disk);
    if (diskuse::onSystemDisk(disk))
        return QObject::tr("%1 holds a file system or the swap of the running system.").arg(disk);
    QList<diskuse::Use> uses = diskuse::usesOfDisk(disk, snap);
    QStringList here;
    for (const diskuse::Use &u : uses) {
        if (u.kind == diskuse::Kind::MountedHere)
            here.append(u.node);
    }
    // What the dialog showed mounted here is unmounted by run(); a namespace
    // that shares such a mount loses it with it, which run() checks again.
    uses.removeIf([&](const diskuse::Use &u) {
        if (u.kind == diskuse::Kind::MountedElsewhere)
            return here.contains(u.node);
        if (u.kind != diskuse::Kind::MountedHere)
            return false;
        return std::any_of(
            facts.partitions.begin(), facts.partitions.end(),
            [&](const Partition &p) { return p.node == u.node && p.mountPoint == u.detail; });
    });
    if (!uses.isEmpty())
        return QObject::tr("%1 is in use:\n%2").arg(disk, diskuse::describe(uses));
    return {};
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
Outcome rereadTable(const QString &disk, const diskidentity::Pin &pin, const Tools &tools,
                    const std::atomic<bool> *cancel,
                    const std::optional<persistpartition::Layout> &layout)
{
    // The partitions as sfdisk wrote them: one from sector 2048 to the end,
    // or the FAT partition and the room for changes after it; an old
    // partition 1 may start there too, with another size.
    const auto fresh = [&] {
        const sticks::Disk d = sticks::describe(disk);
        const sticks::Extent e = sticks::partitionExtent(disk, 1);
        if (!layout)
            return d.partitions.size() == 1 && e.start == 2048 && e.sectors == d.bytes / 512 - 2048;
        const sticks::Extent room = sticks::partitionExtent(disk, 2);
        return d.partitions.size() == 2 && e.start == layout->fatStart &&
               e.sectors == layout->fatSectors && room.start == layout->persistStart &&
               room.sectors == layout->persistSectors;
    };
    QString ignoredWhy;
    pin.rereadPartitions(&ignoredWhy);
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

// Mounts back what was unmounted, outermost first, and says how that went.
QString mountBack(const QList<Partition> &unmounted, const Tools &tools)
{
    QStringList told;
    for (qsizetype i = unmounted.size() - 1; i >= 0; --i) {
        const Partition &p = unmounted.at(i);
        const Step s{QObject::tr("Mounting %1 back at %2").arg(p.node, p.mountPoint),
                     tools.mount,
                     {p.node, p.mountPoint},
                     {}};
        if (Outcome o = runStep(s, nullptr); o)
            told.append(QObject::tr("%1 was mounted back at %2.").arg(p.node, p.mountPoint));
        else
            told.append(QObject::tr("%1 could not be mounted back at %2: %3")
                            .arg(p.node, p.mountPoint, o.reason));
    }
    return told.join(QLatin1Char('\n'));
}

} // namespace

Result run(const Facts &facts, const Tools &tools, const QString &label,
           const std::atomic<bool> *cancel, const Room &room)
{
    Result r;
    const QString disk = facts.disk.node;
    const QString checking = QObject::tr("Checking %1 before erasing it").arg(disk);
    if (const QString why = refusal(facts); !why.isEmpty()) {
        r.outcome = Outcome::failure(QObject::tr("Preparing %1").arg(disk), why);
        return r;
    }
    std::optional<persistpartition::Layout> layout;
    if (room.bytes > 0) {
        layout = persistpartition::layoutFor(facts.disk.bytes, room.bytes);
        if (!layout) {
            r.outcome = Outcome::failure(
                QObject::tr("Preparing %1").arg(disk),
                QObject::tr("%1 (%2) has no room for a partition of %3 for a live system's "
                            "changes beside the boot files. Nothing was changed on it.")
                    .arg(disk, sticks::sizeText(facts.disk.bytes), sticks::sizeText(room.bytes)));
            return r;
        }
    }
    // Held open from here on: a loop device cannot be attached to another
    // image meanwhile, nor another disk take the node unseen.
    diskidentity::Pin pin(disk);
    if (const QString why = recheck(facts, pin, tools.blkid); !why.isEmpty()) {
        r.outcome =
            Outcome::failure(checking, why + QLatin1Char('\n') +
                                           QObject::tr("Nothing was changed on %1.").arg(disk));
        return r;
    }
    // Every failure before the table is written leaves it as it was and
    // mounts back what was unmounted.
    QList<Partition> unmounted;
    const auto unchanged = [&](const Outcome &o, const QString &why) {
        // A mount claims its partition: the disk is let go first.
        pin.releaseExclusive();
        QString text =
            why + QLatin1Char('\n') +
            QObject::tr("Nothing was erased: the partition table of %1 is unchanged.").arg(disk);
        if (const QString back = mountBack(unmounted, tools); !back.isEmpty())
            text += QLatin1Char('\n') + back;
        r.outcome = Outcome::failure(o.step, text);
        return r;
    };
    for (const Step &s : unmountSteps(facts, tools)) {
        if (Outcome o = runStep(s, cancel); !o) {
            QString node = s.args.value(0);
            for (const Partition &p : facts.partitions) {
                if (p.mountPoint == s.args.value(0))
                    node = p.node;
            }
            return unchanged(
                o, QObject::tr("%1\n%2 is in use and would not unmount.").arg(o.reason, node));
        }
        for (const Partition &p : facts.partitions) {
            if (p.mountPoint == s.args.value(0))
                unmounted.append(p);
        }
    }
    // Nothing may use the disk now, in any namespace; from here to the new
    // table nobody else can mount or claim it.
    const Outcome check = Outcome::failure(checking, {});
    if (const QList<diskuse::Use> uses = diskuse::usesOfDisk(disk); !uses.isEmpty())
        return unchanged(check,
                         QObject::tr("%1 is in use:\n%2").arg(disk, diskuse::describe(uses)));
    if (QString why; !pin.claimExclusive(&why))
        return unchanged(check, why);
    if (const QString why = pin.changed(facts.identity); !why.isEmpty())
        return unchanged(check, why);

    const QString script =
        layout ? persistpartition::layoutScript(facts.disk.bytes, room.bytes) : sfdiskScript();
    if (Outcome o = runStep(tableStep(disk, tools, script), cancel); !o) {
        // sfdisk may have stopped before writing anything.
        const diskidentity::Identity now =
            diskidentity::read(disk, devices::sysfsBlockPath(), tools.blkid);
        if (diskidentity::differences(facts.identity, now).isEmpty())
            return unchanged(o, o.reason);
        r.outcome = Outcome::failure(
            o.step,
            o.reason + QLatin1Char('\n') +
                QObject::tr("%1 may be half-prepared: sfdisk changed its partition table or "
                            "file systems before it stopped, so nothing was mounted back.")
                    .arg(disk));
        return r;
    }
    const auto half = [&](const Outcome &o) {
        r.outcome = Outcome::failure(o.step, o.reason + QLatin1Char('\n') + halfPrepared(disk));
        return r;
    };
    if (Outcome o = rereadTable(disk, pin, tools, cancel, layout); !o)
        return half(o);
    r.partition = sticks::describe(disk).partitions.value(0);
    if (layout)
        r.roomPartition = sticks::describe(disk).partitions.value(1);
    if (const QString why = pin.changed(facts.identity); !why.isEmpty())
        return half(Outcome::failure(checking, why));
    // mkfs opens the partition exclusively itself; the pin keeps the disk.
    pin.releaseExclusive();
    if (Outcome o = runStep(mkfsStep(r.partition, label, tools), cancel); !o)
        return half(o);
    if (layout) {
        // persistence.conf goes in as the file system is made: nothing of
        // the new partition is ever mounted.
        QTemporaryDir conf;
        QFile f(conf.filePath(persistpartition::confName()));
        if (!conf.isValid() || !f.open(QIODevice::WriteOnly) ||
            f.write(persistpartition::confText()) < 0 || !f.flush())
            return half(Outcome::failure(
                QObject::tr("Writing %1").arg(persistpartition::confName()), f.errorString()));
        f.close();
        if (Outcome o = runStep(
                persistpartition::mkfsStep(r.roomPartition, room.mkfsExt4, conf.path()), cancel);
            !o)
            return half(o);
    }

    const QString empty =
        QObject::tr("%1 holds a new, empty FAT32 file system, not mounted.").arg(r.partition);
    const Mounted m = mountPrivately(r.partition, tools, cancel);
    if (!m.outcome) {
        r.outcome = Outcome::failure(m.outcome.step, m.outcome.reason + QLatin1Char('\n') + empty);
        return r;
    }
    r.mountPoint = m.mountPoint;
    return r;
}

Mounted mountPrivately(const QString &partition, const Tools &tools,
                       const std::atomic<bool> *cancel)
{
    Mounted m;
    const QString base = mountBase();
    const QString mkdirStep = QObject::tr("Making a mount folder in %1").arg(base);
    QDir().mkpath(base);
    ::chmod(QFile::encodeName(base).constData(), 0700);
    QByteArray templ = QFile::encodeName(base + QStringLiteral("/stick-XXXXXX"));
    if (!::mkdtemp(templ.data())) {
        m.outcome = Outcome::failure(mkdirStep, QString::fromLocal8Bit(std::strerror(errno)));
        return m;
    }
    const QString folder = QFile::decodeName(templ);
    if (Outcome o = runStep(mountStep(partition, folder, tools), cancel); !o) {
        QDir().rmdir(folder);
        m.outcome = o;
        return m;
    }
    m.mountPoint = folder;
    return m;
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
