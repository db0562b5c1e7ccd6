#include "window/wholesticklist.h"

#include "install/prepare.h"
#include "system/command.h"
#include "system/diskuse.h"
#include "system/mounttable.h"
#include "system/sticks.h"

#include <QObject>
#include <QSet>

#include <optional>

namespace wholesticklist
{

QList<Entry> entries(const QList<drivelist::Candidate> &candidates, const drivelist::Probes &probes)
{
    QList<Entry> list;
    QSet<QString> seen;
    for (const drivelist::Candidate &c : candidates) {
        if (!c.header || seen.contains(c.node))
            continue;
        seen.insert(c.node);
        if (!probes.isStick(c.node) || !probes.mayPrepare(c.node))
            continue;
        list.append({probes.prepareText(c.node), c.node});
    }
    return list;
}

QString entryText(const sticks::Disk &disk)
{
    const QString model = sticks::modelText(disk);
    return QStringLiteral("%1 (%2, %3)").arg(disk.node, model, sticks::sizeText(disk.bytes));
}

QList<Entry> wholeSticks(const QString &fdiskCommand)
{
    const QString listing = outputText(runCommand(fdiskCommand, {QStringLiteral("-l")}).out);
    const QString table = mounttable::read();
    std::optional<diskuse::Snapshot> snap; // one look for the whole list
    drivelist::Probes probes;
    // A read-only disk, or one that carries another device, is never a target.
    probes.isStick = [](const QString &node) {
        return sticks::isStick(node) && !diskuse::readOnly(node) && !diskuse::hasHolders(node);
    };
    probes.mayPrepare = [&](const QString &disk) {
        if (!snap)
            snap = diskuse::snapshot();
        return prepare::mayOffer(disk, table, *snap);
    };
    probes.prepareText = [](const QString &disk) { return entryText(sticks::describe(disk)); };
    return entries(drivelist::candidates(listing), probes);
}

} // namespace wholesticklist
