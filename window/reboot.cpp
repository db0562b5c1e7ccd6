// The finish page's Reboot.

#include "window/ostrakin.h"

#include "system/command.h"
#include "system/messages.h"

#include <QStandardPaths>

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
