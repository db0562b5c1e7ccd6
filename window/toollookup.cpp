#include "window/toollookup.h"

namespace toollookup
{

Found find()
{
    Found f;
    f.fdisk = locate::whereisPath(QStringLiteral("fdisk"));
    f.sfdisk = locate::whereisPath(QStringLiteral("sfdisk"));
    f.volume = locate::findVolumeTool();
    f.syslinux = locate::whereisPath(QStringLiteral("syslinux"));
    f.sevenzip = locate::whereisPath(QStringLiteral("7z"));
    f.sbverify = locate::whereisPath(QStringLiteral("sbverify"));
    return f;
}

} // namespace toollookup
