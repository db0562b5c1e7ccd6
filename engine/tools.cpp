#include "engine/tools.h"

namespace engine
{

Tools locateTools()
{
    Tools t;
    t.fdisk = locate::whereisPath(QStringLiteral("fdisk"));
    t.sfdisk = locate::whereisPath(QStringLiteral("sfdisk"));
    const locate::VolumeTool volume = locate::findVolumeTool();
    t.volid = volume.path;
    t.volidIsBlkid = volume.isBlkid;
    t.syslinux = locate::whereisPath(QStringLiteral("syslinux"));
    t.sevenzip = locate::whereisPath(QStringLiteral("7z"));
    t.sbverify = locate::whereisPath(QStringLiteral("sbverify"));
    return t;
}

} // namespace engine
