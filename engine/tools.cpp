#include "engine/tools.h"

#include "system/runtimedeps.h"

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

void warnMissing(const Tools &t)
{
    const auto warn = [](const QString &path, const char *command, const char *mode) {
        if (path.isEmpty())
            locate::warnMissing(QLatin1String(command), QLatin1String(mode),
                                runtimedeps::packageOf(QLatin1String(command)));
    };
    warn(t.fdisk, "fdisk", "either");
    warn(t.sfdisk, "sfdisk", "either");
    if (t.volid.isEmpty())
        locate::warnMissingVolumeTool();
    warn(t.syslinux, "syslinux", "USB Drive");
    warn(t.sevenzip, "7z", "either");
}

} // namespace engine
