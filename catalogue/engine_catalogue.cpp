// Carrying out the recipe of the chosen catalogue version: fetch its files,
// unpack a live image, set the kernel options and the finish-page note. The
// first step that fails ends the install with its reason.

#include "catalogue/publishedsums.h"
#include "catalogue/recipes.h"
#include "catalogue/releaseindex.h"
#include "catalogue/servers.h"
#include "engine/engine.h"

#include <QCoreApplication>
#include <QFile>

Outcome engine::Engine::instCatalogue()
{
    const recipes::Markers markers = recipes::readMarkers(chosenRelease);
    const QString versionText = chosenRelease;
    chosenRelease = markers.release;
    wantsLiveImage = markers.live;
    wants64Bit = markers.x64;

    recipes::Plan plan = recipes::plan(chosenDistro, markers);
    if (!plan.found)
        return Outcome::failure(
            QObject::tr("Choosing the files to download"),
            QObject::tr("there is no download for %1 version %2").arg(chosenDistro, versionText));

    // The distribution's own image goes whole over a stick (install/wholewrite.cpp).
    if (plan.kind == recipes::Kind::WholeImage)
        return Outcome::failure(QObject::tr("Choosing the files to download"),
                                QObject::tr("An image is written whole only to a USB drive. Choose "
                                            "\"USB Drive\" as the type, then the stick."));

    // Today's releases: the distribution's index names the files and their sums.
    releaseindex::Resolved found;
    if (plan.release) {
        found = releaseindex::resolve(*plan.release, &cancelRequested);
        if (!found.outcome)
            return found.outcome;
        plan.fetches = found.fetches;
        plan.bootArgs = releases::options(*plan.release, found.treeUrl);
    }

    if (plan.kind == recipes::Kind::ListedPair) {
        // The folder's page names the kernel and the initrd.
        const QString folder = servers::url(plan.listingServer, plan.listingPath);
        Outcome read;
        const QString page = downloadpagecontents(folder, &read);
        if (!read)
            return read;
        const recipes::ListedNames names = recipes::parseFrugalwareListing(page, plan.arch);
        if (names.kernel.isEmpty() || names.initrd.isEmpty())
            return Outcome::failure(QObject::tr("Reading the page %1").arg(folder),
                                    QObject::tr("the page names no %1 for %2")
                                        .arg(names.kernel.isEmpty()
                                                 ? QObject::tr("kernel (vmlinuz…)")
                                                 : QObject::tr("initrd (initrd…img.gz)"),
                                             plan.arch));
        plan.fetches = {{plan.listingServer, plan.listingPath + names.kernel,
                         recipes::Target::Kernel, download::Role::LinuxKernel},
                        {plan.listingServer, plan.listingPath + names.initrd,
                         recipes::Target::Initrd, download::Role::Initrd}};
    }

    const QString kernel = installDir + QStringLiteral("ozkkern");
    const QString initrd = installDir + QStringLiteral("ozkinit");
    const QString iso = scratchDir + QStringLiteral("ozkiso.iso");
    if (plan.kind == recipes::Kind::LiveIso && scratchDir.isEmpty())
        return Outcome::failure(QObject::tr("Downloading the image"),
                                QObject::tr("there is no scratch folder for the image"));

    if (plan.kind == recipes::Kind::MemdiskImage) {
        const Outcome memdisk = instIndvfl(QStringLiteral("memdisk"), kernel);
        if (!memdisk)
            return memdisk;
    }
    // The published sums come first, so that every file is checked as it
    // streams in.
    const publishedsums::Found sums = publishedsums::fetch(plan, &cancelRequested);
    if (!sums.outcome)
        return sums.outcome;
    QStringList unverified;
    for (qsizetype i = 0; i < plan.fetches.size(); ++i) {
        const recipes::Fetch &fetch = plan.fetches[i];
        const QString destination = fetch.target == recipes::Target::Kernel   ? kernel
                                    : fetch.target == recipes::Target::Initrd ? initrd
                                                                              : iso;
        download::Expectation expect;
        expect.role = fetch.role;
        expect.sum = plan.release ? found.sums.value(i) : publishedsums::sumFor(sums, fetch);
        expect.algorithm = plan.release ? download::HashAlgorithm::Sha256 : sums.used.algorithm;
        if (expect.sum.isEmpty())
            unverified << fetch.path.section(QLatin1Char('/'), -1);
        const Outcome got =
            downloadfile(servers::url(fetch.server, fetch.path), destination, expect);
        if (!got)
            return got;
        if (plan.release) {
            // An image signed on its own is checked before anything is unpacked from it.
            const Outcome signature = releaseindex::checkFileSignature(
                *plan.release, found, destination, &cancelRequested);
            if (!signature) {
                QFile::remove(destination);
                return signature;
            }
        }
    }

    switch (plan.kind) {
    case recipes::Kind::LiveIso: {
        const Outcome unpacked = extractiso(iso, installDir);
        if (!unpacked)
            return unpacked;
        break;
    }
    case recipes::Kind::KernelOnly:
        kernelTypeFlag = QStringLiteral("--type=netbsd");
        initrdCmdWord.clear();
        initrdExtra.clear();
        initrdFilePath.clear();
        break;
    default:
        break;
    }
    if (!plan.noteServer.isEmpty())
        afterBootNote =
            recipes::afterBootNote(servers::hostForUser(plan.noteServer),
                                   servers::folderForUser(plan.noteServer) + plan.noteFolder);
    if (plan.release)
        afterBootNote += QLatin1Char('\n') + releaseindex::finishText(found);
    else if (!unverified.isEmpty())
        afterBootNote += QObject::tr("\nNot verified against a published checksum: %1.")
                             .arg(unverified.join(QStringLiteral(", ")));
    if (sums.chainMissing)
        afterBootNote +=
            QObject::tr("\nThe files were not verified against Debian's signing key: the "
                        "mirror has no signed Release file.");
    if (plan.setsBootArgs)
        bootArgs = plan.bootArgs;
    return Outcome::success();
}

Outcome engine::Engine::instCatalogueImage(QString *image, QString *checkedLine)
{
    const recipes::Plan plan = recipes::plan(chosenDistro, recipes::readMarkers(chosenRelease));
    if (!plan.found || plan.kind != recipes::Kind::WholeImage || !plan.release)
        return Outcome::failure(
            QObject::tr("Choosing the files to download"),
            QObject::tr("there is no download for %1 version %2").arg(chosenDistro, chosenRelease));
    if (scratchDir.isEmpty())
        return Outcome::failure(QObject::tr("Downloading the image"),
                                QObject::tr("there is no scratch folder for the image"));
    // The list names today's image and gives the sum it is checked against
    // as it streams in; a mismatch removes it before the stick is touched.
    releaseindex::Resolved found = releaseindex::resolve(*plan.release, &cancelRequested);
    if (!found.outcome)
        return found.outcome;
    const recipes::Fetch &fetch = found.fetches.first();
    const QString destination = scratchDir + fetch.path.section(QLatin1Char('/'), -1);
    download::Expectation expect;
    expect.role = fetch.role;
    expect.algorithm = download::HashAlgorithm::Sha256;
    expect.sum = found.sums.value(0);
    if (Outcome got = downloadfile(servers::url(fetch.server, fetch.path), destination, expect);
        !got)
        return got;
    if (Outcome signature =
            releaseindex::checkFileSignature(*plan.release, found, destination, &cancelRequested);
        !signature) {
        QFile::remove(destination);
        return signature;
    }
    *image = destination;
    *checkedLine = releaseindex::imageFinishText(found);
    return Outcome::success();
}
