// The end of a run: what the finish page (or the command line) tells.

#include "engine/engine.h"

#include "download/failurehint.h"
#include "install/failure.h"

#include <QObject>

// What the run leaves the user to do; the window adds its reboot question,
// the command line prints it as it is.
QString engine::Engine::finishText() const
{
    QString note = afterBootNote;
    for (const QString &line : std::as_const(installNotes))
        note += u'\n' + line;
    if (targetKind == QLatin1String("Hard Disk"))
        return QObject::tr("After rebooting, select the Ostrakin menu entry to boot.%1").arg(note);
    // A stick that holds other files than the image's at its names may not
    // start: it is not called ready, and no reboot is offered.
    if (!differingOnStick.isEmpty())
        return QObject::tr("The stick is not ready to start: %n file(s) on it are not the image's "
                           "and were left as they are: %1\nMove or delete them, then install "
                           "again.%2",
                           nullptr, int(differingOnStick.size()))
            .arg(differingOnStick.join(QStringLiteral(", ")), note);
    return QObject::tr("After rebooting, select the USB boot option in the BIOS boot menu.%1")
        .arg(note);
}

QString engine::Engine::failurePageText(const Outcome &failed) const
{
    QString text = installfailure::pageText(failed, targetKind == QLatin1String("USB Drive"));
    if (!failedDownload.isEmpty())
        text += u'\n' + download::whatToCheck(failedDownload);
    return text;
}

void engine::Engine::fininstall()
{
    // Every step is done: the finish page (or the command line's result).
    report.done();
    lastEnding = targetKind == QLatin1String("USB Drive") && !differingOnStick.isEmpty()
                     ? engine::Ending::NotReady
                     : engine::Ending::Done;
    if (report.reporter())
        report.reporter()->finished(lastEnding, Outcome::success(), finishText());
}
