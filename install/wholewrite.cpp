// A disk image written over a whole stick as it is: the checks before the
// dialog, the dialog, the disk checked again, then the write on a worker
// with its progress, the read-back, and the finish page. A catalogue
// version's image is downloaded first and checked against the list that
// named it.

#include "engine/engine.h"

#include "catalogue/recipes.h"
#include "install/imagesource.h"
#include "install/imagewrite.h"
#include "install/prepare.h"
#include "system/commandlog.h"
#include "system/diskidentity.h"
#include "system/messages.h"
#include "system/mounttable.h"
#include "system/runtimedeps.h"
#include "system/scratchdir.h"
#include "system/sticks.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QScopeGuard>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <deque>

namespace
{

// What the write has done, for the run's report.
engine::Progress shownProgress(const imagewrite::Progress &p, const QString &image,
                               const QString &disk)
{
    engine::Progress shown;
    const bool checking = p.phase == imagewrite::Progress::Checking;
    shown.step = checking ? engine::Step::Checking : engine::Step::Writing;
    shown.bytes = p.done;
    shown.total = p.total;
    // The image's size unknown: the share of the file read.
    if (p.total <= 0 && p.fileTotal > 0) {
        shown.files = p.fileDone;
        shown.filesTotal = p.fileTotal;
    }
    shown.file = image;
    shown.destination = disk;
    if (checking)
        shown.detail = QObject::tr("Checking %1: reading it back").arg(disk);
    else if (p.phase == imagewrite::Progress::Finishing)
        shown.detail = QObject::tr("Finishing %1: flushing the writes").arg(disk);
    else
        shown.detail =
            QObject::tr("Writing %1 to %2").arg(QFileInfo(image).fileName().toHtmlEscaped(), disk);
    return shown;
}

} // namespace

// The user's word before an image goes over the stick: the run's own
// answer, the window's dialog, or the run's reporter.
bool engine::Engine::askToWrite(const prepare::Facts &stick, const QString &image,
                                const imagesource::Facts &facts)
{
    if (run.answers.erase)
        return *run.answers.erase;
    if (toldInWindow())
        return host_->askToWrite(stick, image, facts);
    Question q;
    q.key = QStringLiteral("erase");
    q.disk = stick.disk.node;
    q.title = QObject::tr("Erase %1?").arg(stick.disk.node);
    q.text = QObject::tr("Everything on %1 (%2) is erased and replaced by %3.")
                 .arg(stick.disk.node, sticks::sizeText(stick.identity.bytes),
                      QFileInfo(image).fileName());
    return report.ask(q);
}

namespace
{

QString incomplete(const QString &disk)
{
    return QObject::tr("%1 is incomplete: it now holds part of an image and will not start. "
                       "Write the image again, or choose the stick in the drive list and prepare "
                       "it as an ordinary FAT stick.")
        .arg(disk);
}

// published: the sum beside the image, checked by the write; checkedLine:
// how the image was checked before it (a catalogue download).
QString writeFinishText(const imagewrite::Result &r, const QString &disk,
                        const QByteArray &published, const QString &checkedLine)
{
    QStringList lines;
    if (!r.outcome) {
        lines << QObject::tr("%1 failed:").arg(r.outcome.step) << r.outcome.reason;
        // Once the whole image is on the stick, only its check is missing.
        if (r.touched && r.imageBytes < 0)
            lines << QString() << incomplete(disk);
        return lines.join(u'\n');
    }
    if (r.checked) {
        lines << QObject::tr("Checked: the stick holds the image exactly.");
    } else {
        lines << QObject::tr("The check failed: what %1 holds differs from the image from byte "
                             "%2 on. The stick may be failing; write the image again or use "
                             "another stick.")
                     .arg(disk)
                     .arg(r.firstDifference);
    }
    if (!published.isEmpty()) {
        lines << (r.fileSha256 == published
                      ? QObject::tr("The image matches the SHA-256 sum published beside it.")
                      : QObject::tr("The image does NOT match the SHA-256 sum published beside "
                                    "it (%1, the image has %2): it may be damaged or not the "
                                    "one published.")
                            .arg(QString::fromLatin1(published),
                                 QString::fromLatin1(r.fileSha256)));
    }
    if (!checkedLine.isEmpty())
        lines << checkedLine;
    if (!r.note.isEmpty())
        lines << r.note;
    if (r.checked) {
        lines << QObject::tr("A stick written this way needs no uninstall. To make it an "
                             "ordinary FAT stick again, choose it in the drive list and prepare "
                             "it.");
        lines << QObject::tr("After rebooting, select the USB boot option in the BIOS boot "
                             "menu.");
    }
    return lines.join(u'\n');
}

} // namespace

