// The install driver: works out the target, puts the boot files in place
// from the chosen source, then hands over to the hard-disk or USB target.
// The first step that fails stops the install and is told to the user.

#include "engine/engine.h"

#include "install/bootoptions.h"
#include "install/failure.h"
#include "install/fileops.h"
#include "install/grub2entry.h"
#include "install/keepinstall.h"
#include "install/preflight.h"
#include "install/settings.h"
#include "install/stickrecord.h"
#include "install/targetchecks.h"
#include "system/commandlog.h"
#include "system/devices.h"
#include "system/mounttable.h"
#include "system/scratchdir.h"
#include "unpack/manifest.h"
#include "unpack/toplevel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <optional>

namespace
{

const QString hardDisk = QStringLiteral("Hard Disk");
const QString usbDrive = QStringLiteral("USB Drive");

// Copies one file off the GUI thread, with its progress told as it goes.
Outcome copyWithProgress(engine::Engine &w, const QString &from, const QString &to,
                         const QString &step)
{
    w.report.begin(engine::Step::CopyingFiles);
    std::atomic<qint64> copied{0};
    engine::Progress p;
    p.step = engine::Step::CopyingFiles;
    p.total = QFileInfo(from).size();
    p.bytes = 0;
    p.detail = step;
    p.file = from;
    p.destination = to;
    w.report.progress(p);
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        p.bytes = copied.load();
        w.report.progress(p);
    });
    tick.start();
    const Outcome o = fileops::offGuiThread(
        [&] { return fileops::copyFile(from, to, step, &copied, &w.cancelRequested); });
    tick.stop();
    if (o) {
        p.bytes = p.total;
        w.report.progress(p);
    }
    w.report.progress({});
    return o;
}

// Step 2 to 6 of an install: the target, its node and the boot paths.
Outcome findTarget(engine::Engine &w)
{
    w.targetKind = w.run.toStick() ? usbDrive : hardDisk;
    w.targetRoot = w.run.target.node;
    QString bootPrefix;
    QString relativeDir;
    QString treeNode; // the volume that holds the unpacked tree

    if (w.targetKind == hardDisk) {
        // /boot on a partition of its own, else in the root file system.
        const bool bootMounted =
            !mounttable::deviceAt(mounttable::read(), QStringLiteral("/boot")).isEmpty();
        if (!bootMounted)
            bootPrefix = QStringLiteral("boot/");
        const QString node =
            w.locatedevicenode(bootMounted ? QStringLiteral("/boot") : QStringLiteral("/"));
        if (node.isEmpty())
            return Outcome::failure(QObject::tr("Finding the partition that holds /boot"),
                                    QObject::tr("Neither /boot nor / is mounted from a device."));
        w.targetNode = node;
        relativeDir = QStringLiteral("boot/");
        // An image's tree is unpacked into "/": its boot options name that
        // volume, which differs from /boot's where /boot is a partition.
        const QString rootNode = w.locatedevicenode(QStringLiteral("/"));
        treeNode = rootNode.isEmpty() ? node : rootNode;
    } else if (w.targetKind == usbDrive) {
        w.targetNode = w.run.target.node;
        const QString mountPoint = w.locatemountpoint(w.targetNode);
        if (mountPoint.isEmpty())
            return Outcome::failure(QObject::tr("Finding where %1 is mounted").arg(w.targetNode),
                                    QObject::tr("%1 is not mounted.").arg(w.targetNode));
        if (Outcome o = targetchecks::usbNotOnSystemDisk(w.targetNode); !o)
            return o;
        if (Outcome o = targetchecks::usbFitForBootCode(w.targetNode, w.getfstype(w.targetNode),
                                                        mounttable::read());
            !o)
            return o;
        w.usbMountPoint = mountPoint;
        w.targetRoot = QStringLiteral("%1/").arg(mountPoint);
        treeNode = w.targetNode;
    } else {
        return Outcome::failure(QObject::tr("Choosing the target"),
                                QObject::tr("Unknown target type \"%1\".").arg(w.targetKind));
    }

    w.targetWholeDisk = devices::splitDevice(w.targetNode).wholeDisk;
    w.targetVolumeId = w.getdevluid(treeNode);
    w.kernelCmdWord = QStringLiteral("kernel");
    w.kernelFilePath = QStringLiteral("/%1ozkkern").arg(bootPrefix);
    w.initrdCmdWord = QStringLiteral("initrd");
    w.initrdFilePath = QStringLiteral("/%1ozkinit").arg(bootPrefix);
    w.imageMenu.clear();
    w.imageMenuTitle.clear();
    w.installDir = QDir::toNativeSeparators(QStringLiteral("%1%2").arg(w.targetRoot, relativeDir));
    if (!QDir::isAbsolutePath(w.installDir))
        return Outcome::failure(QObject::tr("Choosing the install folder"),
                                QObject::tr("\"%1\" is not a full path.").arg(w.installDir));
    return Outcome::success();
}

