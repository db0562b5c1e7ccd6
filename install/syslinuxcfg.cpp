#include "install/syslinuxcfg.h"

namespace syslinuxcfg
{

QByteArray text(const QString &kernelPath, const QString &initrdPath, const QString &bootArgs)
{
    const QString cfg =
        initrdPath.isEmpty()
            ? QStringLiteral("default ostrakin\nlabel ostrakin\n\tkernel %1\n\tappend %2")
                  .arg(kernelPath, bootArgs)
            : QStringLiteral("default ostrakin\nlabel ostrakin\n\tkernel %1\n\tappend initrd=%2 %3")
                  .arg(kernelPath, initrdPath, bootArgs);
    return (cfg + QLatin1Char('\n')).toUtf8();
}

QByteArray folderCfgText()
{
    return QByteArrayLiteral("include /syslinux.cfg\n");
}

} // namespace syslinuxcfg
