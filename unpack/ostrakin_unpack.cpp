// The unpacking steps of the main object: each is a thin step over the units
// in this folder (listing parser, candidate tables, boot configuration,
// target paths, 7z runs, manifests).

#include "window/ostrakin.h"

#include "install/efiboot.h"
#include "install/progresssteps.h"
#include "unpack/bootconfig.h"
#include "unpack/candidates.h"
#include "unpack/grubcfg.h"
#include "unpack/manifest.h"
#include "unpack/sevenzip.h"
#include "unpack/sevenziplisting.h"
#include "unpack/targetpaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

ArchiveListing ostrakin::listarchiveconts(const QString &archivePath, Outcome *outcome)
{
    unpack::ParsedListing parsed;
    const Outcome listed =
        unpack::listArchive(sevenzipCommand, archivePath, &parsed, &cancelRequested);
    if (outcome)
        *outcome = listed;
    return unpack::toArchiveListing(parsed);
}

bool ostrakin::extractfile(const QString &member, const QString &outputFile,
                           const QString &archivePath)
{
    unpackFailure = unpack::extractMemberAs(sevenzipCommand, archivePath, member, outputFile,
                                            scratchDir, &cancelRequested);
    return unpackFailure.ok();
}

QStringList ostrakin::extractallfiles(const QString &archivePath, const QString &destinationPrefix,
                                      const QPair<QStringList, QStringList> &files,
                                      Outcome *outcome)
{
    const QStringList &paths = files.first;
    const QStringList &sizes = files.second;
    tprogress->setMaximum(int(paths.size()));
    tprogress->setMinimum(0);
    tprogress->setValue(0);
    pdesc5->setText(QObject::tr("Extracting files, please wait..."));
    pdesc4->setText(QObject::tr("<b>Archive:</b> %1").arg(archivePath.toHtmlEscaped()));
    pdesc3->setText(QObject::tr("<b>Source:</b>"));
    pdesc2->setText(QObject::tr("<b>Destination:</b>"));
    pdesc1->setText(QObject::tr("<b>Extracted:</b> 0 of %1 files").arg(paths.size()));

    const unpack::UnpackProgress progress = [&](int index, int done, int total) {
        const QString size = index < sizes.size() ? sizes.at(index) : QString();
        pdesc3->setText(
            QObject::tr("<b>Source:</b> %1 (%2)").arg(paths.at(index).toHtmlEscaped(), size));
        pdesc2->setText(
            QObject::tr("<b>Destination:</b> %1%2")
                .arg(destinationPrefix.toHtmlEscaped(), paths.at(index).toHtmlEscaped()));
        pdesc1->setText(QObject::tr("<b>Extracted:</b> %1 of %2 files").arg(done).arg(total));
        tprogress->setMaximum(total);
        tprogress->setValue(done);
    };
    const unpack::UnpackResult result =
        unpack::unpackFiles(sevenzipCommand, archivePath, unpack::TargetRoot(destinationPrefix),
                            paths, scratchDir, progress, &cancelRequested);

    for (QLabel *line : {pdesc5, pdesc4, pdesc3, pdesc2, pdesc1})
        line->setText(QString());
    tprogress->setValue(0);
    if (outcome)
        *outcome = result.outcome;
    return result.created;
}

QStringList ostrakin::makepathtree(const QString &base, const QStringList &folders)
{
    return unpack::makeFolders(unpack::TargetRoot(base), folders);
}