void engine::Engine::writeWholeStick(const QString &disk)
{
    CommandLog::instance().clear();
    run.target.node = disk;
    report.plan(engine::stepsFor(run));
    if (run.source.kind != engine::Source::Kind::Catalogue) {
        const QString image = run.source.file;
        writeImageWhole(disk, image, imagesource::publishedSha256(image), {});
        return;
    }

    // The catalogue's image: into a private scratch folder, on the progress
    // page, and checked against its list before the dialog names the stick.
    if (host_)
        host_->showProgress();
    report.begin(engine::Step::Downloading);
    targetKind = QStringLiteral("USB Drive");
    chosenDistro = run.source.distro;
    chosenRelease = run.source.version;
    QString image, checkedLine;
    Outcome o = scratchdir::make(&scratchDir);
    const QString ownScratch = o ? scratchDir : QString();
    if (o)
        o = instCatalogueImage(&image, &checkedLine);
    if (!o) {
        imagewrite::Result failed;
        failed.outcome = o;
        report.fail(o);
        lastEnding = cancelRequested ? engine::Ending::Stopped : engine::Ending::Failed;
        if (report.reporter())
            report.reporter()->finished(lastEnding, o,
                                        writeFinishText(failed, disk, {}, {}) + QLatin1Char('\n') +
                                            QObject::tr("Nothing was written."));
    } else if (cancelRequested || !writeImageWhole(disk, image, {}, checkedLine)) {
        // Refused or cancelled before the write (or the window closed after
        // the download): back to the choices.
        if (host_)
            host_->showChoices();
    }
    if (!ownScratch.isEmpty())
        scratchdir::remove(ownScratch);
}

