// Keeping a live system's changes on the stick: the question, the option in
// Ostrakin's own entry, and the file itself (install/persistence*.h).

#include "engine/engine.h"

#include "install/fileops.h"
#include "install/persistencefile.h"
#include "install/persistpartition.h"
#include "install/prepare.h"
#include "install/stickrecord.h"
#include "install/targetchecks.h"
#include "system/commandlog.h"
#include "system/fatspace.h"
#include "system/mounttable.h"
#include "system/runtimedeps.h"
#include "system/sticks.h"
#include "unpack/medium.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

void engine::Engine::offerPersistence(const QStringList &members, const QString &imageOptions,
                                      qint64 needed)
{
    persist = persistence::Plan();
    if (targetKind != QLatin1String("USB Drive"))
        return;
    const persistence::System system = persistence::systemOf(members, imageOptions);
    if (persistpartition::takesPartition(system)) {
        offerPersistencePartition(system, needed);
        return;
    }
    if (!persistence::takesFile(system))
        return;
    const QString uuid = medium::uuidOf(targetVolumeId);
    const QString label = getlabel(targetNode);
    const QString file = persistence::fileName(system, label, uuid);
    const QString option = persistence::option(system, uuid);
    if (file.isEmpty() || option.isEmpty()) {
        if (const QString why = persistence::labelRefusal(system, label); !why.isEmpty())
            installNotes << why;
        return;
    }

    persistence::Offer offer;
    const std::optional<persistencefile::Found> found = persistencefile::existing(targetRoot, file);
    if (found && !found->isFile) {
        // A folder or link at the name is not the live system's file.
        CommandLog::instance().note(
            QStringLiteral("%1%2 is no file: no file for the live system's changes")
                .arg(targetRoot, found->relative));
        return;
    }
    // Only a file that holds an ext file system of a usable size is taken
    // as an earlier session's changes; another may be replaced.
    const persistencefile::Holds holds =
        found ? persistencefile::judge(found->head, found->bytes) : persistencefile::Holds::Nothing;
    const bool usable = found && holds == persistencefile::Holds::Changes;
    if (found && !usable) {
        offer.unusable = persistencefile::holdsText(holds, found->bytes);
        offer.file = found->relative;
    }
    if (usable) {
        offer.existing = true;
        offer.existingMiB = (found->bytes + persistence::mib - 1) / persistence::mib;
    } else {
        qint64 free = fileops::freeBytes(targetRoot);
        if (free < 0)
            free = fatspace::freeBytesOn(targetNode);
        // The file replaced gives its room to the new one.
        if (found && free >= 0)
            free += found->bytes;
        const std::optional<persistence::Limits> limits = persistence::sizeLimits(free, needed);
        if (!limits) {
            CommandLog::instance().note(
                QStringLiteral("No room on %1 for a file that keeps the live system's changes")
                    .arg(targetRoot));
            return;
        }
        offer.leastMiB = limits->least;
        offer.mostMiB = limits->most;
        offer.suggestedMiB = limits->suggested;
    }
    const std::optional<qint64> chosen = answerKeepChanges(offer);
    if (!chosen) {
        if (found && !usable)
            installNotes << QObject::tr("The live system does not keep its changes: the file %1 "
                                        "on the stick is left as it is (%2).")
                                .arg(found->relative, offer.unusable);
        return;
    }
    persist.system = system;
    persist.option = option;
    persist.kept = usable;
    persist.replaces = found && !usable;
    persist.file = found ? found->relative : file;
    persist.bytes = usable ? found->bytes : *chosen * persistence::mib;
}

std::optional<qint64> engine::Engine::answerKeepChanges(const persistence::Offer &offer)
{
    const bool sized = !offer.existing && offer.partition.isEmpty();
    // Answered beforehand (the command line), or asked now.
    if (!run.answers.keepChanges) {
        if (toldInWindow())
            return host_->askKeepChanges(offer);
        // A run told elsewhere (the command line) asks its reporter, with No
        // as the default.
        Question q;
        q.key = QStringLiteral("keep-changes");
        q.title = QObject::tr("Keep the live system's changes?");
        q.text = QObject::tr("The live system can keep its changes in a file of %1 MiB on the "
                             "stick.")
                     .arg(offer.existing ? offer.existingMiB : offer.suggestedMiB);
        if (!report.ask(q))
            return std::nullopt;
        return offer.existing ? offer.existingMiB : offer.suggestedMiB;
    }
    if (!*run.answers.keepChanges)
        return std::nullopt;
    if (!sized)
        return offer.existingMiB;
    return run.answers.keepChangesMiB > 0
               ? qBound(offer.leastMiB, run.answers.keepChangesMiB, offer.mostMiB)
               : offer.suggestedMiB;
}

