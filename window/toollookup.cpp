#include "window/toollookup.h"

namespace toollookup
{

namespace
{
QString pathOrError(const QString &command)
{
    const QString path = locate::whereisPath(command);
    return path.isEmpty() ? QStringLiteral("ERROR") : path;
}
} // namespace

Found find()
{
    Found f;
    f.fdisk = pathOrError(QStringLiteral("fdisk"));
    f.sfdisk = pathOrError(QStringLiteral("sfdisk"));
    f.volume = locate::findVolumeTool();
    f.syslinux = pathOrError(QStringLiteral("syslinux"));
    f.sevenzip = pathOrError(QStringLiteral("7z"));
    f.sbverify = locate::whereisPath(QStringLiteral("sbverify"));
    return f;
}

} // namespace toollookup