bool ostrakin::extractkernel(const QString &isoFile, const QString &outputFile,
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

bool ostrakin::extractinitrd(const QString &isoFile, const QString &outputFile,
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

QString ostrakin::extractcfg(const QString &isoFile, const QStringList &files)
{
    // The copy is read in a private folder: never at a fixed name another
    // user could plant a link at.
    QTemporaryDir ownScratch;
    const QString scratch = scratchDir.isEmpty() ? ownScratch.path() + u'/' : scratchDir;
    const QString copy = scratch + QStringLiteral("ozkctemp.cfg");

    grubKernelMember.clear();
    grubInitrdMember.clear();
    const QString member = unpack::pickCandidate(unpack::bootConfigCandidates(), files);
    if (member.isEmpty())
        return extractgrubcfg(isoFile, files); // no isolinux: the GRUB configuration
    extractfile(member, copy, isoFile);
    const QString options = getcfgkernargs(copy);
    QFile::remove(copy);
    return options;
}

QString ostrakin::getcfgkernargs(const QString &cfgPath)
{
    return unpack::kernelArgsFromConfigFile(cfgPath, targetVolumeId);
}

Outcome ostrakin::extractiso(const QString &isoFile, const QString &destinationDir)
{
    sdesc1->setText(progresssteps::markDone(sdesc1->text()));
    sdesc2->setText(progresssteps::markCurrent(sdesc2->text()));
    tprogress->setValue(0);

    const QString folderManifest = destinationDir + QLatin1String(unpack::folderManifestName);
    const QString fileManifest = destinationDir + QLatin1String(unpack::fileManifestName);
    // Both manifests are written on every way out, so they always tell what
    // this install put below the target root.
    auto finish = [&](const Outcome &result, const QStringList &folders,
                      const QStringList &filesWritten) {
        QStringList deepestFirst = folders;
        std::reverse(deepestFirst.begin(), deepestFirst.end());
        const Outcome wroteFolders = unpack::writeManifest(folderManifest, deepestFirst);
        const Outcome wroteFiles = unpack::writeManifest(fileManifest, filesWritten);
        if (!result)
            return result;
        return wroteFolders ? wroteFiles : wroteFolders;
    };

    Outcome listed;
    ArchiveListing listing = listarchiveconts(isoFile, &listed);
    if (!listed)
        return finish(listed, {}, {});
    // Members that would land on the install's own files are left out.
    unpack::leaveOut(&listing, unpack::installFilesBelow(targetRoot, destinationDir));
    const QStringList &files = listing.first.first;
    imageBringsEfiLoader = efiboot::bringsOwnLoader(files);
    grubKernelMember.clear();
    grubInitrdMember.clear();
    QString kernel = unpack::pickCandidate(unpack::kernelCandidates(), files);
    QString initrd = unpack::pickCandidate(unpack::initrdCandidates(), files);
    const QString config = unpack::pickCandidate(unpack::bootConfigCandidates(), files);
    // Without a syslinux/isolinux configuration the image boots by GRUB.
    const bool byGrub = config.isEmpty() && !grubcfg::presentConfigs(files).isEmpty();
    if (kernel.isEmpty() && !byGrub)
        return finish(
            Outcome::failure(QObject::tr("Finding the kernel"),
                             QObject::tr("The disk image %1 holds no Linux kernel.").arg(isoFile)),
            {}, {});

    const QStringList folders = makepathtree(targetRoot, unpack::foldersToCreate(listing));
    QStringList deepestFirst = folders;
    std::reverse(deepestFirst.begin(), deepestFirst.end());
    // Written before the files, so that a crash mid-way still leaves the
    // folders on record.
    const Outcome wroteFolders = unpack::writeManifest(folderManifest, deepestFirst);
    if (!wroteFolders)
        return finish(wroteFolders, folders, {});

    // Until the files are written, the file list names every file about to
    // be: none of them is there yet, so the uninstaller removes only what this
    // install put there even if the target fills up and the last write fails.
    const unpack::TargetRoot root(targetRoot);
    QStringList planned;
    const QSet<QString> there = root.occupiedAmong(files);
    for (const QString &f : files) {
        if (!there.contains(f) && root.parentInside(f))
            planned.append(f);
    }
    const Outcome wrotePlan = unpack::writeManifest(fileManifest, planned);
    if (!wrotePlan)
        return finish(wrotePlan, folders, {});

    Outcome unpacked;
    const QStringList written = extractallfiles(isoFile, targetRoot, listing.first, &unpacked);
    if (!unpacked)
        return finish(unpacked, folders, written);

    // The boot files come from the tree just written when this install wrote
    // them there (so they are the image's own), which spares a second pass
    // over the image; else straight from the image.
    const QSet<QString> ours(written.cbegin(), written.cend());
    if (byGrub) {
        // The kernel and initrd that GRUB's first entry names come first.
        bootArgs = extractgrubcfg(isoFile, files, &ours);
        kernel = grubKernelMember.isEmpty() ? kernel : grubKernelMember;
        initrd = grubInitrdMember.isEmpty() ? initrd : grubInitrdMember;
        if (kernel.isEmpty())
            return finish(Outcome::failure(
                              QObject::tr("Finding the kernel"),
                              QObject::tr("The disk image %1 holds no Linux kernel.").arg(isoFile)),
                          folders, written);
    } else {
        bootArgs = ours.contains(config) ? getcfgkernargs(targetRoot + config)
                                         : extractcfg(isoFile, files);
    }
    const QString kernelFile = destinationDir + QStringLiteral("ozkkern");
    const Outcome placedKernel =
        ours.contains(kernel)
            ? unpack::copyFileAs(targetRoot + kernel, kernelFile)
            : (extractkernel(isoFile, kernelFile, files) ? Outcome::success() : unpackFailure);
    if (!placedKernel)
        return finish(placedKernel, folders, written);
    // An image may boot without an initrd; one that has one must deliver it.
    if (initrd.isEmpty())
        return finish(Outcome::success(), folders, written);
    const QString initrdFile = destinationDir + QStringLiteral("ozkinit");
    const Outcome placedInitrd =
        ours.contains(initrd)
            ? unpack::copyFileAs(targetRoot + initrd, initrdFile)
            : (extractinitrd(isoFile, initrdFile, files) ? Outcome::success() : unpackFailure);
    return finish(placedInitrd, folders, written);
}