bool engine::Engine::writeImageWhole(const QString &disk, const QString &image,
                                     const QByteArray &published, const QString &checkedLine)
{
    lastEnding = engine::Ending::Refused;
    const imagesource::Facts facts = imagesource::probe(image);
    if (!facts.refusal.isEmpty()) {
        messages::warn(QObject::tr("%1 is not a disk image").arg(QFileInfo(image).fileName()),
                       facts.refusal + QLatin1Char('\n') + QObject::tr("Nothing was written."));
        return false;
    }
    const prepare::Facts stick =
        prepare::gather(disk, {volidCommand, volidIsBlkid}, mounttable::read());
    // The disk as it was listed, where the run names it: a disk put in its
    // place since is not written.
    if (run.target.seen.known() && stick.identity.known() &&
        !diskidentity::differences(run.target.seen, stick.identity).isEmpty()) {
        messages::warn(QObject::tr("%1 has changed or is in use").arg(disk),
                       diskidentity::differences(run.target.seen, stick.identity) +
                           QLatin1Char('\n') + QObject::tr("Nothing was written."));
        return false;
    }
    if (!stick.identity.known() || stick.disk.node.isEmpty()) {
        messages::warn(QObject::tr("%1 is not there").arg(disk),
                       QObject::tr("The disk is no longer there."));
        return false;
    }
    if (const QString why = imagesource::tooLarge(facts, stick.disk.bytes, disk); !why.isEmpty()) {
        messages::warn(QObject::tr("The image does not fit on %1").arg(disk), why);
        return false;
    }
    // From the dialog on, closing the window waits until the write has
    // stopped (or never started), and is then told what the stick holds.
    writingImage_ = true;
    bool told = false;
    const auto closeWhenAsked = qScopeGuard([&] {
        writingImage_ = false;
        if (!host_ || !host_->closeAsked())
            return;
        if (!told)
            messages::warn(QObject::tr("Writing stopped"),
                           QObject::tr("The window was closed before the write began. Nothing "
                                       "was written: %1 is as it was.")
                               .arg(disk));
        host_->closeNow();
    });
    if (!askToWrite(stick, image, facts) || cancelRequested)
        return false;

    // From here the disk is held open, and must be the one shown, by the
    // same rules as Prepare: a writable stick, no disk of the running
    // system, used by nothing but the mounts the dialog named.
    const diskidentity::Pin pin(disk);
    const QString blkid =
        volidIsBlkid && !volidCommand.isEmpty() ? volidCommand : QStringLiteral("blkid");
    const diskuse::Snapshot machine = diskuse::snapshot();
    QString refused = pin.isOpen() ? prepare::recheck(stick, pin, blkid, machine) : pin.error();
    imagewrite::Target target;
    target.disk = disk;
    target.bytes = stick.identity.bytes;
    target.diskseq = stick.identity.diskseq.toULongLong();
    for (const prepare::Partition &p : stick.partitions) {
        if (!p.mountPoint.isEmpty())
            target.mountPoints << p.mountPoint;
    }
    const QStringList busy = diskuse::busyMountPoints(target.mountPoints, machine);
    if (refused.isEmpty() && !busy.isEmpty())
        refused = QObject::tr("%1 is in use by a program.").arg(busy.join(QStringLiteral(", ")));
    if (!refused.isEmpty()) {
        messages::warn(QObject::tr("%1 has changed or is in use").arg(disk),
                       refused + QLatin1Char('\n') + QObject::tr("Nothing was written."));
        return false;
    }
    imagewrite::Tools writeTools;
    writeTools.umount = locatecommand(QStringLiteral("umount"), QStringLiteral("USB Drive"),
                                      runtimedeps::packageOf(QStringLiteral("umount")));
    writeTools.partx = locatecommand(QStringLiteral("partx"), QStringLiteral("USB Drive"),
                                     runtimedeps::packageOf(QStringLiteral("partx")));
    if (writeTools.umount.isEmpty() && !target.mountPoints.isEmpty())
        return false; // the look-up has named the missing package

    // The progress page; a download before it is done.
    targetKind = QStringLiteral("USB Drive");
    targetWholeDisk = disk;
    if (host_)
        host_->showProgress();
    report.begin(engine::Step::Writing);

    imagewrite::Options options;
    options.cancel = &cancelRequested;
    options.hashFile = !published.isEmpty();
    options.beforeCheck = beforeImageCheck;
    imagewrite::Progress progress;
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        if (progress.phase == imagewrite::Progress::Checking)
            report.begin(engine::Step::Checking);
        report.progress(shownProgress(progress, image, disk));
    });
    tick.start();

    QFutureWatcher<imagewrite::Result> watcher;
    QEventLoop wait;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &wait, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(
        [&] { return imagewrite::write(image, target, writeTools, options, &progress); }));
    while (!watcher.isFinished())
        wait.exec();
    tick.stop();
    const imagewrite::Result r = watcher.result();

    // A check too short for the tick to see is still a step of its own.
    if (r.checked)
        report.begin(engine::Step::Checking);
    const bool good = r.outcome.ok() && r.checked;
    if (good) {
        report.done();
        lastEnding = engine::Ending::Done;
    } else {
        report.fail(r.outcome.ok()
                        ? Outcome::failure(QObject::tr("Checking %1").arg(disk),
                                           QObject::tr("The stick does not hold the image."))
                        : r.outcome);
        lastEnding = cancelRequested ? engine::Ending::Stopped : engine::Ending::Failed;
    }
    if (report.reporter())
        report.reporter()->finished(lastEnding, r.outcome,
                                    writeFinishText(r, disk, published, checkedLine));
    if (host_ && host_->closeAsked()) {
        QString text;
        if (!r.touched)
            text =
                QObject::tr("The write to %1 was stopped before anything was written.").arg(disk);
        else if (r.imageBytes < 0)
            text = QObject::tr("The write to %1 was stopped.").arg(disk) + QLatin1Char('\n') +
                   incomplete(disk);
        else
            text = QObject::tr("The image was written whole to %1, but its check was stopped: "
                               "the stick was not read back.")
                       .arg(disk);
        messages::warn(QObject::tr("Writing stopped"), text);
        told = true;
    }
    return true;
}