void engine::Engine::offerPersistencePartition(persistence::System system, qint64 needed)
{
    const prepare::Facts facts =
        prepare::gather(targetWholeDisk, {volidCommand, volidIsBlkid}, mounttable::read());
    persistence::Offer offer;
    const std::optional<prepare::Partition> found = persistpartition::findOn(facts.partitions);
    if (found) {
        offer.partition = found->node;
        offer.existingMiB = sticks::describe(found->node).bytes / persistence::mib;
    } else {
        // Preparing erases the stick, so what it holds now does not count.
        const std::optional<persistpartition::Limits> limits =
            persistpartition::sizeLimits(facts.disk.bytes, needed);
        if (!limits || !prepare::refusal(facts).isEmpty()) {
            CommandLog::instance().note(
                QStringLiteral("No room on %1 for a partition that keeps the live system's "
                               "changes")
                    .arg(targetWholeDisk));
            return;
        }
        // Erasing the stick in the middle of a run is asked in the window,
        // through Prepare's own dialog; a run told elsewhere goes on without.
        if (!toldInWindow()) {
            installNotes << QObject::tr("The live system keeps its changes only on a partition "
                                        "of their own, which %1 does not have; prepare the stick "
                                        "with room for changes in Ostrakin's window to keep them.")
                                .arg(targetWholeDisk);
            return;
        }
        offer.needsPartition = true;
        offer.leastMiB = limits->least;
        offer.mostMiB = limits->most;
        offer.suggestedMiB = limits->suggested;
    }
    const std::optional<qint64> chosen = answerKeepChanges(offer);
    if (!chosen)
        return;
    persist.system = system;
    persist.option = persistpartition::option(system);
    if (found) {
        persist.partition = found->node;
        persist.kept = true;
        persist.bytes = *chosen * persistence::mib;
    } else {
        persist.prepareRoomBytes = *chosen * persistence::mib;
    }
}

Outcome engine::Engine::makePersistenceFile()
{
    if (!persist.chosen())
        return Outcome::success();
    bootArgs = persistence::entryOptions(bootArgs, persist.system, persist.option);
    if (!persist.partition.isEmpty()) {
        // live-boot reads what to keep from persistence.conf; a partition
        // without one gets the whole root kept. archiso needs no file.
        if (persist.system == persistence::System::LiveBoot) {
            const QString debugfs =
                locatecommand(QStringLiteral("debugfs"), QStringLiteral("USB Drive"),
                              runtimedeps::packageOf(QStringLiteral("debugfs")));
            if (Outcome o =
                    persistpartition::addConfIfMissing(persist.partition, debugfs, scratchDir);
                !o)
                return o;
        }
        installNotes << persistence::finishNote(persist);
        return Outcome::success();
    }
    if (!persist.kept) {
        const QString mkfs = locatecommand(QStringLiteral("mkfs.ext4"), QStringLiteral("USB Drive"),
                                           runtimedeps::packageOf(QStringLiteral("mkfs.ext4")));
        const QString step = QObject::tr("Writing the file for the live system's changes");
        if (mkfs.isEmpty())
            return Outcome::failure(step, QObject::tr("mkfs.ext4 was not found."));
        if (Outcome o = targetchecks::usbStillMounted(*this); !o)
            return o;
        std::optional<QTemporaryDir> ownScratch;
        if (scratchDir.isEmpty())
            ownScratch.emplace();
        const QString scratch = ownScratch ? ownScratch->path() + u'/' : scratchDir;
        const QString image = scratch + QStringLiteral("ozkpersist.img");
        struct DropImage {
            QString path;
            ~DropImage() { QFile::remove(path); }
        } dropImage{image};
        // The unusable file at the name comes back should the install fail.
        if (persist.replaces) {
            if (Outcome o = journal.moveAside(targetRoot + persist.file, step); !o)
                return o;
        }
        // On the stick's record before a byte of it is written.
        if (Outcome o = stickrecord::add(targetRoot, &stickRecordFiles, {persist.file}); !o)
            return o;
        engine::Progress shown;
        shown.step = engine::Step::CopyingFiles;
        shown.detail = QObject::tr("Writing the file for the live system's changes (%1 MiB), "
                                   "please wait...")
                           .arg(persist.bytes / persistence::mib);
        shown.destination = targetRoot + persist.file;
        shown.bytes = 0;
        shown.total = persist.bytes;
        report.progress(shown);
        Outcome o = persistencefile::makeImage(
            mkfs, image, scratch + QStringLiteral("ozkpersist.d"), persist.bytes,
            persistence::contentFor(persist.system), &cancelRequested);
        // FAT holds no sparse file: every byte is written, with its
        // progress told as it goes.
        if (o) {
            std::atomic<qint64> copied{0};
            QTimer tick;
            tick.setInterval(100);
            QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
                shown.bytes = copied.load();
                report.progress(shown);
            });
            tick.start();
            o = fileops::offGuiThread([&] {
                return fileops::copyFileBelow(image, targetRoot, persist.file, step,
                                              fileops::Replace::No, &copied, &cancelRequested);
            });
            tick.stop();
        }
        report.progress({});
        if (!o)
            return o;
        journal.createdFile(targetRoot + persist.file);
    }
    installNotes << persistence::finishNote(persist);
    return Outcome::success();
}
