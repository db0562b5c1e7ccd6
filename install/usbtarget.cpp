// The USB target: the boot files and syslinux.cfg first, flushed to the
// device; then syslinux (into a folder of its own, see syslinuxcfg.h), the
// active flag and the MBR boot code. syslinux writes to the device
// underneath the mounted file system, so nothing may be written through the
// mount after it.

#include "window/ostrakin.h"

#include "install/fileops.h"
#include "install/mbr.h"
#include "install/syslinuxcfg.h"
#include "install/targetchecks.h"
#include "system/command.h"
#include "system/devices.h"

#include <QDir>
#include <QFileInfo>

namespace
{

Outcome runTool(const QString &program, const QStringList &args, const QString &step,
                const QString &package, const std::atomic<bool> *cancel)
{
    if (program.isEmpty() || program == QLatin1String("ERROR"))
        return Outcome::failure(
            step, QObject::tr("The command is missing; install the package %1.").arg(package));
    RunOptions opts;
    opts.timeoutMs = 5 * 60 * 1000;
    opts.cancel = cancel;
    const CommandResult r = runCommand(program, args, opts);
    if (!r.succeeded())
        return Outcome::failure(
            step, QObject::tr("%1 %2").arg(QFileInfo(program).fileName(), r.describe()));
    return Outcome::success();
}

} // namespace

Outcome ostrakin::runinstusb()
{
    if (Outcome o = targetchecks::usbStillMounted(*this); !o)
        return o;

    const QString cfg = QStringLiteral("%1syslinux.cfg").arg(installDir);
    const QString cfgStep = QObject::tr("Writing %1").arg(cfg);
    if (Outcome o = fileops::removeIfPresent(cfg, cfgStep); !o)
        return o;
    if (Outcome o = fileops::writeFile(
            cfg, syslinuxcfg::text(kernelFilePath, initrdFilePath, bootArgs), cfgStep);
        !o)
        return o;
    const QString folder = QString::fromLatin1(syslinuxcfg::installFolder);
    const QString folderCfg = QStringLiteral("%1%2/syslinux.cfg").arg(installDir, folder);
    if (!QDir().mkpath(installDir + folder))
        return Outcome::failure(QObject::tr("Creating the folder %1").arg(installDir + folder),
                                QObject::tr("The folder could not be created."));
    if (Outcome o = fileops::writeFile(folderCfg, syslinuxcfg::folderCfgText(),
                                       QObject::tr("Writing %1").arg(folderCfg));
        !o)
        return o;
    // The UEFI loader too, before syslinux writes beneath the mount.
    if (Outcome o = instefiloader(); !o)
        return o;

    QStringList written{cfg, folderCfg, QStringLiteral("%1ozkkern").arg(installDir)};
    if (!initrdFilePath.isEmpty())
        written << QStringLiteral("%1ozkinit").arg(installDir);
    if (Outcome o = fileops::flushToDevice(written,
                                           QObject::tr("Flushing the files to %1").arg(targetNode));
        !o)
        return o;

    if (Outcome o =
            runTool(syslinuxCommand, {QStringLiteral("--directory"), u'/' + folder, targetNode},
                    QObject::tr("Installing syslinux on %1").arg(targetNode),
                    QStringLiteral("syslinux"), &cancelRequested);
        !o)
        return o;

    const devices::DiskPartition where = devices::splitDevice(targetNode);
    if (where.partitionNumber > 0 && where.wholeDisk != targetNode) {
        if (Outcome o = runTool(sfdiskCommand,
                                {QStringLiteral("--activate"), where.wholeDisk,
                                 QString::number(where.partitionNumber)},
                                QObject::tr("Marking partition %1 of %2 active")
                                    .arg(where.partitionNumber)
                                    .arg(where.wholeDisk),
                                QStringLiteral("fdisk"), &cancelRequested);
            !o)
            return o;
        if (Outcome o = mbr::writeBootCode(where.wholeDisk, mbr::bootCode()); !o)
            return o;
    }
    fininstall();
    return Outcome::success();
}
