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
    Found found{spelled, isFile, isFile ? info.size() : 0, {}};
    if (isFile) {
        const int fd =
            ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            found.head.resize(2048);
            const ssize_t n = ::pread(fd, found.head.data(), size_t(found.head.size()), 0);
            found.head.resize(n > 0 ? qsizetype(n) : 0);
            ::close(fd);
        }
    }
    return found;
}

namespace
{
quint32 le32(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b.at(at))) | quint32(quint8(b.at(at + 1))) << 8 |
           quint32(quint8(b.at(at + 2))) << 16 | quint32(quint8(b.at(at + 3))) << 24;
}
} // namespace

Holds judge(const QByteArray &head, qint64 bytes)
{
    if (bytes == 0)
        return Holds::Nothing;
    // The ext2/3/4 superblock: 1024 bytes in, its magic 0xEF53 at 56.
    constexpr qsizetype sb = 1024;
    if (head.size() < sb + 0x154 || quint8(head.at(sb + 56)) != 0x53 ||
        quint8(head.at(sb + 57)) != 0xEF)
        return Holds::NoExt;
    const quint32 logBlock = le32(head, sb + 24);
    if (logBlock > 6) // blocks of 1 KiB to 64 KiB
        return Holds::NoExt;
    quint64 blocks = le32(head, sb + 4);
    constexpr quint32 incompat64bit = 0x80;
    if (le32(head, sb + 0x60) & incompat64bit)
        blocks |= quint64(le32(head, sb + 0x150)) << 32;
    const quint64 fsBytes = blocks << (10 + logBlock);
    if (fsBytes > quint64(bytes))
        return Holds::CutShort;
    if (fsBytes < quint64(persistence::leastMiB * persistence::mib))
        return Holds::TooSmall;
    return Holds::Changes;
}

QString holdsText(Holds h, qint64 bytes)
{
    const qint64 size = (bytes + persistence::mib - 1) / persistence::mib;
    switch (h) {
    case Holds::Changes:
        return {};
    case Holds::Nothing:
        return QObject::tr("it is empty");
    case Holds::NoExt:
        return QObject::tr("it holds no file system for changes (%1 MiB)").arg(size);
    case Holds::TooSmall:
        return QObject::tr("its file system is too small to keep changes in (less than %1 MiB)")
            .arg(persistence::leastMiB);
    case Holds::CutShort:
        return QObject::tr("its file system is larger than the file (%1 MiB): the file was cut "
                           "short")
            .arg(size);
    }
    return {};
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
