#include "install/settings.h"

#include "install/atomicfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <fcntl.h>
#include <unistd.h>

namespace installrecord
{

namespace
{
const QString locationKey = QStringLiteral("Location");
const QString digestKey = QStringLiteral("MenuDigest");
const QString pendingKey = QStringLiteral("Pending");
const QString temporaryKey = QStringLiteral("Temporary");
const QString backupKey = QStringLiteral("MenuBackup");

// The record must outlive a power cut: the file QSettings wrote goes to
// the disk before the install writes anything it names.
void flushToDisk(const QString &fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
    atomicfile::syncFolder(QFileInfo(fileName).absolutePath());
}

Outcome synced(QSettings &s, const QString &step)
{
    s.sync();
    switch (s.status()) {
    case QSettings::NoError:
        flushToDisk(s.fileName());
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
    s->remove(pendingKey);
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

Outcome recordMenu(const QByteArray &menuDigest, const QString &backupName)
{
    auto s = openStore();
    s->setValue(digestKey, QString::fromLatin1(menuDigest));
    s->setValue(backupKey, backupName);
    return synced(*s, QObject::tr("Recording the install in the settings"));
}

std::optional<QString> menuBackup()
{
    auto s = openStore();
    if (!s->contains(backupKey))
        return QStringLiteral("menu.lst.bak");
    const QString name = s->value(backupKey).toString();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

Outcome clear()
{
    auto s = openStore();
    s->clear();
    return synced(*s, QObject::tr("Clearing the install record from the settings"));
}

Saved saved()
{
    auto s = openStore();
    Saved keys;
    for (const QString &key : s->allKeys())
        keys.append({key, s->value(key)});
    return keys;
}

Outcome restore(const Saved &keys)
{
    auto s = openStore();
    s->clear();
    for (const auto &[key, value] : keys)
        s->setValue(key, value);
    return synced(*s, QObject::tr("Clearing the install record from the settings"));
}

Outcome recordPending(const QString &location)
{
    auto s = openStore();
    s->clear();
    s->setValue(locationKey, location);
    s->setValue(pendingKey, true);
    // No backup of the menu yet: nothing of that name is the install's.
    s->setValue(backupKey, QString());
    return synced(*s, QObject::tr("Recording the install in the settings"));
}

bool isPending()
{
    auto s = openStore();
    return s->contains(locationKey) && s->value(pendingKey).toBool();
}

Outcome addTemporaries(const QStringList &paths)
{
    if (paths.isEmpty())
        return Outcome::success();
    auto s = openStore();
    QStringList all = s->value(temporaryKey).toStringList();
    for (const QString &p : paths)
        if (!all.contains(p))
            all << p;
    s->setValue(temporaryKey, all);
    return synced(*s, QObject::tr("Recording the install in the settings"));
}

QStringList temporaries()
{
    return openStore()->value(temporaryKey).toStringList();
}

Outcome forgetTemporaries()
{
    auto s = openStore();
    if (!s->contains(temporaryKey))
        return Outcome::success();
    s->remove(temporaryKey);
    return synced(*s, QObject::tr("Recording the install in the settings"));
}

} // namespace installrecord
