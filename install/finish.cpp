// The finish page and the reboot.

#include "window/ostrakin.h"

#include "download/failurehint.h"
#include "install/failure.h"
#include "system/command.h"
#include "system/messages.h"

#include <QStandardPaths>

// What the run leaves the user to do; the window adds its reboot question,
// the command line prints it as it is.
QString ostrakin::finishText() const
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

QString ostrakin::failurePageText(const Outcome &failed) const
{
    QString text = installfailure::pageText(failed, targetKind == QLatin1String("USB Drive"));
    if (!failedDownload.isEmpty())
        text += u'\n' + download::whatToCheck(failedDownload);
    return text;
}

void ostrakin::fininstall()
{
    // Every step is done: the finish page (or the command line's result).
    report.done();
    lastEnding = targetKind == QLatin1String("USB Drive") && !differingOnStick.isEmpty()
                     ? engine::Ending::NotReady
                     : engine::Ending::Done;
    if (report.reporter())
        report.reporter()->finished(lastEnding, Outcome::success(), finishText());
}

void ostrakin::sysreboot()
{
    // systemd's init takes the runlevel as its only argument; where init
    // refuses, systemctl asks for the same.
    RunOptions opts;
    opts.timeoutMs = 60 * 1000;
    CommandResult r;
    const QString init = QStandardPaths::findExecutable(QStringLiteral("init"));
    if (!init.isEmpty())
        r = runCommand(init, {QStringLiteral("6")}, opts);
    if (r.succeeded())
        return;
    const QString systemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    CommandResult r2;
    if (!systemctl.isEmpty())
        r2 = runCommand(systemctl, {QStringLiteral("reboot")}, opts);
    if (r2.succeeded())
        return;
    const QString why = init.isEmpty() && systemctl.isEmpty()
                            ? QObject::tr("neither init nor systemctl was found")
                            : (init.isEmpty() ? r2 : r).describe();
    messages::warn(QObject::tr("Reboot failed"),
                   QObject::tr("The computer could not be restarted: %1\n"
                               "Restart it from the desktop's menu.")
                       .arg(why));
}

void ostrakin::on_frebootbutton_clicked()
{
    sysreboot();
}
