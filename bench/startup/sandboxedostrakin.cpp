// Ostrakin's own start-up, with the system settings store pointed at the
// folder given in OSTRAKIN_BENCH_SETTINGS, so that a hard-disk install
// recorded on this machine cannot bring up the uninstall prompt.

#include "app/startup.h"

#include <QSettings>

int main(int argc, char *argv[])
{
    const QString dir = qEnvironmentVariable("OSTRAKIN_BENCH_SETTINGS");
    if (dir.isEmpty())
        return 2;
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::SystemScope, dir);
        QSettings::setPath(format, QSettings::UserScope, dir);
    }
    return ostrakinMain(argc, argv);
}
