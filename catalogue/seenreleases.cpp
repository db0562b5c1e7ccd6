#include "catalogue/seenreleases.h"

#include "catalogue/releaseindex.h"
#include "catalogue/servers.h"
#include "download/transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace seenreleases
{

namespace
{

const char *defaultPath = "/var/lib/ostrakin/seen-releases";

// A folder root alone can change.
bool trustedFolder(const QString &folder)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

QString path()
{
    const QString fromEnv = qEnvironmentVariable("OSTRAKIN_SEEN_RELEASES");
    if (fromEnv.isEmpty())
        return QString::fromLatin1(defaultPath);
    const bool trusted = QFileInfo::exists(fromEnv)
                             ? servers::isTrustedFile(fromEnv)
                             : trustedFolder(QFileInfo(fromEnv).absolutePath());
    if (trusted)
        return fromEnv;
    static QStringList warned;
    if (!warned.contains(fromEnv)) {
        warned << fromEnv;
        qWarning("%s", qPrintable(QObject::tr("Ostrakin ignores the file %1: it or its folder is "
                                              "not owned by root, or others can write to it.")
                                      .arg(fromEnv)));
    }
    return QString::fromLatin1(defaultPath);
}

QMap<QString, QString> parse(const QByteArray &text)
{
    QMap<QString, QString> seen;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0 || tab == line.size() - 1)
            continue;
        seen.insert(line.left(tab), line.mid(tab + 1).trimmed());
    }
    return seen;
}

QByteArray format(const QMap<QString, QString> &seen)
{
    QByteArray out;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        QString key = it.key(), value = it.value();
        key.remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
        value.remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
        if (!key.isEmpty() && !value.isEmpty())
            out += key.toUtf8() + '\t' + value.toUtf8() + '\n';
    }
    return out;
}

namespace
{

QMap<QString, QString> readAll()
{
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? parse(f.readAll()) : QMap<QString, QString>{};
}

} // namespace

QString value(const QString &key)
{
    return readAll().value(key);
}

bool record(const QString &key, const QString &value)
{
    const QString file = path();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QMap<QString, QString> seen = readAll();
    if (seen.value(key) == value)
        return true;
    seen.insert(key, value);
    QSaveFile out(file);
    out.setDirectWriteFallback(false);
    return out.open(QIODevice::WriteOnly) && out.write(format(seen)) >= 0 && out.commit();
}

QString suiteOf(const QString &folder)
{
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype dists = parts.lastIndexOf(QStringLiteral("dists"));
    return dists >= 0 && dists + 1 < parts.size() ? parts[dists + 1] : QString();
}

QString releaseProblem(const signedrelease::Release &release, const QString &suite, bool signedOk)
{
    const QString other = signedrelease::suiteProblem(release, suite);
    if (!other.isEmpty())
        return other;
    const QString key = QStringLiteral("Debian Release ") + suite;
    const QDateTime newest = QDateTime::fromString(value(key), Qt::ISODate);
    if (newest.isValid() && !release.date.isValid())
        return QObject::tr("the Release file of %1 has no date, and this computer has seen one "
                           "of %2")
            .arg(suite, newest.toUTC().toString(Qt::ISODate));
    if (newest.isValid() && release.date < newest)
        return QObject::tr("the Release file of %1 is dated %2, older than the one of %3 this "
                           "computer has seen; the mirror is out of date or its files were "
                           "replayed")
            .arg(suite, release.date.toUTC().toString(Qt::ISODate),
                 newest.toUTC().toString(Qt::ISODate));
    if (signedOk && release.date.isValid() && (!newest.isValid() || release.date > newest))
        record(key, release.date.toUTC().toString(Qt::ISODate));
    return {};
}

QString listedProblem(const releases::Release &row, const QString &name, const QString &listUrl)
{
    const QString key = QLatin1String(row.distro) + QLatin1Char(' ') + QLatin1String(row.version);
    const QString newest = value(key);
    if (!newest.isEmpty() && releaseindex::compareNames(name, newest) < 0)
        return QObject::tr("the signed list %1 names %2, older than %3 this computer has seen; "
                           "the mirror is out of date or its files were replayed")
            .arg(download::displayUrl(listUrl), name, newest);
    if (newest.isEmpty() || releaseindex::compareNames(name, newest) > 0)
        record(key, name);
    return {};
}

} // namespace seenreleases
