#include "window/drivelist.h"

#include "install/prepare.h"
#include "system/command.h"
#include "system/devices.h"
#include "system/diskuse.h"
#include "system/mounttable.h"
#include "system/sticks.h"
#include "system/volumeinfo.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace drivelist
{

QList<Candidate> candidates(const QString &fdiskOutput)
{
    QList<Candidate> found;
    const QStringList lines = fdiskOutput.split(QLatin1Char('\n'));
    static const QRegularExpression separators(QStringLiteral("[ \\t\\n]"));
    bool gpt = false; // the disk of the last header carries a GPT
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("Disk /dev/")))
            gpt = false;
        if (line.simplified() == QLatin1String("Disklabel type: gpt"))
            gpt = true;
        const bool fatLine =
            line.contains(QLatin1String("FAT")) || line.contains(QLatin1String("Disk"));
        const bool gptRow = gpt && line.startsWith(QLatin1String("/dev/"));
        if (!fatLine && !gptRow)
            continue;
        const QStringList words = line.split(separators, Qt::SkipEmptyParts);
        for (const QString &word : words) {
            if (!word.contains(QLatin1String("/dev/")))
                continue;
            QString node = word;
            node.remove(QLatin1Char(':'));
            const bool header = word.contains(QLatin1Char(':'));
            found.append({node, header});
        }
    }
    return found;
}

QStringList drives(const QList<Candidate> &candidates,
                   const std::function<bool(const QString &node)> &isVfat)
{
    // fdisk's type names say what a partition was made for, not what it
    // holds ("HPFS/NTFS/exFAT" names FAT too): every candidate is tested.
    QStringList list;
    for (const Candidate &c : candidates) {
        if (!list.contains(c.node) && isVfat(c.node))
            list.append(c.node);
    }
    return list;
}

QList<Entry> usbEntries(const QList<Candidate> &candidates, const Probes &probes)
{
    QList<Entry> entries;
    QSet<QString> disksWithFat;
    for (const QString &node : drives(candidates, probes.isVfat)) {
        if (!probes.isStick(node))
            continue;
        disksWithFat.insert(probes.wholeDisk(node));
        if (!probes.otherMounted(node))
            entries.append({probes.fatText ? probes.fatText(node) : node, {}, node});
    }
    QSet<QString> offered;
    for (const Candidate &c : candidates) {
        if (!c.header || disksWithFat.contains(c.node) || offered.contains(c.node))
            continue;
        if (!probes.isStick(c.node) || !probes.mayPrepare(c.node))
            continue;
        offered.insert(c.node);
        entries.append({probes.prepareText(c.node), c.node, c.node});
    }
    return entries;
}

QString fatEntryText(const QString &node, const QString &label, qint64 bytes, const QString &model)
{
    QString text = node;
    if (!label.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(label);
    if (bytes > 0)
        text += QLatin1Char(' ') + sticks::sizeText(bytes);
    if (!model.isEmpty())
        text += (bytes > 0 ? QStringLiteral(", ") : QStringLiteral(" ")) + model;
    return text;
}

QByteArray machineState(const QString &sysfsBlock, const QString &mountTable)
{
    QByteArray state;
    QFile partitions(QStringLiteral("/proc/partitions"));
    if (partitions.open(QIODevice::ReadOnly))
        state = partitions.readAll();
    state += QDir(sysfsBlock)
                 .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                 .join(u' ')
                 .toUtf8();
    state += mountTable.toUtf8();
    return state;
}

QList<Entry> usbDrives(const QString &fdiskCommand, const locate::VolumeTool &volumeTool)
{
    const QString listing = outputText(runCommand(fdiskCommand, {QStringLiteral("-l")}).out);
    const QString table = mounttable::read();
    // One look at the machine's processes for the whole list, taken when
    // the first stick asks.
    std::optional<diskuse::Snapshot> snap;
    const auto machine = [&snap]() -> const diskuse::Snapshot & {
        if (!snap)
            snap = diskuse::snapshot();
        return *snap;
    };
    Probes probes;
    probes.isVfat = [&](const QString &node) {
        return volumeinfo::fsType(volumeTool, node).contains(QLatin1String("vfat"));
    };
    // A read-only disk, or one that carries another device (LVM, RAID, a
    // snap's image), is never a target.
    probes.isStick = [](const QString &node) {
        return sticks::isStick(node) && !diskuse::readOnly(node) && !diskuse::hasHolders(node);
    };
    probes.otherMounted = [&](const QString &node) {
        if (!sticks::otherMounts(node, table).isEmpty())
            return true;
        const QList<diskuse::Use> uses =
            diskuse::usesOfDisk(devices::splitDevice(node).wholeDisk, machine());
        return std::any_of(uses.begin(), uses.end(),
                           [&](const diskuse::Use &u) { return u.node != node; });
    };
    probes.wholeDisk = [](const QString &node) { return devices::splitDevice(node).wholeDisk; };
    probes.mayPrepare = [&](const QString &disk) {
        return prepare::mayOffer(disk, table, machine());
    };
    probes.prepareText = [](const QString &disk) {
        return prepare::entryText(sticks::describe(disk));
    };
    probes.fatText = [&](const QString &node) {
        return fatEntryText(node, volumeinfo::label(volumeTool, node).simplified(),
                            sticks::blockBytes(node), sticks::modelText(sticks::describe(node)));
    };
    return usbEntries(candidates(listing), probes);
}

} // namespace drivelist
