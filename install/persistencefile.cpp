#include "install/persistencefile.h"

#include "install/fileops.h"
#include "system/command.h"
#include "unpack/stickcopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <fcntl.h>
#include <unistd.h>

namespace persistencefile
{

std::optional<Found> existing(const QString &root, const QString &relative)
{
    QString dir = root;
    QString spelled;
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot);
        QString match;
        for (const QString &n : names) {
            if (n.compare(parts.at(i), Qt::CaseInsensitive) == 0) {
                match = n;
                break;
            }
        }
        if (match.isEmpty())
            return std::nullopt;
        spelled += (spelled.isEmpty() ? QString() : QStringLiteral("/")) + match;
        dir = QDir(dir).filePath(match);
    }
    const QFileInfo info(dir);
    const bool isFile = !info.isSymLink() && info.isFile();
    return Found{spelled, isFile, isFile ? info.size() : 0};
}

Outcome makeImage(const QString &mkfs, const QString &image, const QString &folder, qint64 bytes,
                  const persistence::Content &content, const std::atomic<bool> *cancel)
{
    const QString step = QObject::tr("Making the file system for the live system's changes");
    if (!QDir().mkdir(folder))
        return Outcome::failure(step,
                                QObject::tr("The folder %1 could not be created.").arg(folder));
    for (const QString &f : content.folders) {
        if (!QDir(folder).mkpath(f))
            return Outcome::failure(step,
                                    QObject::tr("The folder %1 could not be created.").arg(f));
    }
    // A sparse file: the scratch folder's file system holds only what
    // mkfs.ext4 writes.
    const int fd = ::open(QFile::encodeName(image).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return fileops::systemFailure(step, errno);
    const bool sized = ::ftruncate(fd, bytes) == 0;
    const int err = errno;
    ::close(fd);
    if (!sized)
        return fileops::systemFailure(step, err);

    RunOptions opts;
    opts.timeoutMs = 5 * 60 * 1000;
    opts.cancel = cancel;
    const CommandResult r =
        runCommand(mkfs,
                   {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-m"),
                    QStringLiteral("0"), QStringLiteral("-L"), content.label, QStringLiteral("-E"),
                    QStringLiteral("root_owner=0:0"), QStringLiteral("-d"), folder, image},
                   opts);
    if (!r.succeeded())
        return Outcome::failure(step, QObject::tr("mkfs.ext4 failed: %1").arg(r.describe()));
    return Outcome::success();
}

Outcome addOptionToCopies(const QString &root, const QStringList &written,
                          const persistence::Plan &plan, QStringList *changed)
{
    if (!plan.chosen())
        return Outcome::success();
    return unpack::rewriteCopies(
        root, written,
        [&](const QString &, const QString &text) {
            return persistence::withOption(text, plan.system, plan.option);
        },
        [](const QString &member) {
            return QObject::tr("Telling %1 to keep the changes").arg(member);
        },
        changed);
}

} // namespace persistencefile
