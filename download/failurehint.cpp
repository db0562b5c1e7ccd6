#include "download/failurehint.h"

#include "catalogue/servers.h"

#include <QObject>

namespace download
{

QString serverKeyOf(const QString &url)
{
    QString best;
    qsizetype bestLength = 0;
    for (const servers::Server &s : servers::table()) {
        const QString key = QString::fromLatin1(s.key);
        QString base = servers::base(key);
        if (base.isEmpty() || !base.contains(QLatin1String("://")))
            continue;
        if (!base.endsWith(u'/'))
            base += u'/';
        if (url.startsWith(base) && base.size() > bestLength) {
            best = key;
            bestLength = base.size();
        }
    }
    return best;
}

QString whatToCheck(const QString &url)
{
    const QString key = serverKeyOf(url);
    const QString network =
        QObject::tr("Check that this computer reaches the network (a cable, the wireless "
                    "connection, a proxy).");
    if (key.isEmpty())
        return network;
    QString file = servers::configPath();
    if (file.isEmpty())
        file = QStringLiteral("/etc/ostrakin/servers.conf");
    return network + u'\n' +
           QObject::tr("Or name another mirror of this server in %1, under [servers]: "
                       "%2=<address of the mirror>")
               .arg(file, key);
}

} // namespace download
