#include "catalogue/feedcache.h"

#include "catalogue/pages.h"
#include "catalogue/servers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSaveFile>

#include <sys/stat.h>

namespace feedcache
{

namespace
{

const QString stampName = QStringLiteral("checked");

QByteArray readTrusted(const QString &path)
{
    if (!QFileInfo::exists(path) || !servers::isTrustedFile(path))
        return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                     QFileDevice::ReadOther);
    return f.commit();
}

} // namespace

bool enabled()
{
    const QString v = qEnvironmentVariable("OSTRAKIN_FEEDS").trimmed().toLower();
    return v != QLatin1String("off") && v != QLatin1String("0") && v != QLatin1String("no");
}

QString folder()
{
    const QString path = qEnvironmentVariable("OSTRAKIN_FEED_CACHE");
    return path.isEmpty() ? QStringLiteral("/var/cache/ostrakin/feeds") : path;
}

bool usableFolder(const QString &path)
{
    if (!QFileInfo(path).isDir()) {
        if (!QDir().mkpath(path))
            return false;
        ::chmod(QFile::encodeName(path).constData(), 0755);
    }
    struct stat st {
    };
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty() || ::stat(QFile::encodeName(real).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool checkedRecently(const QString &dir, const QDateTime &now)
{
    const QFileInfo stamp(QDir(dir).filePath(stampName));
    if (!stamp.exists())
        return false;
    const QDateTime at = stamp.lastModified();
    return at <= now && at.secsTo(now) < 24 * 60 * 60;
}

QList<feeds::Made> lookUp(const std::atomic<bool> *cancel)
{
    const QString dir = folder();
    const bool cache = usableFolder(dir);
    if (!cache)
        qWarning("%s", qPrintable(QObject::tr("Ostrakin does not cache the release feeds in %1: "
                                              "it is not owned by root, or others can write to it.")
                                      .arg(dir)));
    const bool fetch = !cache || !checkedRecently(dir, QDateTime::currentDateTime());
    QList<feeds::Made> found;
    QStringList seen;     // distribution and number, each once
    bool reached = false; // a server answered: the check counts for the day
    for (const feeds::Feed &feed : feeds::table()) {
        if (cancel && *cancel)
            return {};
        const QString cached = QDir(dir).filePath(QString::fromLatin1(feed.cache));
        QByteArray body;
        if (fetch) {
            const download::Result r = pages::get(
                servers::url(QString::fromLatin1(feed.server), QString::fromLatin1(feed.path)),
                cancel);
            if (r.ok()) {
                reached = true;
                body = r.body;
                if (cache)
                    writeAtomically(cached, body);
            }
        }
        if (body.isEmpty() && cache)
            body = readTrusted(cached);
        for (const QString &number : feeds::numbersIn(feed, body)) {
            const QString key = QLatin1String(feed.distro) + QLatin1Char(' ') + number;
            if (seen.contains(key))
                continue;
            seen << key;
            found += feeds::rowsFor(QString::fromLatin1(feed.distro), number);
        }
    }
    if (reached && cache && !(cancel && *cancel))
        writeAtomically(QDir(dir).filePath(stampName), QByteArray());
    return found;
}

} // namespace feedcache
