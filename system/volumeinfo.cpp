#include "system/volumeinfo.h"

#include "system/command.h"

#include <QStringList>

namespace volumeinfo
{

namespace
{

// vol_id's option for each field, and blkid's tag.
QString query(const locate::VolumeTool &tool, const QString &node, const QString &volidOption,
              const QString &blkidTag)
{
    if (tool.path.isEmpty())
        return {};
    // blkid's cache trusts old entries for a while: a loop device or stick
    // that now holds another image would still answer with the old type.
    const QStringList args = tool.isBlkid ? QStringList{QStringLiteral("-c"),
                                                        QStringLiteral("/dev/null"),
                                                        QStringLiteral("-o"),
                                                        QStringLiteral("value"),
                                                        QStringLiteral("-s"),
                                                        blkidTag,
                                                        node}
                                          : QStringList{volidOption, node};
    return cleanValue(outputText(runCommand(tool.path, args).out));
}

} // namespace

QString cleanValue(const QString &output)
{
    QString v = output;
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('\n'));
    return v.trimmed();
}

QString uuid(const locate::VolumeTool &tool, const QString &node)
{
    return query(tool, node, QStringLiteral("-u"), QStringLiteral("UUID"));
}

QString label(const locate::VolumeTool &tool, const QString &node)
{
    return query(tool, node, QStringLiteral("-l"), QStringLiteral("LABEL"));
}

QString fsType(const locate::VolumeTool &tool, const QString &node)
{
    return query(tool, node, QStringLiteral("-t"), QStringLiteral("TYPE"));
}

QString devluid(const locate::VolumeTool &tool, const QString &node)
{
    if (const QString u = uuid(tool, node); !u.isEmpty())
        return QStringLiteral("UUID=%1").arg(u);
    if (const QString l = label(tool, node); !l.isEmpty())
        return QStringLiteral("LABEL=%1").arg(l);
    return {};
}

} // namespace volumeinfo