// Before anything is written to the hard disk: its boot menu, and the names
// at the top of the target root as they were.
Outcome surveyHardDisk(engine::Engine &w)
{
    // Without GRUB legacy or GRUB 2 no entry could be added.
    if (Outcome o = grub2::requireBootMenu(); !o)
        return o;
    w.hddBootMenu = grub2::detectBootMenu();
    w.confineToNewTopLevels = true;
    w.topLevelsBefore = unpack::topLevelNames(w.targetRoot);
    w.ownTopLevels.clear();
    if (installrecord::isRecorded()) {
        QFile manifest(w.installDir + QLatin1String(unpack::folderManifestName));
        if (manifest.open(QIODevice::ReadOnly)) {
            QStringList lines;
            for (const QByteArray &line : manifest.readAll().split('\n'))
                lines << QFile::decodeName(line.trimmed());
            w.ownTopLevels = unpack::topLevelFoldersOf(lines);
        }
    }
    return Outcome::success();
}

// Before the first write to a stick: the install's record goes on it, so
// that a run cut short is known to the next. The files an earlier run cut
// short named there are its own, perhaps half written: they go now, and
// whatever this install writes takes their place.
Outcome recordOnStick(engine::Engine &w)
{
    const stickrecord::Record earlier = stickrecord::read(w.targetRoot);
    w.stickRecordFiles = earlier.files;
    if (!earlier.files.isEmpty()) {
        CommandLog::instance().note(
            QStringLiteral("An earlier install to %1 did not finish; its files go: %2")
                .arg(w.targetRoot, earlier.files.join(QStringLiteral(", "))));
        if (const QStringList left = stickrecord::dropFiles(w.targetRoot, earlier.files);
            !left.isEmpty())
            return Outcome::failure(
                QObject::tr("Deleting the files of an earlier install that did not finish"),
                left.join(QStringLiteral("; ")));
    }
    if (!earlier.present)
        w.journal.createdFile(w.targetRoot + QLatin1String(stickrecord::recordName));
    return stickrecord::write(w.targetRoot, w.stickRecordFiles);
}

// Step 9: the chosen source fills the install folder.
Outcome fetchSource(engine::Engine &w)
{
    const engine::Source &source = w.run.source;
    const QString kernel = QStringLiteral("%1ozkkern").arg(w.installDir);
    const QString initrd = QStringLiteral("%1ozkinit").arg(w.installDir);

    using Kind = engine::Source::Kind;
    if (source.kind == Kind::Floppy) {
        if (Outcome o = w.instIndvfl(QStringLiteral("memdisk"), kernel); !o)
            return o;
        w.bootArgs.clear();
        return copyWithProgress(w, source.file, initrd, QObject::tr("Copying the floppy image"));
    }
    if (source.kind == Kind::Iso)
        return w.extractiso(source.file, w.installDir);
    if (source.kind == Kind::Kernel) {
        if (Outcome o =
                copyWithProgress(w, source.kernel, kernel, QObject::tr("Copying the kernel"));
            !o)
            return o;
        if (source.initrd.isEmpty()) {
            // No initrd: the boot loader must not be told of one.
            w.initrdCmdWord.clear();
            w.initrdFilePath.clear();
        } else if (Outcome o = copyWithProgress(w, source.initrd, initrd,
                                                QObject::tr("Copying the initrd"));
                   !o) {
            return o;
        }
        w.bootArgs = source.options;
        return Outcome::success();
    }
    if (source.kind == Kind::Catalogue) {
        w.chosenDistro = source.distro;
        w.chosenRelease = source.version;
        return w.instCatalogue();
    }
    return Outcome::failure(QObject::tr("Choosing the source"),
                            QObject::tr("No source was chosen."));
}

