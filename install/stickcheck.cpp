#include "install/stickcheck.h"

#include "download/digest.h"
#include "install/fileops.h"
#include "system/command.h"
#include "system/commandlog.h"
#include "unpack/manifest.h"
#include "unpack/sevenziplisting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace stickcheck
{

namespace
{

std::function<void()> &beforeCheck()
{
    static std::function<void()> step;
    return step;
}

QString step()
{
    return QObject::tr("Checking the stick");
}

QString withSlash(QString root)
{
    root = QDir::cleanPath(root);
    return root.endsWith(u'/') ? root : root + u'/';
}

// The block devices among the stick's nodes, open for reading.
QList<int> openDevices(const QStringList &devices)
{
    QList<int> fds;
    for (const QString &d : devices) {
        const int fd = ::open(QFile::encodeName(d).constData(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISBLK(st.st_mode))
            fds << fd;
        else if (fd >= 0)
            ::close(fd);
    }
    return fds;
}

// What the file system holds back is written out, down through the device
// beneath it (a FUSE driver writes the device through the device's cache).
void flushStick(const QString &root, const QList<int> &devices)
{
    const int fs = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fs < 0 || ::syncfs(fs) != 0)
        ::sync();
    if (fs >= 0)
        ::close(fs);
    for (const int fd : devices)
        ::fsync(fd);
}

// The device's cached blocks are dropped, so that what is read next comes
// from the stick; each file's own cached pages go as it is opened.
void dropCached(const QList<int> &devices)
{
    for (const int fd : devices) {
        if (::ioctl(fd, BLKFLSBUF, 0) != 0)
            CommandLog::instance().note(QStringLiteral("Could not drop the cached blocks: %1")
                                            .arg(QString::fromLocal8Bit(std::strerror(errno))));
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    }
}

bool sevenZipSucceeded(const CommandResult &r)
{
    return r.started && !r.crashed && !r.timedOut && !r.cancelled &&
           (r.exitCode == 0 || r.exitCode == 1);
}

// The image's files in one 7z run to a pipe, split by the listing's sizes
// and hashed as they stream.
class ImageStream
{
public:
    ImageStream(const QList<QPair<QString, qint64>> &stream, std::atomic<qint64> *done)
        : stream_(stream), done_(done)
    {
        next();
    }

    void add(const char *data, qsizetype size)
    {
        done_->fetch_add(size);
        while (size > 0) {
            if (index_ >= stream_.size()) {
                extra_ += size;
                return;
            }
            const qint64 take = std::min<qint64>(left_, size);
            hash_->add(data, size_t(take));
            data += take;
            size -= take;
            left_ -= take;
            if (left_ == 0) {
                finishMember();
                next();
            }
        }
    }

    // The members' sums by path, or an empty hash when the stream did not
    // hold what the listing said.
    QHash<QString, QString> sums() const
    {
        if (index_ < stream_.size() || extra_ > 0)
            return {};
        return sums_;
    }

private:
    void finishMember()
    {
        const QString &path = stream_.at(index_).first;
        const QString sum = hash_->finish();
        // With a name twice, the first is the one written.
        if (!sums_.contains(path))
            sums_.insert(path, sum);
        hash_.reset();
        ++index_;
    }
    // On to the next member; empty ones are done at once.
    void next()
    {
        while (index_ < stream_.size()) {
            hash_ = std::make_unique<download::StreamHash>(download::HashAlgorithm::Sha256);
            left_ = stream_.at(index_).second;
            if (left_ > 0)
                return;
            finishMember();
        }
    }

    const QList<QPair<QString, qint64>> &stream_;
    std::atomic<qint64> *done_;
    qsizetype index_ = 0;
    qint64 left_ = 0;
    qint64 extra_ = 0;
    std::unique_ptr<download::StreamHash> hash_;
    QHash<QString, QString> sums_;
};

Outcome hashImage(const Ledger::Plan &plan, const QString &sevenZip, std::atomic<qint64> *done,
                  const std::atomic<bool> *stop, QHash<QString, QString> *sums)
{
    const QString failed = QObject::tr("Reading the disk image %1 again").arg(plan.archive);
    QTemporaryDir folder;
    QStringList names;
    QSet<QString> seen;
    for (const auto &m : plan.stream) {
        if (!seen.contains(m.first)) {
            seen.insert(m.first);
            names << m.first;
        }
    }
    // Named in a list file, with wildcards off, as the unpack names them.
    QFile list(folder.filePath(QStringLiteral("members.txt")));
    const QByteArray text = unpack::manifestText(names);
    if (!folder.isValid() || !list.open(QIODevice::WriteOnly) || list.write(text) != text.size() ||
        !list.flush())
        return Outcome::failure(failed, list.errorString());
    list.close();
    ImageStream stream(plan.stream, done);
    RunOptions o;
    o.cancel = stop;
    o.onOutputData = [&](const char *data, qsizetype size) { stream.add(data, size); };
    const CommandResult r =
        runCommand(sevenZip,
                   {QStringLiteral("x"), QStringLiteral("-so"), QStringLiteral("-bd"),
                    QStringLiteral("-y"), QStringLiteral("-spd"), QStringLiteral("-ssc"),
                    QStringLiteral("-scsUTF-8"), QStringLiteral("-i@") + list.fileName(),
                    QStringLiteral("--"), QFileInfo(plan.archive).absoluteFilePath()},
                   o);
    if (r.cancelled)
        return Outcome::failure(failed, QObject::tr("The install was stopped."));
    if (!sevenZipSucceeded(r))
        return Outcome::failure(failed, QStringLiteral("7z %1").arg(r.describe()));
    *sums = stream.sums();
    if (sums->isEmpty() && !plan.stream.isEmpty())
        return Outcome::failure(
            failed, QObject::tr("7z gave back other files than the disk image listed."));
    return Outcome::success();
}

// Reads one file back from the stick, past the page cache, hashing it.
Outcome hashFile(const Ledger::Expected &e, QByteArray *buf, std::atomic<qint64> *done,
                 std::atomic<bool> *stop, const std::atomic<bool> *cancel, QString *sum,
                 bool *missing)
{
    *missing = false;
    const int fd = ::open(QFile::encodeName(e.path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            *missing = true;
            return Outcome::success();
        }
        return fileops::systemFailure(step(), errno);
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    download::StreamHash hash(download::HashAlgorithm::Sha256);
    for (;;) {
        if (cancel && cancel->load())
            *stop = true;
        if (stop->load()) {
            ::close(fd);
            return Outcome::failure(step(), QObject::tr("The install was stopped."));
        }
        const ssize_t n = ::read(fd, buf->data(), size_t(buf->size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return Outcome::failure(
                step(), QObject::tr("%1 could not be read back from the stick: %2. The stick may "
                                    "be faulty.")
                            .arg(e.shown, why));
        }
        if (n == 0)
            break;
        hash.add(buf->constData(), size_t(n));
        done->fetch_add(n);
    }
    // What was read needs no room in memory.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    *sum = hash.finish();
    return Outcome::success();
}

} // namespace

void Ledger::clear()
{
    QMutexLocker lock(&mutex_);
    entries_.clear();
    order_.clear();
    archive_.clear();
    members_.clear();
}

void Ledger::wrote(const QString &path, const QString &from, const QString &sha256)
{
    const QString p = QDir::cleanPath(path);
    QMutexLocker lock(&mutex_);
    if (!entries_.contains(p))
        order_ << p;
    entries_.insert(p, Entry{from.isEmpty() ? QString() : QDir::cleanPath(from), sha256, {}});
}

void Ledger::unpacked(const QString &archive, const unpack::ParsedListing &listing,
                      const QString &root, const QStringList &written)
{
    if (!fileops::watchingWrites())
        return; // no install to a stick runs
    const QString prefix = withSlash(root);
    QMutexLocker lock(&mutex_);
    archive_ = archive;
    members_.clear();
    for (const unpack::ArchiveMember &m : listing.members) {
        if (!m.folder)
            members_.append({m.path, m.size});
    }
    for (const QString &w : written) {
        const QString p = QDir::cleanPath(prefix + w);
        if (!entries_.contains(p))
            order_ << p;
        entries_.insert(p, Entry{{}, {}, w});
    }
}

Ledger::Plan Ledger::planBelow(const QString &root) const
{
    const QString prefix = withSlash(root);
    Plan plan;
    QMutexLocker lock(&mutex_);
    plan.archive = archive_;
    QSet<QString> members;
    for (const QString &p : order_) {
        if (!p.startsWith(prefix))
            continue;
        const Entry &e = entries_.value(p);
        Expected x{p, p.mid(prefix.size()), e.member, e.sha256};
        // A copy of a file the unpack wrote is to hold the image's member.
        if (x.member.isEmpty() && !e.from.isEmpty()) {
            const Entry source = entries_.value(e.from);
            if (!source.member.isEmpty())
                x = Expected{p, x.shown, source.member, {}};
        }
        if (!x.member.isEmpty())
            members.insert(x.member);
        plan.files << x;
    }
    for (const auto &m : members_) {
        if (members.contains(m.first))
            plan.stream << m;
    }
    return plan;
}

Result check(const Ledger::Plan &plan, const Setup &setup)
{
    Result result;
    if (plan.files.isEmpty())
        return result;
    std::atomic<qint64> done{0};
    std::atomic<int> checked{0};
    std::atomic<bool> stop{false};
    qint64 total = 0;
    for (const auto &m : plan.stream)
        total += m.second;
    for (const Ledger::Expected &e : plan.files)
        result.bytes += QFileInfo(e.path).size();
    total += result.bytes;

    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!setup.progress)
            return;
        const int i = std::min<int>(checked.load(), int(plan.files.size()) - 1);
        setup.progress(Progress{done.load(), total, checked.load(), int(plan.files.size()),
                                plan.files.at(i).shown});
    });
    tick.start();

    QList<QString> sums(plan.files.size());
    QStringList missing;
    QHash<QString, QString> memberSums;
    Outcome imageRead;
    Outcome stickRead;
    stickRead = fileops::offGuiThread([&] {
        const QList<int> devices = openDevices(setup.devices);
        flushStick(setup.root, devices);
        if (beforeCheck())
            beforeCheck()();
        dropCached(devices);
        for (const int fd : devices)
            ::close(fd);
        // The image streams on a thread of its own while the stick is read.
        std::thread image;
        std::atomic<bool> imageDone{plan.stream.isEmpty()};
        if (!plan.stream.isEmpty())
            image = std::thread([&] {
                imageRead = hashImage(plan, setup.sevenZip, &done, &stop, &memberSums);
                if (!imageRead)
                    stop = true;
                imageDone = true;
            });
        QByteArray buf(1 << 20, Qt::Uninitialized);
        Outcome read;
        for (qsizetype i = 0; i < plan.files.size() && read; ++i) {
            bool gone = false;
            read = hashFile(plan.files.at(i), &buf, &done, &stop, setup.cancel, &sums[i], &gone);
            if (gone)
                missing << plan.files.at(i).shown;
            checked = int(i + 1);
        }
        if (!read)
            stop = true;
        // A stop asked for meanwhile ends the image's run too.
        while (!imageDone.load()) {
            if (setup.cancel && setup.cancel->load())
                stop = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (image.joinable())
            image.join();
        return read;
    });
    tick.stop();

    if (!missing.isEmpty())
        CommandLog::instance().note(QStringLiteral("Gone from the stick before it was checked: %1")
                                        .arg(missing.join(QStringLiteral(", "))));
    if (setup.cancel && setup.cancel->load()) {
        result.outcome = Outcome::failure(step(), QObject::tr("The install was stopped."));
        return result;
    }
    if (!stickRead) {
        result.outcome = stickRead;
        return result;
    }
    // A file that was written and is gone fails the check whatever the
    // image's run gave: nothing is to be compared for it.
    if (!missing.isEmpty()) {
        result.damaged = true;
        result.outcome = Outcome::failure(step(), missingText(missing.first()));
        return result;
    }
    if (!imageRead) {
        result.outcome = imageRead;
        return result;
    }
    QStringList different;
    for (qsizetype i = 0; i < plan.files.size(); ++i) {
        const Ledger::Expected &e = plan.files.at(i);
        const QString meant = e.member.isEmpty() ? e.sha256 : memberSums.value(e.member);
        if (sums.at(i) != meant)
            different << e.shown;
        else
            ++result.files;
    }
    if (!different.isEmpty()) {
        CommandLog::instance().note(QStringLiteral("Read back different from what was written: %1")
                                        .arg(different.join(QStringLiteral(", "))));
        result.damaged = true;
        result.outcome = Outcome::failure(step(), differentText(different.first()));
    }
    return result;
}

void setBeforeCheck(std::function<void()> s)
{
    beforeCheck() = std::move(s);
}

QString differentText(const QString &shown)
{
    return QObject::tr("The stick gave back different data for %1 than was written. The stick "
                       "may be faulty, or smaller than it claims.")
        .arg(shown);
}

QString missingText(const QString &shown)
{
    return QObject::tr("%1 was written to the stick but is no longer on it. The stick may have "
                       "lost it, or another program removed it.")
        .arg(shown);
}

QString untrustedText()
{
    return QObject::tr("The stick itself changed data after it was written: do not trust it with "
                       "files. What else it holds, your own files too, may be damaged; copy them "
                       "off and check them.");
}

Recording::Recording(Ledger &ledger)
{
    ledger.clear();
    fileops::setWriteWatcher(
        [&ledger](const QString &path, const QString &from, const QString &sha256) {
            ledger.wrote(path, from, sha256);
        });
}

Recording::~Recording()
{
    fileops::setWriteWatcher({});
}

} // namespace stickcheck
