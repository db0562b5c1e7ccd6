#include "install/failure.h"

#include "system/commandlog.h"

#include <QObject>

namespace installfailure
{

messages::Message message(const Outcome &failed)
{
    messages::Message m;
    m.icon = messages::Icon::Warning;
    m.title = QObject::tr("Installation failed");
    m.text = QObject::tr("The installation stopped at this step:\n%1\n\nReason: %2\n\n"
                         "Nothing was set up to boot. The details hold the commands that ran.")
                 .arg(failed.step, failed.reason);
    m.details = CommandLog::instance().text();
    return m;
}

void tell(const Outcome &failed)
{
    messages::show(message(failed));
}

QString pageText(const Outcome &failed, bool toStick)
{
    if (toStick)
        return QObject::tr("The installation failed while: %1\nReason: %2\n"
                           "The stick is not set up to start; there is nothing to reboot into.")
            .arg(failed.step, failed.reason);
    return QObject::tr("The installation failed while: %1\nReason: %2\n"
                       "The computer is not set up to boot it; there is nothing to reboot into.")
        .arg(failed.step, failed.reason);
}

} // namespace installfailure
