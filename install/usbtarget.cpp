// The USB target: the boot files and syslinux.cfg first, flushed to the
// device; then syslinux (into a folder of its own, see syslinuxcfg.h), and
// the partition made the one a BIOS starts (the active flag and MBR code, or
// on GPT its attribute and GPT code). syslinux writes to the device
// underneath the mounted file system, so nothing is written through the
// mount after it; only a failure takes this install's files back through it.

#include "engine/engine.h"

#include "install/fileops.h"
#include "install/keepinstall.h"
#include "install/keptimages.h"
#include "install/mbr.h"
#include "install/partitiontable.h"
#include "install/stickrecord.h"
#include "install/syslinuxcfg.h"
#include "install/targetchecks.h"
#include "system/command.h"
#include "system/commandlog.h"
#include "system/devices.h"
#include "system/mounttable.h"

#include <QDir>
#include <QFileInfo>

namespace
{

Outcome runTool(const QString &program, const QStringList &args, const QString &step,
                const QString &package, const std::atomic<bool> *cancel)
{
    if (program.isEmpty())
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

// Makes the partition the one the firmware's BIOS start reaches: on MBR
// the active flag and syslinux's MBR code; on GPT the partition's
// LegacyBIOSBootable attribute (its other attributes kept) and syslinux's
// GPT code. A GPT disk never gets an MBR active flag.
Outcome markBootable(const QString &sfdisk, const devices::DiskPartition &where,
                     const std::atomic<bool> *cancel)
{
    const QString disk = where.wholeDisk;
    const QString number = QString::number(where.partitionNumber);
    const QString readStep = QObject::tr("Reading the partition table of %1").arg(disk);
    if (sfdisk.isEmpty())
        return Outcome::failure(readStep,
                                QObject::tr("The command is missing; install the package %1.")
                                    .arg(QStringLiteral("fdisk")));
    const CommandResult listed = runCommand(sfdisk, {QStringLiteral("--json"), disk});
    if (!listed.succeeded())
        return Outcome::failure(readStep, QStringLiteral("sfdisk %1").arg(listed.describe()));
    const partitiontable::Table table = partitiontable::parseSfdiskJson(listed.out);

    if (table.label == QLatin1String("gpt")) {
        if (Outcome o = runTool(
                sfdisk,
                {QStringLiteral("--part-attrs"), disk, number,
                 partitiontable::withLegacyBootable(table.attrs.value(where.partitionNumber))},
                QObject::tr("Marking partition %1 of %2 bootable for BIOS").arg(number, disk),
                QStringLiteral("fdisk"), cancel);
            !o)
            return o;
        return mbr::writeBootCode(disk, mbr::gptBootCode());
    }
    if (table.label != QLatin1String("dos"))
        return Outcome::failure(
            readStep,
            QObject::tr("%1 carries neither an MBR nor a GPT partition table.").arg(disk));
    if (Outcome o = runTool(sfdisk, {QStringLiteral("--activate"), disk, number},
                            QObject::tr("Marking partition %1 of %2 active").arg(number, disk),
                            QStringLiteral("fdisk"), cancel);
        !o)
        return o;
    return mbr::writeBootCode(disk, mbr::bootCode());
}

} // namespace

Outcome engine::Engine::runinstusb()
{
    if (Outcome o = targetchecks::usbStillMounted(*this); !o)
        return o;
    if (Outcome o =
            targetchecks::usbFitForBootCode(targetNode, getfstype(targetNode), mounttable::read());
        !o)
        return o;

    // An image kept whole has written its boot files already; the stick's
    // syslinux then starts the GRUB that lists it.
    const bool keepWhole = keepinstall::chosen(*this);
    // The image's own entries are listed by syslinux's menu modules; where
    // they are missing the stick starts ours alone, as before.
    QList<syslinuxcfg::MenuEntry> more = keepWhole ? QList<syslinuxcfg::MenuEntry>() : imageMenu;
    for (const char *module : syslinuxcfg::menuModules) {
        const QString from = syslinuxcfg::moduleSource(module);
        if (!more.isEmpty() && !QFileInfo(from).isFile()) {
            CommandLog::instance().note(
                QStringLiteral("%1 is missing: the image's own entries stay off the stick's menu")
                    .arg(from));
            more.clear();
        }
    }
    const QString cfg = QStringLiteral("%1syslinux.cfg").arg(installDir);
    const QString cfgStep = QObject::tr("Writing %1").arg(cfg);
    if (!keepWhole) {
        // An earlier install's syslinux.cfg comes back if this one fails.
        if (Outcome o = journal.moveAside(cfg, cfgStep); !o)
            return o;
        journal.createdFile(cfg);
        if (Outcome o =
                fileops::writeFileBelow(installDir, QStringLiteral("syslinux.cfg"),
                                        syslinuxcfg::menuText(kernelFilePath, initrdFilePath,
                                                              bootArgs, imageMenuTitle, more),
                                        cfgStep);
            !o)
            return o;
    }
    const QString folder = QString::fromLatin1(syslinuxcfg::installFolder);
    const QString folderCfg = QStringLiteral("%1%2/syslinux.cfg").arg(installDir, folder);
    bool madeFolder = false;
    if (Outcome o = fileops::makeFolderBelow(
            installDir, folder, QObject::tr("Creating the folder %1").arg(installDir + folder),
            &madeFolder);
        !o)
        return o;
    if (madeFolder)
        journal.createdFolder(installDir + folder);
    QStringList written;
    if (keepWhole) {
        written = keepinstall::written();
    } else {
        if (Outcome o = journal.moveAside(folderCfg, QObject::tr("Writing %1").arg(folderCfg)); !o)
            return o;
        journal.createdFile(folderCfg);
        if (Outcome o = fileops::writeFileBelow(
                installDir, folder + QStringLiteral("/syslinux.cfg"), syslinuxcfg::folderCfgText(),
                QObject::tr("Writing %1").arg(folderCfg));
            !o)
            return o;
        if (!more.isEmpty()) {
            for (const char *module : syslinuxcfg::menuModules) {
                const QString name = folder + u'/' + QLatin1String(module);
                const QString step = QObject::tr("Writing %1").arg(installDir + name);
                if (Outcome o = journal.moveAside(installDir + name, step); !o)
                    return o;
                journal.createdFile(installDir + name);
                if (Outcome o = fileops::copyFileBelow(syslinuxcfg::moduleSource(module),
                                                       installDir, name, step);
                    !o)
                    return o;
                written << installDir + name;
            }
        }
        // The UEFI loader too, before syslinux writes beneath the mount.
        if (Outcome o = instefiloader(); !o)
            return o;
        // Images kept whole on the stick stay in its one menu, beside this one.
        if (const QList<loopbackmenu::KeptImage> kept = keptimages::readList(installDir);
            !kept.isEmpty()) {
            keptimages::Setup s;
            s.tools = keepinstall::tools(*this);
            s.root = installDir;
            s.stickUuid = getuuid(targetNode);
            s.journal = &journal;
            s.written = &written;
            if (Outcome o = keptimages::rewriteBoot(s, kept); !o)
                return o;
        }
        written << cfg << folderCfg << QStringLiteral("%1ozkkern").arg(installDir);
        if (!initrdFilePath.isEmpty())
            written << QStringLiteral("%1ozkinit").arg(installDir);
    }
    if (Outcome o = fileops::flushToDevice(written,
                                           QObject::tr("Flushing the files to %1").arg(targetNode));
        !o)
        return o;
    // Every file is on the stick now: read back before anything is final.
    if (Outcome o = checkstick(); !o)
        return o;

    // Once more just before the disk itself is written: nothing else may
    // have taken the disk while the files were copied.
    if (Outcome o =
            targetchecks::usbFitForBootCode(targetNode, getfstype(targetNode), mounttable::read());
        !o)
        return o;

    // The journal stays open through syslinux and the boot code: should
    // either fail, this install's files go again and the earlier install's
    // come back (what syslinux itself wrote into its folder stays, and is
    // told as not taken back).
    // A stick that keeps images has its syslinux already from the first
    // one: syslinux writes beneath the mounted file system, and a second run
    // there would write over what was copied through the mount since.
    const bool syslinuxThere =
        keepWhole &&
        QFileInfo(QStringLiteral("%1%2/ldlinux.sys").arg(installDir, folder)).isFile() &&
        QFileInfo(QStringLiteral("%1%2/ldlinux.c32").arg(installDir, folder)).isFile();
    if (!syslinuxThere) {
        if (Outcome o =
                runTool(syslinuxCommand, {QStringLiteral("--directory"), u'/' + folder, targetNode},
                        QObject::tr("Installing syslinux on %1").arg(targetNode),
                        QStringLiteral("syslinux"), &cancelRequested);
            !o)
            return o;
    }

    const devices::DiskPartition where = devices::splitDevice(targetNode);
    if (!syslinuxThere && where.partitionNumber > 0 && where.wholeDisk != targetNode) {
        if (Outcome o = markBootable(sfdiskCommand, where, &cancelRequested); !o)
            return o;
    }
    // Only now is the stick this install's: what was set aside goes.
    if (const QStringList left = journal.commit(); !left.isEmpty())
        return Outcome::failure(QObject::tr("Deleting the files of an earlier install"),
                                left.join(QStringLiteral("; ")));
    // The install is complete: its record on the stick goes.
    if (Outcome o = stickrecord::remove(targetRoot); !o)
        CommandLog::instance().note(QStringLiteral("%1: %2").arg(o.step, o.reason));
    fininstall();
    return Outcome::success();
}
