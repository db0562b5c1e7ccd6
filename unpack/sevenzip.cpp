#include "unpack/sevenzip.h"

#include "install/fileops.h"
#include "system/command.h"
#include "system/commandlog.h"
#include "unpack/manifest.h"
#include "unpack/sevenzipreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace unpack
{

namespace
{

RunOptions sevenZipOptions(const std::atomic<bool> *cancel)
{
    RunOptions o;
    o.lcAll = QString::fromLatin1(sevenZipLocale);
    o.cancel = cancel;
    return o;
}

// 7z exits 0 when all went well and 1 after warnings only (an image with
// data after its end, say); everything else is an error.
bool sevenZipSucceeded(const CommandResult &r)
{
    return r.started && !r.crashed && !r.timedOut && !r.cancelled &&
           (r.exitCode == 0 || r.exitCode == 1);
}

std::unique_ptr<QTemporaryDir> privateFolder(const QString &workDir)
{
    if (workDir.isEmpty())
        return std::make_unique<QTemporaryDir>();
    return std::make_unique<QTemporaryDir>(QDir(workDir).filePath(QStringLiteral("ozkXXXXXX")));
}

bool saysDiskFull(const CommandResult &r)
{
    return r.err.contains("errno=28") || r.err.contains("No space left") ||
           r.err.contains("not enough space") || r.out.contains("No space left");
}

// The entries below the folder open at dirFd that are no folders
// themselves, links included, read by their types without a stat each (the
// folders hold as many files as the image) and never through a link: how
// many, or -1 when some folder could not be read. names, when given, gets
// them as paths below rel. Closes dirFd.
qsizetype nonFoldersBelow(int dirFd, const QString &rel, QStringList *names)
{
    DIR *d = ::fdopendir(dirFd);
    if (!d) {
        ::close(dirFd);
        return -1;
    }
    qsizetype count = 0;
    while (const dirent *e = ::readdir(d)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            folder = ::fstatat(::dirfd(d), n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        const QString name = names ? rel + u'/' + QString::fromUtf8(n) : QString();
        if (!folder) {
            ++count;
            if (names)
                names->append(name);
            continue;
        }
        const int sub = ::openat(::dirfd(d), n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const qsizetype below = sub < 0 ? -1 : nonFoldersBelow(sub, name, names);
        if (below < 0) {
            count = -1;
            if (!names)
                break;
        } else if (count >= 0) {
            count += below;
        }
    }
    ::closedir(d);
    return count;
}

} // namespace

Outcome listArchive(const QString &sevenZip, const QString &archive, ParsedListing *listing,
                    const std::atomic<bool> *cancel)
{
    const QString step = QObject::tr("Reading the disk image");
    *listing = ParsedListing();
    const QString path = QFileInfo(archive).absoluteFilePath();
    // The listing's times are not read: in UTC, 7z prints them without
    // looking at the local zone once per member.
    RunOptions o = sevenZipOptions(cancel);
    o.tz = QStringLiteral("UTC");
    // The listing's lines are taken apart as 7z prints them, on the
    // runner's thread; the output is read as bytes only and never kept whole.
    TechnicalListingReader reader;
    o.onOutputData = [&reader](const char *data, qsizetype size) { reader.feed(data, size); };
    const CommandResult r = runCommand(
        sevenZip, {QStringLiteral("-bd"), QStringLiteral("-slt"), QStringLiteral("l"), path}, o);
    if (r.cancelled)
        return Outcome::failure(step, QObject::tr("The install was stopped."));
    *listing = reader.finish();
    if (!sevenZipSucceeded(r) || !listing->sawMembers)
        return Outcome::failure(
            step, QObject::tr("7z cannot read the disk image %1 (%2).").arg(archive, r.describe()));
    if (!listing->refused.isEmpty())
        CommandLog::instance().note(QStringLiteral("Left out of %1, as unsafe to write: %2")
                                        .arg(archive, listing->refused.join(QStringLiteral(", "))));
    return Outcome::success();
}

Outcome extractMemberAs(const QString &sevenZip, const QString &archive, const QString &member,
                        const QString &wanted, const QString &workDir,
                        const std::atomic<bool> *cancel)
{
    const QString step = QObject::tr("Copying %1 from the disk image").arg(member);
    QFileInfo wantedInfo(wanted);
    if (wantedInfo.exists() || wantedInfo.isSymLink())
        return Outcome::failure(step, QObject::tr("%1 is already there.").arg(wanted));
    if (!isSafeMemberPath(member))
        return Outcome::failure(step, QObject::tr("The name %1 is not safe to write.").arg(member));

    const std::unique_ptr<QTemporaryDir> folder = privateFolder(workDir);
    if (!folder->isValid())
        return Outcome::failure(step, folder->errorString());
    const CommandResult r =
        runCommand(sevenZip,
                   {QStringLiteral("e"), QStringLiteral("-bd"), QStringLiteral("-y"),
                    QStringLiteral("-spd"), QStringLiteral("-o") + folder->path(),
                    QStringLiteral("--"), QFileInfo(archive).absoluteFilePath(), member},
                   sevenZipOptions(cancel));
    if (r.cancelled)
        return Outcome::failure(step, QObject::tr("The install was stopped."));
    const QString extracted = folder->filePath(QFileInfo(member).fileName());
    if (!sevenZipSucceeded(r) || !QFileInfo::exists(extracted))
        return Outcome::failure(step,
                                saysDiskFull(r) ? QObject::tr("The disk is full.") : r.describe());

    // A second name where the scratch folder shares the target's file
    // system; otherwise the one copy routine of the install, which never
    // replaces wanted.
    if (::link(QFile::encodeName(extracted).constData(), QFile::encodeName(wanted).constData()) ==
        0)
        return Outcome::success();
    return fileops::copyFile(extracted, wanted, step, nullptr, cancel, fileops::Replace::No);
}

Outcome copyFileAs(const QString &from, const QString &wanted)
{
    const QString step = QObject::tr("Copying %1 to %2").arg(from, wanted);
    const QFileInfo wantedInfo(wanted);
    if (wantedInfo.exists() || wantedInfo.isSymLink())
        return Outcome::failure(step, QObject::tr("%1 is already there.").arg(wanted));
    // On the same file system a second name for the file is enough (the
    // image's tree and the install folder share a disk on most hard-disk
    // installs); link() never replaces wanted.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(wanted).constData()) == 0)
        return Outcome::success();
    // Anywhere else the install's copy routine, with its free-space check,
    // and a cut-short copy removed again.
    return fileops::copyFile(from, wanted, step, nullptr, nullptr, fileops::Replace::No);
}

UnpackResult unpackFiles(const QString &sevenZip, const QString &archive, const TargetRoot &root,
                         const QStringList &files, const QString &workDir,
                         const UnpackProgress &progress, const std::atomic<bool> *cancel,
                         const WholeFolders &whole, const QList<qint64> &sizes)
{
    UnpackResult result;
    const QString step = QObject::tr("Unpacking the disk image");

    QStringList planned;
    QHash<QString, int> indexOf; // the first index of each planned file
    QList<int> plannedIndex;     // by planned file, the same
    indexOf.reserve(files.size());
    const QSet<QString> there = root.occupiedAmong(files);
    for (int i = 0; i < files.size(); ++i) {
        const QString &f = files.at(i);
        if (!isSafeMemberPath(f))
            result.refused.append(f);
        else if (!root.parentInside(f))
            // A folder that exists but leads out of the root is refused; one
            // that could not be made (a name the target cannot hold) only
            // leaves its files out.
            (root.occupied(f.section(u'/', 0, -2)) ? result.refused : result.unwritable).append(f);
        else if (there.contains(f))
            result.existed.append(f);
        else if (!indexOf.contains(f)) {
            planned.append(f);
            plannedIndex.append(i);
            indexOf.insert(f, i);
        }
    }
    // A folder holding a file that is not written is named file by file.
    WholeFolders wholeHere = whole;
    dropFoldersAbove(&wholeHere, result.refused + result.unwritable + result.existed);
    if (!result.refused.isEmpty()) {
        CommandLog::instance().note(
            QStringLiteral("Not written, their folder is missing or leads out of %1: %2")
                .arg(root.prefix(), result.refused.join(QStringLiteral(", "))));
    }

    if (!planned.isEmpty()) {
        const std::unique_ptr<QTemporaryDir> folder = privateFolder(workDir);
        if (!folder->isValid()) {
            result.outcome = Outcome::failure(step, folder->errorString());
            return result;
        }
        // The names go to 7z in a list file, read as UTF-8, with wildcards
        // off (-spd) and letter case kept (-ssc), so every line names exactly
        // one member, or one folder with all below it.
        QFile list(folder->filePath(QStringLiteral("members.txt")));
        QHash<QString, qsizetype> filesBelow; // by whole folder named
        const QStringList toName = namesForSevenZip(planned, wholeHere, &filesBelow);
        const QByteArray names = manifestText(toName);
        if (!list.open(QIODevice::WriteOnly) || list.write(names) != names.size() ||
            !list.flush()) {
            result.outcome = Outcome::failure(step, list.errorString());
            return result;
        }
        list.close();

        int done = 0;
        int lastIndex = -1;
        QList<bool> named(files.size(), false); // by index: 7z said it wrote the file
        QStringList strangers; // files 7z wrote in a whole folder that were not asked for
        QElapsedTimer sinceShown;
        auto show = [&](bool always) {
            if (!progress || lastIndex < 0)
                return;
            if (always || !sinceShown.isValid() || sinceShown.elapsed() >= 100) {
                progress(lastIndex, done - 1, int(planned.size()));
                sinceShown.start();
            }
        };
        // Every planned file is looked at on the disk: one that is there is
        // this install's (also when cut short), and must be as long as the
        // listing says. 7z names each file as it starts it and writes one at
        // a time, so the file named before the last one is complete: it is
        // looked at while 7z goes on with the next, the rest once 7z ended.
        enum class OnDisk : char { NotLooked, Missing, There, Differs };
        QList<OnDisk> onDisk(planned.size(), OnDisk::NotLooked);
        QList<qint64> sizeThere(planned.size(), 0);   // -1: no regular file
        QList<qsizetype> plannedAt(files.size(), -1); // by file index
        for (qsizetype k = 0; k < planned.size(); ++k)
            plannedAt[plannedIndex.at(k)] = k;
        // Files come folder by folder: each folder is opened once, and its
        // files are looked up in it by name.
        QString openFolder;
        int folderFd = -1;
        // Each name encoded into one buffer, kept from file to file.
        QStringEncoder toDisk(QStringEncoder::Utf8);
        QByteArray nameBytes;
        auto encoded = [&](QStringView name) {
            nameBytes.resize(3 * name.size() + 1);
            char *end = toDisk.appendToBuffer(nameBytes.data(), name);
            *end = 0;
            return nameBytes.constData();
        };
        auto lookAt = [&](qsizetype k) {
            if (onDisk[k] != OnDisk::NotLooked)
                return;
            const QString &f = planned.at(k);
            const qsizetype slash = f.lastIndexOf(u'/');
            const QStringView folderOf = slash < 0 ? QStringView() : QStringView(f).first(slash);
            if (folderFd < 0 || folderOf != openFolder) {
                if (folderFd >= 0)
                    ::close(folderFd);
                openFolder = folderOf.toString();
                folderFd = ::open(QFile::encodeName(root.pathOf(openFolder)).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            }
            struct stat st;
            if (folderFd < 0 || ::fstatat(folderFd, encoded(QStringView(f).sliced(slash + 1)), &st,
                                          AT_SYMLINK_NOFOLLOW) != 0) {
                onDisk[k] = OnDisk::Missing;
                return;
            }
            const qint64 listed = sizes.value(plannedIndex.at(k), -1);
            sizeThere[k] = S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
            onDisk[k] = listed >= 0 && (!S_ISREG(st.st_mode) || qint64(st.st_size) != listed)
                            ? OnDisk::Differs
                            : OnDisk::There;
        };
        qsizetype startedLast = -1; // the planned file 7z named last

        RunOptions o = sevenZipOptions(cancel);
        o.onOutputLine = [&](const QByteArray &line) {
            // -bb1 prints "- <member>" as each file is written.
            if (!line.startsWith("- "))
                return;
            const QString name = QString::fromUtf8(QByteArrayView(line).sliced(2));
            const auto it = indexOf.constFind(name);
            if (it == indexOf.constEnd()) {
                // Folders end in "/".
                if (!wholeHere.isEmpty() && !name.endsWith(u'/'))
                    strangers.append(name);
                return;
            }
            lastIndex = it.value();
            if (named[lastIndex])
                return;
            named[lastIndex] = true;
            ++done;
            const qsizetype k = plannedAt.at(lastIndex);
            if (startedLast >= 0 && k != startedLast)
                lookAt(startedLast);
            startedLast = k;
            show(false);
        };
        // -aos: a file that appeared meanwhile is still not replaced. Only
        // regular files are named (the listing refuses links), and a whole
        // folder holds nothing the listing refused, so 7z creates no link,
        // whatever its -snl default (unless the image changed since, which
        // is found out below); held to the listing's reader (-t), it reads
        // the image as it was listed.
        QStringList arguments{QStringLiteral("x"),    QStringLiteral("-bb1"),
                              QStringLiteral("-bd"),  QStringLiteral("-y"),
                              QStringLiteral("-aos"), QStringLiteral("-spd"),
                              QStringLiteral("-ssc"), QStringLiteral("-scsUTF-8")};
        if (!wholeHere.isEmpty())
            arguments << QStringLiteral("-t") + wholeHere.archiveType;
        arguments << QStringLiteral("-o") + root.prefix() << QStringLiteral("-i@") + list.fileName()
                  << QStringLiteral("--") << QFileInfo(archive).absoluteFilePath();
        const CommandResult r = runCommand(sevenZip, arguments, o);
        show(true);

        // 7z does not name all it writes (no link, nor the empty file it
        // leaves for a link it refuses): below the folders named whole,
        // which this install made, the disk tells what else is there.
        if (!wholeHere.isEmpty()) {
            // When 7z named every file asked for, they are all there, and a
            // folder holding just as many entries holds nothing else: only
            // one that holds more is read name by name.
            const bool allNamed = done == planned.size();
            QStringList below;
            for (auto it = filesBelow.cbegin(); it != filesBelow.cend(); ++it) {
                const QByteArray path = QFile::encodeName(root.pathOf(it.key()));
                auto open = [&] {
                    return ::open(path.constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                };
                if (allNamed) {
                    const int fd = open();
                    if (fd >= 0 && nonFoldersBelow(fd, it.key(), nullptr) == it.value())
                        continue;
                }
                if (const int fd = open(); fd >= 0)
                    nonFoldersBelow(fd, it.key(), &below);
            }
            const QSet<QString> told(strangers.cbegin(), strangers.cend());
            for (const QString &p : std::as_const(below)) {
                if (!indexOf.contains(p) && !told.contains(p))
                    strangers.append(p);
            }
        }

        // What 7z wrote beyond the files asked for is the install's too, so
        // that it is on record and taken back.
        QStringList strangersWritten;
        for (const QString &s : std::as_const(strangers)) {
            struct stat st;
            if (isSafeMemberPath(s) &&
                ::lstat(QFile::encodeName(root.pathOf(s)).constData(), &st) == 0 &&
                !S_ISDIR(st.st_mode))
                strangersWritten.append(s);
        }

        // The files 7z did not name, and the one it named last, are looked
        // at now; the lists keep the order of the plan.
        QStringList missing;
        QString shortFile; // the first file whose size is not the listed one
        qint64 shortHas = 0, shortListed = 0;
        for (qsizetype k = 0; k < planned.size(); ++k) {
            lookAt(k);
            const QString &f = planned.at(k);
            if (onDisk[k] == OnDisk::Missing) {
                missing.append(f);
                continue;
            }
            result.created.append(f);
            if (onDisk[k] == OnDisk::Differs && shortFile.isEmpty()) {
                shortFile = f;
                shortHas = sizeThere[k];
                shortListed = sizes.value(plannedIndex.at(k), -1);
            }
        }
        if (folderFd >= 0)
            ::close(folderFd);
        result.created += strangersWritten;

        // 7z that ran to its end and named a file it could not create tells
        // a name the target cannot hold; nothing else does.
        const bool finished = r.started && !r.crashed && !r.timedOut && !r.cancelled;
        // A clean run has nothing to read.
        const UnpackErrors errors = finished && r.exitCode == 0 && missing.isEmpty()
                                        ? UnpackErrors()
                                        : readUnpackErrors(r.out, r.err, root.prefix());
        const QSet<QString> namedBy7z(errors.names.cbegin(), errors.names.cend());
        QStringList unexplained;
        for (const QString &m : std::as_const(missing)) {
            if (!namedBy7z.contains(m))
                unexplained.append(m);
        }
        auto lastNamed = [&] { return lastIndex >= 0 ? files.at(lastIndex) : QString(); };

        if (r.cancelled) {
            result.outcome = Outcome::failure(step, QObject::tr("The install was stopped."));
        } else if (!strangersWritten.isEmpty()) {
            CommandLog::instance().note(
                QStringLiteral("Written from %1 without being listed: %2")
                    .arg(archive, strangersWritten.join(QStringLiteral(", "))));
            result.outcome = Outcome::failure(
                step, QObject::tr("The disk image %1 changed while it was unpacked: it holds %2, "
                                  "which it did not hold when it was read.")
                          .arg(archive, strangersWritten.first()));
        } else if (!r.started || r.crashed || r.timedOut) {
            result.outcome = Outcome::failure(
                step, QObject::tr("7z %1 before it had unpacked every file.").arg(r.describe()));
        } else if (!sevenZipSucceeded(r) || !missing.isEmpty() || !shortFile.isEmpty()) {
            const QStorageInfo volume(root.prefix());
            // Some FUSE file systems report no sizes at all: only a volume
            // that has a size and no room left counts as full by itself.
            const bool full =
                errors.full || saysDiskFull(r) ||
                (volume.isValid() && volume.bytesTotal() > 0 && volume.bytesAvailable() == 0);
            if (full) {
                result.outcome = Outcome::failure(
                    step, QObject::tr("The target %1 is full.").arg(root.prefix()));
            } else if (errors.tooLarge) {
                result.outcome = Outcome::failure(
                    step, lastNamed().isEmpty()
                              ? QObject::tr("A file of the image is larger than the target %1 "
                                            "takes in one file.")
                                    .arg(root.prefix())
                              : QObject::tr("%1 is larger than the target %2 takes in one file.")
                                    .arg(lastNamed(), root.prefix()));
            } else if (!errors.others.isEmpty()) {
                // fusefat reports a full file system as a write that is "not
                // permitted": a write that fails so is a failure all the same.
                const QString said = errors.others.first();
                result.outcome = Outcome::failure(
                    step, said.contains(QLatin1String("Operation not permitted"))
                              ? QObject::tr("Writing to the target %1 failed (%2); the target "
                                            "may be full.")
                                    .arg(root.prefix(), said)
                              : QObject::tr("7z could not unpack the disk image %1: %2")
                                    .arg(archive, said));
            } else if (!finished || r.exitCode < 0 || r.exitCode > 2 ||
                       (r.exitCode == 2 && missing.isEmpty())) {
                result.outcome = Outcome::failure(step, QStringLiteral("7z ") + r.describe());
            } else if (!unexplained.isEmpty()) {
                result.outcome = Outcome::failure(
                    step, QObject::tr("%n file(s) of the image were not written, and 7z told no "
                                      "reason: %1",
                                      nullptr, int(unexplained.size()))
                              .arg(unexplained.mid(0, 5).join(QStringLiteral(", "))));
            } else if (!shortFile.isEmpty()) {
                result.outcome = Outcome::failure(
                    step, shortHas < 0
                              ? QObject::tr("%1 on the target is no file, but the disk image "
                                            "lists one of %2 bytes.")
                                    .arg(shortFile)
                                    .arg(shortListed)
                              : QObject::tr("%1 on the target holds %2 bytes, but the disk image "
                                            "lists %3.")
                                    .arg(shortFile)
                                    .arg(shortHas)
                                    .arg(shortListed));
            } else {
                // 7z ran to its end, the target has room, and each file it
                // could not create it named: names the target cannot hold
                // (FAT drivers refuse some characters), left out.
                result.unwritable += missing;
            }
        }
    }
    if (result.outcome.ok() && !result.refused.isEmpty())
        result.outcome = Outcome::failure(
            step, QObject::tr("%1 could not be written: its folder is missing or lies outside %2.")
                      .arg(result.refused.first(), root.prefix()));
    return result;
}

} // namespace unpack