// Steps 7 to 9: the install folder, free of an earlier run's boot files,
// filled from the source; then a check that a kernel arrived.
Outcome fillInstallDir(engine::Engine &w)
{
    if (w.targetKind == usbDrive) {
        if (Outcome o = targetchecks::usbStillMounted(w); !o)
            return o;
    }
    if (!QDir().mkpath(w.installDir))
        return Outcome::failure(QObject::tr("Creating the folder %1").arg(w.installDir),
                                QObject::tr("The folder could not be created."));
    const QString kernel = QStringLiteral("%1ozkkern").arg(w.installDir);
    const QString initrd = QStringLiteral("%1ozkinit").arg(w.installDir);
    // An earlier install's boot files and manifests are set aside, not
    // deleted: a failure puts them back. Whatever then appears at these
    // names is this install's.
    const QString asideStep = QObject::tr("Setting aside the files of an earlier install");
    const QString fileManifest = w.installDir + QLatin1String(unpack::fileManifestName);
    const QString folderManifest = w.installDir + QLatin1String(unpack::folderManifestName);
    if (w.targetKind == hardDisk) {
        w.earlierFileManifest = unpack::readManifest(fileManifest);
        w.earlierFolderManifest = unpack::readManifest(folderManifest);
    }
    for (const QString &own : {kernel, initrd, fileManifest, folderManifest}) {
        if (Outcome o = w.journal.moveAside(own, asideStep); !o)
            return o;
    }
    if (w.pendingRecorded) {
        if (Outcome o = installrecord::addTemporaries(w.journal.asidePaths()); !o)
            return o;
    }
    // What an earlier install listed stays listed from now on, whatever
    // this one then writes.
    if (!w.earlierFileManifest.isEmpty() || !w.earlierFolderManifest.isEmpty()) {
        w.journal.createdFile(folderManifest);
        w.journal.createdFile(fileManifest);
        if (Outcome o = unpack::writeManifest(folderManifest, w.earlierFolderManifest); !o)
            return o;
        if (Outcome o = unpack::writeManifest(fileManifest, w.earlierFileManifest); !o)
            return o;
    }
    w.journal.createdFile(kernel);
    w.journal.createdFile(initrd);

    w.imageBringsEfiLoader = false;
    if (Outcome o = fetchSource(w); !o)
        return o;

    if (!QFileInfo(kernel).isFile())
        return Outcome::failure(QObject::tr("Putting the boot files in place"),
                                QObject::tr("No kernel was written to %1.").arg(kernel));
    if (!w.initrdFilePath.isEmpty() && !QFileInfo(initrd).isFile()) {
        // The source brought no initrd: boot the kernel without one rather
        // than name a file that is not there.
        w.initrdCmdWord.clear();
        w.initrdFilePath.clear();
    }
    // The live system's changes: the file on the stick, and the option in
    // the entries Ostrakin writes next.
    return w.makePersistenceFile();
}

} // namespace

