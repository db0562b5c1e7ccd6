// The engine's unpacking steps: each is a thin step over the units
// in this folder (listing parser, candidate tables, boot configuration,
// target paths, 7z runs, manifests).

#include "engine/engine.h"

#include "install/bootoptions.h"
#include "install/efiboot.h"
#include "install/filejoin.h"
#include "install/fileops.h"
#include "install/persistence.h"
#include "install/persistencefile.h"
#include "install/stickrecord.h"
#include "system/commandlog.h"
#include "system/fatspace.h"
#include "unpack/bootconfig.h"
#include "unpack/candidates.h"
#include "unpack/configcopies.h"
#include "unpack/fatlimit.h"
#include "unpack/grubcfg.h"
#include "unpack/imagemenu.h"
#include "unpack/manifest.h"
#include "unpack/medium.h"
#include "unpack/nameclashes.h"
#include "unpack/sevenzip.h"
#include "unpack/sevenziplisting.h"
#include "unpack/stickcopies.h"
#include "unpack/syslinuxconf.h"
#include "unpack/targetpaths.h"
#include "unpack/toplevel.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <optional>

#include <algorithm>

#include <sys/stat.h>

namespace
{

// How names compare on the target: a stick is FAT, whatever its driver tells
// of itself (fusefat tells nothing); elsewhere the file system decides.
targetnames::Rules nameRules(const engine::Engine &w)
{
    return w.targetKind == QLatin1String("USB Drive") ? targetnames::Rules::Fat
                                                      : targetnames::rulesAt(w.targetRoot);
}

// The image's member at a path as syslinux names it; ISO 9660 names may
// come in another letter case than the configuration spells them.
QString memberNamed(const QString &path, const QStringList &files)
{
    if (files.contains(path))
        return path;
    for (const QString &f : files) {
        if (f.compare(path, Qt::CaseInsensitive) == 0)
            return f;
    }
    return {};
}

// The entry syslinux boots from the image's configuration, with the files it
// INCLUDEs or CONFIGs: read from the tree this install wrote when it wrote
// them, else extracted from the image into the scratch folder.
// With all given, every Linux entry of the configuration goes there too,
// its files named as the image's members (empty where there is no such
// member).
syslinuxconf::Entry syslinuxEntry(engine::Engine &w, const QString &isoFile, const QString &config,
                                  const QStringList &files, const QStringList *ours,
                                  QList<syslinuxconf::Entry> *all = nullptr)
{
    // A folder of its own only where the install has no scratch folder.
    std::optional<QTemporaryDir> ownScratch;
    if (w.scratchDir.isEmpty())
        ownScratch.emplace();
    const QString scratch = ownScratch ? ownScratch->path() + u'/' : w.scratchDir;
    const QString copy = scratch + QStringLiteral("ozkctemp.cfg");
    const syslinuxconf::ReadFile read = [&](const QString &path) -> std::optional<QString> {
        const QString member = memberNamed(path, files);
        if (member.isEmpty())
            return std::nullopt;
        QString from = w.targetRoot + member;
        if (!ours || !ours->contains(member)) {
            QFile::remove(copy);
            if (!w.extractfile(member, copy, isoFile))
                return std::nullopt;
            from = copy;
        }
        QFile f(from);
        // Configuration files are small; 1 MiB is far more than any real one.
        std::optional<QString> text;
        if (f.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(f.read(1 << 20));
        QFile::remove(copy);
        return text;
    };
    auto named = [&](syslinuxconf::Entry entry) {
        entry.kernel = memberNamed(entry.kernel, files);
        QStringList present;
        for (const QString &i : entry.initrds)
            present << memberNamed(i, files);
        entry.initrds = present;
        return entry;
    };
    syslinuxconf::Entry entry = named(syslinuxconf::bootEntry(config, read));
    entry.initrds.removeAll(QString());
    if (all) {
        all->clear();
        for (const syslinuxconf::Entry &e : syslinuxconf::linuxEntries(config, read))
            all->append(named(e));
    }
    return entry;
}

} // namespace

ArchiveListing engine::Engine::listarchiveconts(const QString &archivePath, Outcome *outcome)
{
    unpack::ParsedListing parsed;
    const Outcome listed =
        unpack::listArchive(sevenzipCommand, archivePath, &parsed, &cancelRequested);
    if (outcome)
        *outcome = listed;
    return unpack::toArchiveListing(parsed);
}

bool engine::Engine::extractfile(const QString &member, const QString &outputFile,
                                 const QString &archivePath)
{
    if (configCopies && configCopies->archive() == archivePath) {
        if (const QString copy = configCopies->copyOf(member); !copy.isEmpty()) {
            unpackFailure = unpack::copyFileAs(copy, outputFile);
            return unpackFailure.ok();
        }
    }
    unpackFailure = unpack::extractMemberAs(sevenzipCommand, archivePath, member, outputFile,
                                            scratchDir, &cancelRequested);
    return unpackFailure.ok();
}

QStringList
engine::Engine::extractallfiles(const QString &archivePath, const QString &destinationPrefix,
                                const QPair<QStringList, QStringList> &files, Outcome *outcome,
                                QStringList *existed, QStringList *unwritable,
                                const unpack::WholeFolders &whole, const QList<qint64> &listedSizes)
{
    const QStringList &paths = files.first;
    const QStringList &sizes = files.second;
    engine::Progress shown;
    shown.step = engine::Step::CopyingFiles;
    shown.detail = QObject::tr("Extracting files, please wait...");
    shown.source = archivePath;
    shown.files = 0;
    shown.filesTotal = paths.size();
    // Bytes where the listing gave each member's size.
    const bool sized = listedSizes.size() == paths.size();
    if (sized) {
        shown.bytes = 0;
        shown.total = 0;
        for (qint64 b : listedSizes)
            shown.total += qMax<qint64>(0, b);
    }
    report.progress(shown);
    int previous = -1;
    const unpack::UnpackProgress progress = [&](int index, int done, int total) {
        const QString size = index < sizes.size() ? sizes.at(index) : QString();
        if (sized && previous >= 0 && previous != index)
            shown.bytes += qMax<qint64>(0, listedSizes.at(previous));
        previous = index;
        shown.file = QStringLiteral("%1 (%2)").arg(paths.at(index), size);
        shown.destination = destinationPrefix + paths.at(index);
        shown.files = done;
        shown.filesTotal = total;
        if (sized && done == total)
            shown.bytes = shown.total;
        report.progress(shown);
    };
    const unpack::UnpackResult result = unpack::unpackFiles(
        sevenzipCommand, archivePath, unpack::TargetRoot(destinationPrefix, nameRules(*this)),
        paths, scratchDir, progress, &cancelRequested, whole, listedSizes);

    report.progress({});
    if (outcome)
        *outcome = result.outcome;
    if (existed)
        *existed = result.existed;
    if (unwritable)
        *unwritable = result.unwritable;
    return result.created;
}

QStringList engine::Engine::makepathtree(const QString &base, const QStringList &folders)
{
    return unpack::makeFolders(unpack::TargetRoot(base, nameRules(*this)), folders);
}

bool engine::Engine::extractkernel(const QString &isoFile, const QString &outputFile,
                                   const QStringList &files)
{
    // A kernel that the image's GRUB configuration names comes first.
    const QString member = !grubKernelMember.isEmpty()
                               ? grubKernelMember
                               : unpack::pickCandidate(unpack::kernelCandidates(), files);
    if (member.isEmpty()) {
        unpackFailure = Outcome::failure(QObject::tr("Finding the kernel"),
                                         QObject::tr("The disk image holds no Linux kernel."));
        return false;
    }
    return extractfile(member, outputFile, isoFile);
}

bool engine::Engine::extractinitrd(const QString &isoFile, const QString &outputFile,
                                   const QStringList &files)
{
    const QString member = !grubInitrdMember.isEmpty()
                               ? grubInitrdMember
                               : unpack::pickCandidate(unpack::initrdCandidates(), files);
    if (member.isEmpty()) {
        unpackFailure = Outcome::failure(QObject::tr("Finding the initrd"),
                                         QObject::tr("The disk image holds no initrd."));
        return false;
    }
    return extractfile(member, outputFile, isoFile);
}

QString engine::Engine::extractcfg(const QString &isoFile, const QStringList &files)
{
    // The copy is read in a private folder: never at a fixed name another
    // user could plant a link at.
    std::optional<QTemporaryDir> ownScratch;
    if (scratchDir.isEmpty())
        ownScratch.emplace();
    const QString scratch = ownScratch ? ownScratch->path() + u'/' : scratchDir;
    const QString copy = scratch + QStringLiteral("ozkctemp.cfg");

    grubKernelMember.clear();
    grubInitrdMember.clear();
    const QString member = syslinuxconf::startConfig(files);
    if (member.isEmpty())
        return extractgrubcfg(isoFile, files); // no isolinux: the GRUB configuration
    const syslinuxconf::Entry entry = syslinuxEntry(*this, isoFile, member, files, nullptr);
    if (entry.found)
        return unpack::fitToTarget(entry.options, targetVolumeId);
    // No entry syslinux would boot: the first APPEND line of the file.
    extractfile(member, copy, isoFile);
    const QString options = getcfgkernargs(copy);
    QFile::remove(copy);
    return options;
}

QString engine::Engine::getcfgkernargs(const QString &cfgPath)
{
    return unpack::kernelArgsFromConfigFile(cfgPath, targetVolumeId);
}

namespace
{

struct PlannedSizes {
    qint64 files = 0;     // the files to write that are not there yet
    qint64 bootFiles = 0; // the kernel and initrd
};

PlannedSizes plannedSizes(const unpack::ParsedListing &parsed, const QStringList &toWrite,
                          const QSet<QString> &there, const QString &kernel, const QString &initrd)
{
    PlannedSizes sizes;
    const QList<bool> writing = unpack::filesAmong(parsed, toWrite);
    for (qsizetype i = 0; i < parsed.members.size(); ++i) {
        const unpack::ArchiveMember &m = parsed.members.at(i);
        if (m.folder)
            continue;
        if (m.path == kernel || m.path == initrd)
            sizes.bootFiles += m.size;
        if (writing.at(i) && !there.contains(m.path))
            sizes.files += m.size;
    }
    return sizes;
}

QString mib(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

// Refuses before anything is written when the files to unpack and the boot
// files do not fit where they go, naming both figures.
// fatDevice, when given, is the FAT partition mounted at treeRoot, read
// where its driver does not tell the free space.
Outcome checkFreeSpace(const QString &treeRoot, qint64 treeBytes, const QString &bootDir,
                       qint64 bootBytes, const QString &fatDevice)
{
    const QString step = QObject::tr("Checking the free space on the target");
    struct stat treeSt, bootSt;
    const bool sameVolume = ::stat(QFile::encodeName(treeRoot).constData(), &treeSt) == 0 &&
                            ::stat(QFile::encodeName(bootDir).constData(), &bootSt) == 0 &&
                            treeSt.st_dev == bootSt.st_dev;
    auto check = [&](const QString &where, qint64 needed) {
        qint64 free = fileops::freeBytes(where);
        if (free < 0 && !fatDevice.isEmpty() && where == treeRoot)
            free = fatspace::freeBytesOn(fatDevice);
        if (free < 0 || needed <= free)
            return Outcome::success();
        return Outcome::failure(
            step, QObject::tr("The image needs %1 MiB on %2, but only %3 MiB are free there.")
                      .arg(mib(needed), where, QString::number(free >> 20)));
    };
    if (sameVolume)
        return check(treeRoot, treeBytes + bootBytes);
    if (Outcome o = check(treeRoot, treeBytes); !o)
        return o;
    return check(bootDir, bootBytes);
}

// At most a few names in a note, then how many more.
QString someNames(const QStringList &names)
{
    constexpr int shown = 5;
    QString text = names.mid(0, shown).join(QStringLiteral(", "));
    if (names.size() > shown)
        text += QObject::tr(" and %n more", nullptr, int(names.size() - shown));
    return text;
}

} // namespace

Outcome engine::Engine::extractiso(const QString &isoFile, const QString &destinationDir)
{
    report.begin(engine::Step::CopyingFiles);

    const QString folderManifest = destinationDir + QLatin1String(unpack::folderManifestName);
    const QString fileManifest = destinationDir + QLatin1String(unpack::fileManifestName);
    bool manifestsOnRecord = false;
    auto writeManifests = [&](const QStringList &deepestFirst, const QStringList &filesWritten) {
        if (!manifestsOnRecord) {
            journal.createdFile(folderManifest);
            journal.createdFile(fileManifest);
            manifestsOnRecord = true;
        }
        // An earlier install's lines stay: its files are still on the disk.
        const Outcome wroteFolders = unpack::writeManifest(
            folderManifest, unpack::mergedManifest(earlierFolderManifest, deepestFirst, true));
        const Outcome wroteFiles = unpack::writeManifest(
            fileManifest, unpack::mergedManifest(earlierFileManifest, filesWritten, false));
        return wroteFolders ? wroteFiles : wroteFolders;
    };
    // Both manifests are written on every way out, so they always tell what
    // this install put below the target root.
    auto finish = [&](const Outcome &result, const QStringList &folders,
                      const QStringList &filesWritten) {
        QStringList deepestFirst = folders;
        std::reverse(deepestFirst.begin(), deepestFirst.end());
        const Outcome wrote = writeManifests(deepestFirst, filesWritten);
        return result ? wrote : result;
    };

    // The places where images keep their boot configurations are read while
    // the image is listed; the copies are gone when this returns.
    configCopies = unpack::ConfigCopies::guessed(sevenzipCommand, isoFile, scratchDir);
    struct DropCopies {
        std::unique_ptr<unpack::ConfigCopies> &copies;
        ~DropCopies() { copies.reset(); }
    } dropCopies{configCopies};

    unpack::ParsedListing parsed;
    const Outcome listed = unpack::listArchive(sevenzipCommand, isoFile, &parsed, &cancelRequested);
    if (!listed)
        return finish(listed, {}, {});
    ArchiveListing listing = unpack::toArchiveListing(parsed);
    // Members that would land on the install's own files, or on a file an
    // earlier member of the image names already, are left out.
    const targetnames::Rules rules = nameRules(*this);
    const unpack::NameClashes clashes = unpack::leaveOutClashes(
        &listing, unpack::installFilesBelow(targetRoot, destinationDir), rules);
    if (const QString note = unpack::clashNote(clashes); !note.isEmpty())
        installNotes << note;
    if (!clashes.isEmpty())
        CommandLog::instance().note(
            QStringLiteral("Left out of %1, at names taken on the target: %2")
                .arg(isoFile, (clashes.ownFiles + clashes.twins).join(u", ")));
    // The kernel, initrd and configuration are read from the whole image;
    // what is written to the target may be less.
    const QStringList files = listing.first.first;
    unpack::LeftOut leftOut;
    if (confineToNewTopLevels) {
        leftOut = unpack::keepNewTopLevels(&listing, topLevelsBefore, ownTopLevels);
        if (const QString note = unpack::leftOutNote(leftOut); !note.isEmpty())
            installNotes << note;
        if (!leftOut.isEmpty())
            CommandLog::instance().note(
                QStringLiteral("Left out of %1, outside the image's own new folders: %2")
                    .arg(isoFile,
                         (leftOut.systemFiles + leftOut.hiddenFiles + leftOut.existingFiles)
                             .join(u", ")));
    }
    const QStringList &toWrite = listing.first.first;
    imageBringsEfiLoader = efiboot::bringsOwnLoader(files);
    grubKernelMember.clear();
    grubInitrdMember.clear();
    QString kernel = unpack::pickCandidate(unpack::kernelCandidates(), files);
    const QString initrd = unpack::pickCandidate(unpack::initrdCandidates(), files);
    QStringList initrds = initrd.isEmpty() ? QStringList() : QStringList{initrd};
    const QString config = syslinuxconf::startConfig(files);
    // Without a syslinux/isolinux configuration the image boots by GRUB.
    const bool byGrub = config.isEmpty() && !grubcfg::presentConfigs(files).isEmpty();
    if (kernel.isEmpty() && !byGrub)
        return finish(
            Outcome::failure(QObject::tr("Finding the kernel"),
                             QObject::tr("The disk image %1 holds no Linux kernel.").arg(isoFile)),
            {}, {});
    // The boot configurations come out of the image in one run: the one
    // started beside the listing when it took them, else one for them alone,
    // beside the free-space check.
    const QStringList configMembers = unpack::configMembersToCopy(
        parsed, config, byGrub ? grubcfg::presentConfigs(files) : QStringList());
    if (!configCopies->serves(configMembers, parsed))
        configCopies = unpack::ConfigCopies::exact(sevenzipCommand, isoFile, configMembers,
                                                   scratchDir, &cancelRequested);

    // What is not on the target yet must fit, with the boot files.
    const unpack::TargetRoot root(targetRoot, rules);
    const QSet<QString> there = root.occupiedAmong(toWrite);
    // A stick's FAT32 takes no file of 4 GiB.
    if (targetKind == QLatin1String("USB Drive")) {
        if (Outcome o = unpack::fitsOnFat(parsed, toWrite, there, {kernel, initrd}); !o)
            return finish(o, {}, {});
    }
    const PlannedSizes needed = plannedSizes(parsed, toWrite, there, kernel, initrd);
    if (Outcome o = checkFreeSpace(targetRoot, needed.files, destinationDir, needed.bootFiles,
                                   confineToNewTopLevels ? QString() : targetNode);
        !o)
        return finish(o, {}, {});

    // The image's options are read from the image itself and checked before
    // anything of it is written, so that a boot configuration with a line
    // break in its options leaves the target untouched.
    const QString imageOptions =
        byGrub ? extractgrubcfg(isoFile, files) : extractcfg(isoFile, files);
    if (Outcome o = bootoptions::checkOneLine(
            QObject::tr("kernel options of the image's boot configuration"), imageOptions,
            QObject::tr("Reading the image's boot configuration"));
        !o)
        return o;
    // The live system may keep its changes on the stick: asked now, before
    // anything is written.
    offerPersistence(files, imageOptions, needed.files + needed.bootFiles);
    // The user chose to prepare the stick anew with room for the changes:
    // this install stops here, before its first write, and starts again on
    // the prepared stick.
    if (persist.prepareRoomBytes > 0)
        return Outcome::failure(QObject::tr("Keeping the live system's changes"),
                                QObject::tr("The stick is to be prepared with room for changes "
                                            "first."));

    const QStringList toCreate = unpack::foldersToCreate(listing);
    if (pendingRecorded) {
        // A hard-disk install on record lists the folders it is about to
        // make before it makes them, so that none is lost to a power cut.
        QStringList missing;
        for (const QString &folder : toCreate) {
            struct stat st {
            };
            if (::lstat(QFile::encodeName(targetRoot + folder).constData(), &st) != 0)
                missing.prepend(folder);
        }
        if (Outcome o = writeManifests(missing, {}); !o)
            return finish(o, {}, {});
    }
    const QStringList folders = makepathtree(targetRoot, toCreate);
    for (const QString &folder : folders)
        journal.createdFolder(targetRoot + folder);
    QStringList deepestFirst = folders;
    std::reverse(deepestFirst.begin(), deepestFirst.end());
    // Until the files are written, the file list names every file about to
    // be: none of them is there yet, so the uninstaller removes only what this
    // install put there even if the target fills up and the last write fails.
    QStringList planned;
    for (const QString &f : toWrite) {
        if (!there.contains(f) && root.parentInside(f))
            planned.append(f);
    }
    // Written before the files, so that a crash mid-way still leaves the
    // folders and the files about to be written on record.
    if (Outcome o = writeManifests(deepestFirst, planned); !o)
        return finish(o, folders, {});
    // On a stick its own record names them too: a run cut short from here
    // on leaves files the next install knows to be Ostrakin's.
    if (targetKind == QLatin1String("USB Drive")) {
        if (Outcome o = stickrecord::add(targetRoot, &stickRecordFiles, planned); !o)
            return finish(o, folders, {});
    }

    Outcome unpacked;
    QStringList existed, unwritable;
    // The folders made just now that take all the image holds below them go
    // to 7z by name.
    const QStringList written =
        extractallfiles(isoFile, targetRoot, listing.first, &unpacked, &existed, &unwritable,
                        unpack::wholeFolders(parsed, toWrite, folders, rules),
                        unpack::listedSizes(parsed, toWrite));
    journal.createdFiles(targetRoot, written);
    stickLedger.unpacked(isoFile, parsed, targetRoot, written);
    // On a stick, a file at a member's path with a size of its own is not
    // the image's: the finish page names it, and the stick is not ready.
    if (targetKind == QLatin1String("USB Drive")) {
        differingOnStick = unpack::differingSizes(root, existed, parsed);
        for (const QString &d : std::as_const(differingOnStick))
            existed.removeOne(d);
    }
    if (!existed.isEmpty())
        installNotes << QObject::tr("%n file(s) of the image were already on the target and were "
                                    "left as they are: %1",
                                    nullptr, int(existed.size()))
                            .arg(someNames(existed));
    if (!unwritable.isEmpty())
        installNotes << QObject::tr("%n file(s) of the image have names the target cannot hold "
                                    "and were left out: %1",
                                    nullptr, int(unwritable.size()))
                            .arg(someNames(unwritable));
    if (!unpacked)
        return finish(unpacked, folders, written);

    // The boot files come from the tree just written when this install wrote
    // them there (so they are the image's own), which spares a second pass
    // over the image; else straight from the image.
    // Asked of a few members only: a search of the list costs less than a
    // set of tens of thousands of names.
    const QStringList &ours = written;
    QList<syslinuxconf::Entry> imageEntries;
    syslinuxconf::Entry bootedEntry;
    if (byGrub) {
        // The kernel and initrd that GRUB's first entry names come first.
        bootArgs = extractgrubcfg(isoFile, files, &ours);
        kernel = grubKernelMember.isEmpty() ? kernel : grubKernelMember;
        if (!grubInitrdMember.isEmpty())
            initrds = QStringList{grubInitrdMember};
    } else {
        // The entry syslinux boots names the kernel and its initrds.
        const syslinuxconf::Entry entry =
            syslinuxEntry(*this, isoFile, config, files, &ours, &imageEntries);
        if (entry.found) {
            bootedEntry = entry;
            bootArgs = unpack::fitToTarget(entry.options, targetVolumeId);
            kernel = entry.kernel.isEmpty() ? kernel : entry.kernel;
            initrds = entry.initrds.isEmpty() ? initrds : entry.initrds;
        } else {
            bootArgs = ours.contains(config) ? getcfgkernargs(targetRoot + config)
                                             : extractcfg(isoFile, files);
        }
    }
    if (kernel.isEmpty())
        return finish(
            Outcome::failure(QObject::tr("Finding the kernel"),
                             QObject::tr("The disk image %1 holds no Linux kernel.").arg(isoFile)),
            folders, written);

    // On a stick, the image's label is gone: its copied configurations and
    // our options name the stick's UUID instead. On a hard disk the root=
    // edit above is all.
    if (targetKind == QLatin1String("USB Drive")) {
        const QString uuid = medium::uuidOf(targetVolumeId);
        bootArgs = medium::kernelOptionsForStick(bootArgs, uuid);
        if (Outcome o = unpack::pointCopiesAtStick(targetRoot, written, uuid); !o)
            return finish(o, folders, written);
        if (Outcome o = persistencefile::addOptionToCopies(targetRoot, written, persist); !o)
            return finish(o, folders, written);
        QSet<QString> onStick(written.cbegin(), written.cend());
        for (const QString &e : std::as_const(existed))
            onStick.insert(e);
        const unpack::ImageMenu menu =
            unpack::imageMenu(imageEntries, bootedEntry, onStick, [&](const QString &options) {
                const QString fitted = medium::kernelOptionsForStick(
                    unpack::fitToTarget(options, targetVolumeId), uuid);
                return persist.chosen()
                           ? persistence::entryOptions(fitted, persist.system, persist.option)
                           : fitted;
            });
        imageMenu = menu.entries;
        imageMenuTitle = menu.ownTitle;
        if (!menu.leftOut.isEmpty())
            CommandLog::instance().note(
                QStringLiteral("Left out of the stick's menu, as they would not stay on their "
                               "lines: the image's entries %1")
                    .arg(menu.leftOut.join(QStringLiteral(", "))));
    } else {
        // On the hard disk, the image's hidden top-level files stay off "/".
        bootArgs = unpack::withoutCasperUuidCheck(bootArgs, leftOut);
    }

    const QString kernelFile = destinationDir + QStringLiteral("ozkkern");
    const Outcome placedKernel = ours.contains(kernel)
                                     ? unpack::copyFileAs(targetRoot + kernel, kernelFile)
                                 : extractfile(kernel, kernelFile, isoFile) ? Outcome::success()
                                                                            : unpackFailure;
    if (!placedKernel)
        return finish(placedKernel, folders, written);
    // An image may boot without an initrd; one that has one must deliver it.
    if (initrds.isEmpty())
        return finish(Outcome::success(), folders, written);
    const QString initrdFile = destinationDir + QStringLiteral("ozkinit");
    if (initrds.size() == 1) {
        const QString &only = initrds.first();
        return finish(
            ours.contains(only)
                ? unpack::copyFileAs(targetRoot + only, initrdFile)
                : (extractfile(only, initrdFile, isoFile) ? Outcome::success() : unpackFailure),
            folders, written);
    }
    // Several initrds (microcode first, as Arch's) are joined into the one
    // file every boot entry of ours names; Linux unpacks them in turn.
    QTemporaryDir ownScratch;
    const QString scratch = scratchDir.isEmpty() ? ownScratch.path() + u'/' : scratchDir;
    QStringList parts, extracted;
    auto dropExtracted = [&] {
        for (const QString &e : extracted)
            QFile::remove(e);
    };
    for (const QString &member : initrds) {
        if (ours.contains(member)) {
            parts << targetRoot + member;
            continue;
        }
        const QString part = scratch + QStringLiteral("ozkinit.%1").arg(extracted.size());
        extracted << part;
        parts << part;
        if (!extractfile(member, part, isoFile)) {
            dropExtracted();
            return finish(unpackFailure, folders, written);
        }
    }
    const Outcome joined = fileops::joinFiles(
        parts, initrdFile, QObject::tr("Joining the initrds into %1").arg(initrdFile));
    dropExtracted();
    return finish(joined, folders, written);
}
