#include "install/settings.h"

#include <QCryptographicHash>
#include <QObject>

namespace installrecord
{

namespace
{
const QString locationKey = QStringLiteral("Location");
const QString digestKey = QStringLiteral("MenuDigest");

Outcome synced(QSettings &s, const QString &step)
{
    s.sync();
    switch (s.status()) {
    case QSettings::NoError:
        return Outcome::success();
    case QSettings::AccessError:
        return Outcome::failure(step, QObject::tr("%1 cannot be written.").arg(s.fileName()));
    case QSettings::FormatError:
        return Outcome::failure(step,
                                QObject::tr("%1 is not a valid settings file.").arg(s.fileName()));
    }
    return Outcome::success();
}
} // namespace

std::unique_ptr<QSettings> openStore()
{
    return std::make_unique<QSettings>(QSettings::SystemScope, QStringLiteral("Ostrakin"),
                                       QString());
}

bool isRecorded()
{
    return openStore()->contains(locationKey);
}

Outcome record(const QString &location, const QByteArray &menuDigest)
{
    auto s = openStore();
    s->setValue(locationKey, location);
    if (menuDigest.isEmpty())
        s->remove(digestKey);
    else
        s->setValue(digestKey, QString::fromLatin1(menuDigest));
    return synced(*s, QObject::tr("Recording the install in the settings"));
}

QByteArray digestOf(const QByteArray &menuBytes)
{
    return QCryptographicHash::hash(menuBytes, QCryptographicHash::Sha256).toHex();
}

QByteArray menuDigest()
{
    return openStore()->value(digestKey).toString().toLatin1();
}

Outcome clear()
{
    auto s = openStore();
    s->clear();
    return synced(*s, QObject::tr("Clearing the install record from the settings"));
}

} // namespace installrecord
