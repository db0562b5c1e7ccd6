// Keeping a live system's changes on the stick: the question, the option in
// Ostrakin's own entry, and the file itself (install/persistence*.h).

#include "window/ostrakin.h"

#include "install/fileops.h"
#include "install/persistencefile.h"
#include "install/targetchecks.h"
#include "system/commandlog.h"
#include "system/fatspace.h"
#include "system/runtimedeps.h"
#include "unpack/medium.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

void ostrakin::offerPersistence(const QStringList &members, const QString &imageOptions,
                                qint64 needed)
{
    persist = persistence::Plan();
    if (targetKind != QLatin1String("USB Drive"))
        return;
    const persistence::System system = persistence::systemOf(members, imageOptions);
    if (!persistence::takesFile(system))
        return;
    const QString uuid = medium::uuidOf(targetVolumeId);
    const QString file = persistence::fileName(system, getlabel(targetNode), uuid);
    const QString option = persistence::option(system, uuid);
    if (file.isEmpty() || option.isEmpty())
        return;

    persistence::Offer offer;
    const std::optional<persistencefile::Found> found = persistencefile::existing(targetRoot, file);
    if (found && !found->isFile) {
        // A folder or link at the name is not the live system's file.
        CommandLog::instance().note(
            QStringLiteral("%1%2 is no file: no file for the live system's changes")
                .arg(targetRoot, found->relative));
        return;
    }
    if (found) {
        offer.existing = true;
        offer.existingMiB = (found->bytes + persistence::mib - 1) / persistence::mib;
    } else {
        qint64 free = fileops::freeBytes(targetRoot);
        if (free < 0)
            free = fatspace::freeBytesOn(targetNode);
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
    // Answered beforehand (the command line), or asked now.
    std::optional<qint64> chosen;
    if (run.answers.keepChanges) {
        if (*run.answers.keepChanges)
            chosen = offer.existing ? offer.existingMiB
                     : run.answers.keepChangesMiB > 0
                         ? qBound(offer.leastMiB, run.answers.keepChangesMiB, offer.mostMiB)
                         : offer.suggestedMiB;
    } else {
        chosen = askKeepChanges(offer);
    }
    if (!chosen)
        return;
    persist.system = system;
    persist.option = option;
    persist.kept = bool(found);
    persist.file = found ? found->relative : file;
    persist.bytes = found ? found->bytes : *chosen * persistence::mib;
}

Outcome ostrakin::makePersistenceFile()
{
    if (!persist.chosen())
        return Outcome::success();
    bootArgs = persistence::entryOptions(bootArgs, persist.system, persist.option);
    if (!persist.kept) {
        const QString mkfs = locatecommand(QStringLiteral("mkfs.ext4"), QStringLiteral("USB Drive"),
                                           runtimedeps::packageOf(QStringLiteral("mkfs.ext4")));
        const QString step = QObject::tr("Writing the file for the live system's changes");
        if (mkfs == QLatin1String("ERROR"))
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
            QObject::connect(&tick, &QTimer::timeout, this, [&] {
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
