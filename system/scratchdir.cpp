#include "system/scratchdir.h"

#include <QDir>
#include <QFile>
#include <QObject>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace scratchdir
{

QStringList defaultParents()
{
    return {QStringLiteral("/tmp"), QStringLiteral("/run")};
}

bool isSafeParent(const QString &dir)
{
    struct stat st {
    };
    if (dir.isEmpty() || ::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != 0)
        return false;
    return (st.st_mode & S_ISVTX) || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

Outcome make(QString *dir, const QStringList &parents)
{
    int lastError = 0;
    for (const QString &parent : parents) {
        if (!isSafeParent(parent))
            continue;
        QByteArray tmpl = QFile::encodeName(parent) + "/ostrakin.XXXXXX";
        if (::mkdtemp(tmpl.data())) {
            *dir = QFile::decodeName(tmpl) + QLatin1Char('/');
            return Outcome::success();
        }
        lastError = errno;
    }
    const QString step =
        QObject::tr("Creating a scratch folder in %1").arg(parents.join(QObject::tr(" or ")));
    if (lastError != 0)
        return Outcome::failure(step, QString::fromLocal8Bit(std::strerror(lastError)));
    return Outcome::failure(step, QObject::tr("None of these folders belongs to root alone or is "
                                              "sticky, so another account could change what "
                                              "Ostrakin puts there."));
}

void remove(const QString &dir)
{
    if (!dir.isEmpty())
        QDir(dir).removeRecursively();
}

bool dropUnsafeTmpdir()
{
    const QString tmpdir = qEnvironmentVariable("TMPDIR");
    if (tmpdir.isEmpty() || isSafeParent(tmpdir))
        return false;
    qWarning("Ostrakin: TMPDIR=%s is not owned by root alone; using /tmp instead.",
             qPrintable(tmpdir));
    qunsetenv("TMPDIR");
    return true;
}

} // namespace scratchdir