void engine::Engine::runinst(const Run &r)
{
    run = r;
    if (run.writesWholeImage()) {
        writeWholeStick(run.target.node);
        return;
    }
    if (host_)
        host_->showProgress();
    report.plan(engine::stepsFor(run));
    report.begin(engine::Step::Downloading);
    report.begin(engine::Step::CopyingFiles);
    // The log a failure offers is this install's: what ran before it (the
    // tool look-ups, the drive list) is left out.
    CommandLog::instance().clear();

    journal = rollback::Journal();
    installNotes.clear();
    confineToNewTopLevels = false;
    topLevelsBefore.clear();
    ownTopLevels.clear();
    hddBootMenu = grub2::BootMenu();
    pendingRecorded = false;
    earlierFileManifest.clear();
    earlierFolderManifest.clear();
    installrecord::Saved recordBefore;
    persist = persistence::Plan();

    // A private scratch folder for this run (mode 0700, a fresh name, in a
    // folder no other account can change), so no other user can plant a
    // file or link where the install writes.
    Outcome o = scratchdir::make(&scratchDir);
    const QString ownScratch = o ? scratchDir : QString();
    if (o)
        o = findTarget(*this);
    // What goes to a stick is read back at its end and compared.
    std::optional<stickcheck::Recording> recording;
    if (o && targetKind == usbDrive)
        recording.emplace(stickLedger);
    if (o && targetKind == hardDisk)
        o = surveyHardDisk(*this);
    if (o)
        o = preflight::check(*this);
    stickRecordFiles.clear();
    differingOnStick.clear();
    if (o && targetKind == usbDrive)
        o = recordOnStick(*this);
    // On record before the first write to the hard disk: an install cut
    // short is then still offered for removal at the next start.
    if (o && targetKind == hardDisk) {
        recordBefore = installrecord::saved();
        o = installrecord::recordPending();
        pendingRecorded = o.ok();
    }
    // An image kept whole brings its own options, fitted to the stick.
    const bool keepWhole = keepinstall::chosen(*this);
    // An image refused by the checks before it is kept: nothing was written.
    bool refused = false;
    if (o)
        o = keepWhole ? keepinstall::fill(*this, &refused) : fillInstallDir(*this);
    // Every source's options pass here before any boot menu is written.
    if (o && !keepWhole)
        o = bootoptions::checkRun(*this);
    if (o) {
        report.begin(engine::Step::InstallingBootLoader);
        o = instDetType();
    }
    // The downloaded image goes with the rest, whether the install worked
    // or not: a run leaves nothing behind in /tmp.
    if (!ownScratch.isEmpty())
        scratchdir::remove(ownScratch);

    if (o) {
        // The earlier install's files that were set aside are not needed.
        const QStringList left = journal.commit();
        if (!left.isEmpty())
            CommandLog::instance().note(
                QStringLiteral("Could not delete: %1").arg(left.join(QStringLiteral(", "))));
        if (pendingRecorded)
            (void)installrecord::forgetTemporaries();
        if (host_)
            host_->offerEject(targetKind == usbDrive);
    } else if (persist.prepareRoomBytes > 0 && !cancelRequested && host_) {
        // Nothing was written yet: the stick is prepared with room for the
        // live system's changes, through Prepare's own dialog and checks,
        // and the install starts again on it.
        (void)journal.undo();
        const qint64 room = persist.prepareRoomBytes;
        persist = persistence::Plan();
        host_->prepareWithRoomAndRestart(room);
    } else {
        // Everything this install created goes again, and what it set aside
        // comes back; the user is told what was taken back and what was not.
        const QString undone = rollback::reportText(journal.undo());
        // This install is taken back: the record is as it was before.
        if (pendingRecorded)
            (void)installrecord::restore(recordBefore);
        if (!undone.isEmpty())
            o.reason += QStringLiteral("\n\n") + undone;
        lastEnding = cancelRequested ? engine::Ending::Stopped
                     : refused       ? engine::Ending::Refused
                                     : engine::Ending::Failed;
        report.fail(o);
        // A window closed mid-install has nobody left to tell.
        if (!cancelRequested && toldInWindow())
            host_->tellFailure(o);
        if (report.reporter())
            report.reporter()->finished(lastEnding, o, failurePageText(o));
    }
}

Outcome engine::Engine::instIndvfl(const QString &name, const QString &destination)
{
    const QString step = QObject::tr("Writing %1").arg(destination);
    QFile resource(QStringLiteral(":/%1").arg(name));
    if (!resource.open(QIODevice::ReadOnly))
        return Outcome::failure(
            step, QObject::tr("The built-in file %1 is missing.").arg(resource.fileName()));
    return fileops::writeFile(destination, resource.readAll(), step);
}

Outcome engine::Engine::instDetType()
{
    if (targetKind == hardDisk)
        return runinsthdd();
    if (targetKind == usbDrive)
        return runinstusb();
    return Outcome::failure(QObject::tr("Choosing the target"),
                            QObject::tr("Unknown target type \"%1\".").arg(targetKind));
}
