// A disk image written over a whole stick as it is: the checks before the
// dialog, the dialog, the disk checked again, then the write on a worker
// with its progress, the read-back, and the finish page. A catalogue
// version's image is downloaded first and checked against the list that
// named it.

#include "window/ostrakin.h"

#include "catalogue/recipes.h"
#include "install/imagesource.h"
#include "install/imagewrite.h"
#include "install/prepare.h"
#include "install/progresssteps.h"
#include "system/commandlog.h"
#include "system/diskidentity.h"
#include "system/messages.h"
#include "system/mounttable.h"
#include "system/runtimedeps.h"
#include "system/scratchdir.h"
#include "system/sticks.h"
#include "window/combotext.h"
#include "window/writeimagedialog.h"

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

QString duration(qint64 seconds)
{
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The speed over the last few seconds, and what is left at that speed.
class Rate
{
public:
    void restart()
    {
        samples_.clear();
        clock_.restart();
    }
    // Bytes a second, or 0 until there is a second's worth.
    double add(qint64 bytes)
    {
        const qint64 now = clock_.elapsed();
        samples_.push_back({now, bytes});
        while (samples_.size() > 2 && now - samples_.front().first > 5000)
            samples_.pop_front();
        const auto &[t0, b0] = samples_.front();
        if (now - t0 < 1000)
            return 0;
        return double(bytes - b0) * 1000.0 / double(now - t0);
    }
    qint64 elapsedMs() const { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
    std::deque<std::pair<qint64, qint64>> samples_;
};

void showLines(Ui::ostrakinui &ui, const imagewrite::Progress &p, const QString &image,
               const QString &disk, Rate &rate)
{
    const qint64 done = p.done;
    const qint64 total = p.total;
    const int phase = p.phase;
    const double speed = rate.add(done);
    // The share done: by the image's bytes when its size is known, else by
    // the file's bytes read.
    double share = -1;
    if (total > 0)
        share = double(done) / double(total);
    else if (p.fileTotal > 0)
        share = double(p.fileDone) / double(p.fileTotal);
    if (phase == imagewrite::Progress::Checking) {
        ui.pdesc1->setText(QObject::tr("Checking %1: reading it back").arg(disk));
        ui.pdesc2->setText(
            QObject::tr("%1 of %2 read back").arg(sticks::sizeText(done), sticks::sizeText(total)));
    } else if (phase == imagewrite::Progress::Finishing) {
        ui.pdesc1->setText(QObject::tr("Finishing %1: flushing the writes").arg(disk));
    } else {
        ui.pdesc1->setText(
            QObject::tr("Writing %1 to %2").arg(QFileInfo(image).fileName().toHtmlEscaped(), disk));
        ui.pdesc2->setText(total > 0 ? QObject::tr("%1 of %2 written")
                                           .arg(sticks::sizeText(done), sticks::sizeText(total))
                                     : QObject::tr("%1 written (%2% of the file read)")
                                           .arg(sticks::sizeText(done))
                                           .arg(qRound(share * 100)));
    }
    if (speed > 0 && phase != imagewrite::Progress::Finishing) {
        QString line = QObject::tr("%1/s").arg(sticks::sizeText(qint64(speed)));
        qint64 left = -1;
        if (total > 0)
            left = qint64(double(total - done) / speed);
        else if (share > 0.001)
            left = qint64(double(rate.elapsedMs()) / 1000.0 * (1 - share) / share);
        if (left >= 0)
            line += QStringLiteral(", ") + QObject::tr("%1 left").arg(duration(left));
        ui.pdesc3->setText(line);
    }
    if (share >= 0)
        ui.tprogress->setValue(int(share * 1000));
}

// The finish page of a write: what came of it, and whether the stick may be booted.
void showFinish(Ui::ostrakinui &ui, bool good, const QString &text)
{
    ui.secondlayer->setEnabled(false);
    ui.secondlayer->hide();
    ui.thirdlayer->setEnabled(true);
    ui.thirdlayer->show();
    if (!good) {
        // The steps as the progress page left them, not as a finished
        // install's: the one under way failed, later ones never ran.
        QLabel *progress[] = {ui.sdesc1, ui.sdesc2, ui.sdesc3};
        QLabel *finish[] = {ui.fsdesc1, ui.fsdesc2, ui.fsdesc3};
        for (int i = 0; i < 3; ++i)
            finish[i]->setText(progresssteps::markFailed(progress[i]->text()));
        ui.fsdesc4->setText(QObject::tr("<b>4. Installation Failed</b>"));
        ui.frebootbutton->setEnabled(false);
        ui.frebootbutton->hide();
    }
    ui.rebootmsgtext->setPlainText(text);
}

QString incomplete(const QString &disk)
{
    return QObject::tr("%1 is incomplete: it now holds part of an image and will not start. "
                       "Write the image again, or choose the stick in the drive list and prepare "
                       "it as an ordinary FAT stick.")
        .arg(disk);
}

// published: the sum beside the image, checked by the write; checkedLine:
// how the image was checked before it (a catalogue download).
QString finishText(const imagewrite::Result &r, const QString &disk, const QByteArray &published,
                   const QString &checkedLine)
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
                             "menu.\nReboot now?");
    }
    return lines.join(u'\n');
}

} // namespace

