#include "system/locate.h"

#include "system/command.h"
#include "system/messages.h"
#include "system/runtimedeps.h"
#include "system/whereis.h"

#include <QObject>

namespace locate
{

QString whereisPath(const QString &command)
{
    const CommandResult r = runCommand(QStringLiteral("whereis"), {command});
    return whereis::firstBinPath(outputText(r.out));
}

void warnMissing(const QString &command, const QString &installMode, const QString &packageName)
{
    messages::warn(
        QObject::tr("%1 not found").arg(command),
        QObject::tr("%1 not found. This is required for %2 install mode.\nInstall the \"%3\" "
                    "package or your distribution's equivalent.")
            .arg(command, installMode, packageName));
}

QString required(const QString &command, const QString &installMode, const QString &packageName)
{
    const QString path = whereisPath(command);
    if (!path.isEmpty())
        return path;
    warnMissing(command, installMode, packageName);
    return {};
}

VolumeTool findVolumeTool()
{
    QString path = whereisPath(QStringLiteral("vol_id"));
    if (!path.isEmpty())
        return {path, false};
    path = whereisPath(QStringLiteral("blkid"));
    if (!path.isEmpty())
        return {path, true};
    return {QString(), true};
}

void warnMissingVolumeTool()
{
    warnMissing(QStringLiteral("blkid"), QStringLiteral("either"), QStringLiteral("util-linux"));
}

VolumeTool volumeTool()
{
    const VolumeTool tool = findVolumeTool();
    if (tool.path.isEmpty())
        warnMissingVolumeTool();
    return tool;
}

} // namespace locate
