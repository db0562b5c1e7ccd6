// The finish page and the reboot.

#include "window/ostrakin.h"

#include "system/command.h"
#include "system/messages.h"

#include <QStandardPaths>

void ostrakin::fininstall()
{
    secondlayer->setEnabled(false);
    secondlayer->hide();
    thirdlayer->setEnabled(true);
    thirdlayer->show();
    frebootbutton->setEnabled(true);
    frebootbutton->show();
    QString note = afterBootNote;
    for (const QString &line : std::as_const(installNotes))
        note += u'\n' + line;
    if (targetKind == QLatin1String("Hard Disk"))
        rebootmsgtext->setText(
            QObject::tr("After rebooting, select the Ostrakin menu entry to boot.%1\nReboot now?")
                .arg(note));
    // A stick that holds other files than the image's at its names may not
    // start: it is not called ready, and no reboot is offered.
    if (targetKind == QLatin1String("USB Drive") && !differingOnStick.isEmpty()) {
        frebootbutton->setEnabled(false);
        frebootbutton->hide();
        rebootmsgtext->setText(
            QObject::tr("The stick is not ready to start: %n file(s) on it are not the image's "
                        "and were left as they are: %1\nMove or delete them, then install "
                        "again.%2",
                        nullptr, int(differingOnStick.size()))
                .arg(differingOnStick.join(QStringLiteral(", ")), note));
        return;
    }
    if (targetKind == QLatin1String("USB Drive"))
        rebootmsgtext->setText(
            QObject::tr(
                "After rebooting, select the USB boot option in the BIOS boot menu.%1\nReboot now?")
                .arg(note));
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
