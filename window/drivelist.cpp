#include "window/drivelist.h"

#include "system/command.h"
#include "system/volumeinfo.h"

#include <QRegularExpression>
#include <QStringList>

namespace drivelist
{

QList<Candidate> candidates(const QString &fdiskOutput)
{
    QList<Candidate> found;
    const QStringList lines = fdiskOutput.split(QLatin1Char('\n'));
    static const QRegularExpression separators(QStringLiteral("[ \\t\\n]"));
    for (const QString &line : lines) {
        if (!line.contains(QLatin1String("FAT")) && !line.contains(QLatin1String("Disk")))
            continue;
        const QStringList words = line.split(separators, Qt::SkipEmptyParts);
        for (const QString &word : words) {
            if (!word.contains(QLatin1String("/dev/")))
                continue;
            QString node = word;
            node.remove(QLatin1Char(':'));
            found.append({node, word.contains(QLatin1Char(':'))});
        }
    }
    return found;
}

QStringList drives(const QList<Candidate> &candidates,
                   const std::function<bool(const QString &node)> &isVfat)
{
    QStringList list;
    for (const Candidate &c : candidates) {
        if (c.needsTypeTest && !isVfat(c.node))
            continue;
        list.append(c.node);
    }
    return list;
}

QStringList usbDrives(const QString &fdiskCommand, const locate::VolumeTool &volumeTool)
{
    const QString listing = outputText(runCommand(fdiskCommand, {QStringLiteral("-l")}).out);
    return drives(candidates(listing), [&](const QString &node) {
        return volumeinfo::fsType(volumeTool, node).contains(QLatin1String("vfat"));
    });
}

} // namespace drivelist
