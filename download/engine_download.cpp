// A download of the run: its progress told to the run's report, and where
// the file is written until it is complete.

#include "download/placefile.h"
#include "download/progress.h"
#include "download/transfer.h"
#include "engine/engine.h"
#include "install/settings.h"
#include "system/commandlog.h"

#include <QFile>
#include <QFileInfo>

namespace
{

} // namespace

Outcome engine::Engine::downloadfile(const QString &url, const QString &destination,
                                     const download::Expectation &expect)
{
    const QString shownUrl = download::displayUrl(url);
    const QString step = QObject::tr("Downloading %1").arg(shownUrl);
    auto clearLines = [this] { report.progress({}); };
    auto fail = [&](const QString &reason) {
        clearLines();
        failedDownload = url;
        CommandLog::instance().note(
            QStringLiteral("download %1 -> %2: failed: %3").arg(shownUrl, destination, reason));
        return Outcome::failure(step, reason);
    };

    // An earlier file at the destination goes first, also when this
    // download then fails: it must not pass for the new one.
    if (QFileInfo::exists(destination) && !QFile::remove(destination))
        return fail(QObject::tr("the old file %1 could not be removed").arg(destination));

    engine::Progress shown;
    shown.step = engine::Step::Downloading;
    shown.detail = QObject::tr("Downloading files, plese wait...");
    shown.source = shownUrl;
    shown.destination = destination;
    report.progress(shown);

    // The data is written to a temporary file and reaches the destination
    // only once it is complete: for a USB drive ozkdlout.tmp in the private
    // scratch folder, otherwise a temporary beside the destination.
    QString temp;
    if (targetKind == QLatin1String("USB Drive")) {
        if (scratchDir.isEmpty())
            return fail(QObject::tr("there is no scratch folder for the download"));
        temp = scratchDir + QStringLiteral("ozkdlout.tmp");
        if (QFileInfo::exists(temp) && !QFile::remove(temp))
            return fail(QObject::tr("the old file %1 could not be removed").arg(temp));
    } else {
        QString error;
        temp = download::tempFileBeside(destination, &error);
        if (temp.isEmpty())
            return fail(error);
        // Beside the boot files on the hard disk: taken back with the rest,
        // and on record while the install is under way.
        journal.createdFile(temp);
        if (pendingRecorded) {
            if (Outcome o = installrecord::addTemporaries({temp}); !o) {
                QFile::remove(temp);
                return fail(o.reason);
            }
        }
    }

    download::Request request;
    request.url = url;
    request.outputPath = temp;
    // What goes straight to its place is flushed before it is renamed there;
    // a file for the scratch folder (the image) or for the copy onto a USB
    // drive (flushed by that copy) is not.
    request.syncToDisk = targetKind != QLatin1String("USB Drive") &&
                         (scratchDir.isEmpty() || !destination.startsWith(scratchDir));
    request.cancel = &cancelRequested;
    if (!expect.sum.isEmpty())
        request.hash = expect.algorithm;
    const download::Result result = download::transfer(request, [&](qint64 done, qint64 total) {
        shown.bytes = done;
        shown.total = total;
        report.progress(shown);
    });

    if (!result.ok()) {
        QFile::remove(temp);
        return fail(download::failureReason(result));
    }
    // The sum first: a body cut short without a length shows there.
    if (!expect.sum.isEmpty() && result.digest != expect.sum.toLower()) {
        QFile::remove(temp);
        return fail(
            QObject::tr("the file from %1 does not match its published checksum: %2 expected "
                        "%3, the file has %4")
                .arg(shownUrl, download::algorithmName(expect.algorithm), expect.sum,
                     result.digest));
    }
    const QString wrong = download::fileRoleProblem(expect.role, temp);
    if (!wrong.isEmpty()) {
        QFile::remove(temp);
        return fail(QObject::tr("the file from %1 is not %2: what arrived is %3")
                        .arg(shownUrl, download::roleName(expect.role), wrong));
    }
    const QString placeError = download::moveIntoPlace(temp, destination);
    if (!placeError.isEmpty()) {
        QFile::remove(temp);
        return fail(placeError);
    }
    CommandLog::instance().note(QStringLiteral("download %1 -> %2: %3 bytes")
                                    .arg(shownUrl, destination)
                                    .arg(result.received));
    clearLines();
    return Outcome::success();
}

QString engine::Engine::downloadpagecontents(const QString &url, Outcome *outcome)
{
    download::Request request;
    request.url = url;
    request.cancel = &cancelRequested;
    const download::Result result = download::transfer(request);
    const QString shownUrl = download::displayUrl(url);
    if (!result.ok()) {
        const QString reason = download::failureReason(result);
        CommandLog::instance().note(QStringLiteral("page %1: failed: %2").arg(shownUrl, reason));
        if (outcome)
            *outcome = Outcome::failure(QObject::tr("Reading the page %1").arg(shownUrl), reason);
        return {};
    }
    if (outcome)
        *outcome = Outcome::success();
    // The text ends at the first zero byte; one byte is one character.
    const qsizetype nul = result.body.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? result.body : result.body.left(nul));
}