bool ostrakin::wholeStickChosen() const
{
    // A catalogue version whose image is the distribution's own, written whole.
    if (radioDistro->isChecked()) {
        const recipes::Plan plan = recipes::plan(
            distroselect->currentText(), recipes::readMarkers(currentVersionKey(dverselect)));
        return plan.found && plan.kind == recipes::Kind::WholeImage;
    }
    return radioFloppy->isChecked() &&
           currentKey(diskimagetypeselect, {"ISO", "Floppy", "Whole stick"}) ==
               QLatin1String("Whole stick");
}

void ostrakin::writeWholeStick(const QString &disk)
{
    CommandLog::instance().clear();
    if (!radioDistro->isChecked()) {
        const QString image = FloppyPath->text();
        writeImageWhole(disk, image, imagesource::publishedSha256(image), {});
        return;
    }

    // The catalogue's image: into a private scratch folder, on the progress
    // page, and checked against its list before the dialog names the stick.
    const QStringList steps{sdesc1->text(), sdesc2->text(), sdesc3->text()};
    firstlayer->setEnabled(false);
    firstlayer->hide();
    secondlayer->setEnabled(true);
    secondlayer->show();
    sdesc1->setText(progresssteps::markCurrent(sdesc1->text()));
    targetKind = QStringLiteral("USB Drive");
    chosenDistro = distroselect->currentText();
    chosenRelease = currentVersionKey(dverselect);
    QString image, checkedLine;
    Outcome o = scratchdir::make(&scratchDir);
    const QString ownScratch = o ? scratchDir : QString();
    if (o)
        o = instCatalogueImage(&image, &checkedLine);
    if (!o) {
        imagewrite::Result failed;
        failed.outcome = o;
        showFinish(*this, false,
                   finishText(failed, disk, {}, {}) + QLatin1Char('\n') +
                       QObject::tr("Nothing was written."));
    } else if (cancelRequested || !writeImageWhole(disk, image, {}, checkedLine)) {
        // Refused or cancelled before the write (or the window closed after
        // the download): back to the choices.
        sdesc1->setText(steps[0]);
        sdesc2->setText(steps[1]);
        sdesc3->setText(steps[2]);
        secondlayer->setEnabled(false);
        secondlayer->hide();
        firstlayer->setEnabled(true);
        firstlayer->show();
    }
    if (!ownScratch.isEmpty())
        scratchdir::remove(ownScratch);
}

bool ostrakin::writeImageWhole(const QString &disk, const QString &image,
                               const QByteArray &published, const QString &checkedLine)
{
    const imagesource::Facts facts = imagesource::probe(image);
    if (!facts.refusal.isEmpty()) {
        messages::warn(QObject::tr("%1 is not a disk image").arg(QFileInfo(image).fileName()),
                       facts.refusal + QLatin1Char('\n') + QObject::tr("Nothing was written."));
        return false;
    }
    const prepare::Facts stick =
        prepare::gather(disk, {volidCommand, volidIsBlkid}, mounttable::read());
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
        if (!closeAfterWrite_)
            return;
        if (!told)
            messages::warn(QObject::tr("Writing stopped"),
                           QObject::tr("The window was closed before the write began. Nothing "
                                       "was written: %1 is as it was.")
                               .arg(disk));
        close();
    });
    if (!WriteImageDialog::ask(stick, image, facts, this) || cancelRequested)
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
    imagewrite::Tools tools;
    tools.umount = locatecommand(QStringLiteral("umount"), QStringLiteral("USB Drive"),
                                 runtimedeps::packageOf(QStringLiteral("umount")));
    tools.partx = locatecommand(QStringLiteral("partx"), QStringLiteral("USB Drive"),
                                runtimedeps::packageOf(QStringLiteral("partx")));
    if (tools.umount.isEmpty() && !target.mountPoints.isEmpty())
        return false; // the look-up has named the missing package

    // The progress page; a download before it is done.
    targetKind = QStringLiteral("USB Drive");
    targetWholeDisk = disk;
    firstlayer->setEnabled(false);
    firstlayer->hide();
    secondlayer->setEnabled(true);
    secondlayer->show();
    sdesc1->setText(progresssteps::isCurrent(sdesc1->text())
                        ? progresssteps::markDone(sdesc1->text())
                        : progresssteps::markSkipped(sdesc1->text()));
    sdesc2->setText(progresssteps::markCurrent(sdesc2->text()));
    tprogress->setRange(0, 1000);
    tprogress->setValue(0);

    imagewrite::Options options;
    options.cancel = &cancelRequested;
    options.hashFile = !published.isEmpty();
    options.beforeCheck = beforeImageCheck;
    imagewrite::Progress progress;
    Rate rate;
    rate.restart();
    int lastPhase = imagewrite::Progress::Writing;
    QTimer tick;
    tick.setInterval(250);
    connect(&tick, &QTimer::timeout, this, [&] {
        if (progress.phase != lastPhase && progress.phase == imagewrite::Progress::Checking) {
            sdesc2->setText(progresssteps::markDone(sdesc2->text()));
            sdesc3->setText(progresssteps::markCurrent(tr("3. Checking the Stick")));
            rate.restart();
        }
        lastPhase = progress.phase;
        showLines(*this, progress, image, disk, rate);
    });
    tick.start();

    QFutureWatcher<imagewrite::Result> watcher;
    QEventLoop wait;
    connect(&watcher, &QFutureWatcherBase::finished, &wait, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(
        [&] { return imagewrite::write(image, target, tools, options, &progress); }));
    while (!watcher.isFinished())
        wait.exec();
    tick.stop();
    const imagewrite::Result r = watcher.result();

    const bool good = r.outcome.ok() && r.checked;
    showFinish(*this, good, finishText(r, disk, published, checkedLine));
    if (closeAfterWrite_) {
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
