#include "app/uninstall.h"

#include "install/settings.h"
#include "install/uninstaller.h"
#include "system/messages.h"

#include <QObject>

QStringList ozkUninst()
{
    QStringList left = uninstaller::removeInstall(QStringLiteral("/"), installrecord::menuDigest(),
                                                  installrecord::menuBackup());
    left << uninstaller::removeTemporaries(installrecord::temporaries());
    if (Outcome o = installrecord::clear(); !o)
        left << QObject::tr("%1 (%2)").arg(o.step, o.reason);

    QString text = QObject::tr("Ostrakin has been uninstalled.");
    if (!left.isEmpty())
        text += QLatin1String("\n\n") +
                QObject::tr("These could not be removed:\n%1").arg(left.join(QLatin1Char('\n')));
    messages::Message m;
    m.icon = left.isEmpty() ? messages::Icon::Information : messages::Icon::Warning;
    m.title = QObject::tr("Uninstallation Complete");
    m.text = text;
    messages::show(m);
    return left;
}

QString uninstallQuestion()
{
    // An install cut short (a power cut, a kill) is offered like a finished
    // one: its record and manifests name what it wrote.
    return installrecord::isPending()
               ? QObject::tr("An earlier install of Ostrakin did not finish: it was stopped "
                             "before it was complete, and some of its files may still be on "
                             "this computer. Remove them?")
               : QObject::tr("Ostrakin is currently installed. Remove the existing version?");
}

bool previousInstallPrompt()
{
    if (!installrecord::isRecorded())
        return false;
    messages::Message m;
    m.title = QObject::tr("Ostrakin Uninstaller");
    m.text = uninstallQuestion();
    m.buttons = messages::Buttons::OkCancel;
    if (messages::show(m) == messages::Reply::Ok)
        ozkUninst();
    return true;
}
