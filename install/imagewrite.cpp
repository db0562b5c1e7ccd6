#include "install/imagewrite.h"

#include "download/digest.h"
#include "install/imagesource.h"
#include "install/rawdisk.h"
#include "system/command.h"
#include "system/sticks.h"

#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include <zlib.h>

namespace imagewrite
{

namespace
{

// Blocks in flight: one being decoded, one hashed, one written, one spare.
constexpr int ringSize = 4;

// The image's blocks pass three stages in order: decoded (on a worker),
// hashed (on another) and written (on the caller's thread). A block's buffer
// is decoded into again only once it has been written.
class Pipeline
{
public:
    Pipeline(imagesource::Reader &reader, qint64 blockBytes, const std::atomic<bool> *cancel,
             Progress *progress)
        : reader_(reader), cancel_(cancel), progress_(progress)
    {
        for (int i = 0; i < ringSize; ++i)
            buffers_.emplace_back(blockBytes);
        lengths_.assign(ringSize, 0);
    }
    ~Pipeline() { stop(); }

    bool allocated() const
    {
        return std::all_of(buffers_.begin(), buffers_.end(),
                           [](const rawdisk::AlignedBuffer &b) { return b.data() != nullptr; });
    }

    void start()
    {
        decoder_ = std::thread([this] { decode(); });
        hasher_ = std::thread([this] { hash(); });
    }

    // The next hashed block, or null at the end (or when a stage failed).
    const char *next(qint64 *length)
    {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return hashed_ > written_ || hashEnded_ || aborted_; });
        if (hashed_ <= written_ || aborted_)
            return nullptr;
        const int slot = int(written_ % ringSize);
        *length = lengths_[size_t(slot)];
        return buffers_[size_t(slot)].data();
    }
    void done()
    {
        std::lock_guard lock(m_);
        ++written_;
        cv_.notify_all();
    }
    void stop()
    {
        {
            std::lock_guard lock(m_);
            aborted_ = true;
        }
        cv_.notify_all();
        if (decoder_.joinable())
            decoder_.join();
        if (hasher_.joinable())
            hasher_.join();
    }

    QString decodeError() const { return decodeError_; }
    qint64 decodedBytes() const { return decodedBytes_; }
    QByteArray sha256() { return sha_.finish().toLatin1(); }
    const std::vector<quint32> &blockSums() const { return sums_; }

private:
    void decode()
    {
        for (qint64 n = 0;; ++n) {
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [&] { return n - written_ < ringSize || aborted_; });
                if (aborted_)
                    return;
            }
            rawdisk::AlignedBuffer &b = buffers_[size_t(n % ringSize)];
            const qint64 got = (cancel_ && *cancel_) ? -2 : reader_.read(b.data(), b.size());
            progress_->fileDone = reader_.fileOffset();
            std::lock_guard lock(m_);
            if (got < 0) {
                decodeError_ = got == -2 ? QString() : reader_.error();
                decodeFailed_ = true;
            } else if (got > 0) {
                lengths_[size_t(n % ringSize)] = got;
                decodedBytes_ += got;
                ++decoded_;
            }
            if (got <= 0 || got < b.size()) {
                decodeEnded_ = true;
                cv_.notify_all();
                return;
            }
            cv_.notify_all();
        }
    }

    void hash()
    {
        for (qint64 n = 0;; ++n) {
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [&] { return decoded_ > n || decodeEnded_ || aborted_; });
                if (aborted_)
                    return;
                if (decoded_ <= n) {
                    hashEnded_ = true;
                    cv_.notify_all();
                    return;
                }
            }
            const int slot = int(n % ringSize);
            const char *data = buffers_[size_t(slot)].data();
            const qint64 len = lengths_[size_t(slot)];
            sha_.add(data, size_t(len));
            sums_.push_back(
                quint32(crc32_z(0, reinterpret_cast<const Bytef *>(data), size_t(len))));
            std::lock_guard lock(m_);
            ++hashed_;
            cv_.notify_all();
        }
    }

    imagesource::Reader &reader_;
    const std::atomic<bool> *cancel_;
    Progress *progress_;
    std::vector<rawdisk::AlignedBuffer> buffers_;
    std::vector<qint64> lengths_;
    download::StreamHash sha_{download::HashAlgorithm::Sha256};
    std::vector<quint32> sums_; // each block's CRC-32, to find where a check differs

    std::mutex m_;
    std::condition_variable cv_;
    qint64 decoded_ = 0, hashed_ = 0, written_ = 0;
    bool decodeEnded_ = false, decodeFailed_ = false, hashEnded_ = false, aborted_ = false;
    qint64 decodedBytes_ = 0;
    QString decodeError_;
    std::thread decoder_, hasher_;

public:
    bool decodeFailed()
    {
        std::lock_guard lock(m_);
        return decodeFailed_;
    }
};

bool cancelled(const Options &o)
{
    return o.cancel && o.cancel->load();
}

// The exact offset where the disk's block at offset first differs from the
// image, found by reading the image again up to it.
qint64 firstDifferenceIn(const QString &image, const char *diskBlock, qint64 length, qint64 offset)
{
    QString why;
    std::unique_ptr<imagesource::Reader> r = imagesource::open(image, &why);
    if (!r)
        return offset;
    rawdisk::AlignedBuffer b(length);
    for (qint64 at = 0; at <= offset; at += length) {
        const qint64 n = r->read(b.data(), length);
        if (n <= 0)
            return offset;
        if (at < offset)
            continue;
        for (qint64 i = 0; i < n; ++i) {
            if (b.data()[i] != diskBlock[i])
                return offset + i;
        }
    }
    return offset;
}

} // namespace

QStringList unmountOrder(QStringList mountPoints)
{
    std::stable_sort(mountPoints.begin(), mountPoints.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return mountPoints;
}

Result write(const QString &image, const Target &target, const Tools &tools, const Options &options,
             Progress *progress)
{
    Result r;
    const QString disk = target.disk;
    const auto fail = [&](const QString &step, const QString &why) {
        r.outcome = Outcome::failure(step, why);
        return r;
    };
    const QString readStep = QObject::tr("Reading the image %1").arg(image);
    QString why;
    std::unique_ptr<imagesource::Reader> reader = imagesource::open(image, &why);
    if (!reader)
        return fail(readStep, why);
    const imagesource::Facts facts = imagesource::probe(image);
    progress->total = facts.imageBytes;
    progress->fileTotal = facts.fileBytes;
    download::StreamHash fileHash(download::HashAlgorithm::Sha256);
    if (options.hashFile && facts.format != imagesource::Format::Raw)
        reader->fileHash = &fileHash;

    // The device is held from here on, so that the node cannot come to
    // name another disk while the mounts go.
    const QString openStep = QObject::tr("Opening %1").arg(disk);
    rawdisk::Disk dev;
    if (QString e = dev.pin(disk); !e.isEmpty())
        return fail(openStep, e);
    if (target.diskseq != 0 && dev.pinnedDiskseq() != target.diskseq)
        return fail(openStep, QObject::tr("%1 is no longer the disk that was shown: it was "
                                          "replaced. Nothing was written.")
                                  .arg(disk));
    if (dev.bytes() != target.bytes)
        return fail(openStep,
                    QObject::tr("%1 now holds %2, not the %3 that was shown. Nothing "
                                "was written.")
                        .arg(disk, sticks::sizeText(dev.bytes()), sticks::sizeText(target.bytes)));

    for (const QString &mp : unmountOrder(target.mountPoints)) {
        RunOptions opts;
        opts.timeoutMs = 2 * 60 * 1000;
        const CommandResult u = runCommand(tools.umount, {mp}, opts);
        if (!u.succeeded())
            return fail(QObject::tr("Unmounting %1").arg(mp),
                        QStringLiteral("umount %1\n").arg(u.describe()) +
                            QObject::tr("Nothing was written to %1.").arg(disk));
    }
    if (QString e = dev.openExclusive(disk); !e.isEmpty())
        return fail(openStep,
                    e + QLatin1Char('\n') + QObject::tr("Nothing was written to %1.").arg(disk));
    if (!dev.sameAsPinned())
        return fail(openStep, QObject::tr("%1 changed while its partitions were unmounted. "
                                          "Nothing was written.")
                                  .arg(disk));
    const qint64 diskBytes = dev.bytes();

    // Writing.
    const qint64 block = std::max<qint64>(
        rawdisk::alignment, options.blockBytes / rawdisk::alignment * rawdisk::alignment);
    Pipeline pipe(*reader, block, options.cancel, progress);
    if (!pipe.allocated())
        return fail(openStep, QObject::tr("Not enough memory for the write buffers."));
    pipe.start();
    const QString writeStep = QObject::tr("Writing the image to %1").arg(disk);
    qint64 offset = 0;
    qint64 length = 0;
    while (const char *data = pipe.next(&length)) {
        if (cancelled(options))
            break;
        if (offset + length > diskBytes) {
            pipe.stop();
            r.written = offset;
            return fail(writeStep,
                        QObject::tr("The image is larger than %1 (%2): it goes on past the "
                                    "disk's end. %1 now holds only the first %3 of it.")
                            .arg(disk, sticks::sizeText(diskBytes), sticks::sizeText(offset)));
        }
        r.touched = true;
        if (QString e = dev.writeAt(data, length, offset); !e.isEmpty()) {
            pipe.stop();
            r.written = offset;
            return fail(
                writeStep,
                QObject::tr("Writing at byte %1 of %2 failed: %3").arg(offset).arg(disk, e));
        }
        offset += length;
        progress->done = offset;
        pipe.done();
    }
    r.written = offset;
    const bool decodeFailed = pipe.decodeFailed();
    pipe.stop();
    if (cancelled(options)) {
        r.stopped = true;
        dev.flush();
        return fail(writeStep, QObject::tr("The write was stopped after %1 of the image.")
                                   .arg(sticks::sizeText(offset)));
    }
    if (decodeFailed) {
        dev.flush();
        return fail(readStep,
                    QObject::tr("%1 (%2 data): %3, at byte %4 of the image (byte %5 of the file).")
                        .arg(QFileInfo(image).fileName(), imagesource::formatName(facts.format),
                             pipe.decodeError())
                        .arg(offset)
                        .arg(reader->fileOffset()));
    }
    if (offset == 0)
        return fail(readStep, QObject::tr("The image is empty."));
    r.imageBytes = offset;
    r.sha256 = pipe.sha256();
    if (reader->fileHash)
        r.fileSha256 = fileHash.finish().toLatin1();
    else if (options.hashFile)
        r.fileSha256 = r.sha256;
    progress->phase = Progress::Finishing;
    if (QString e = dev.flush(); !e.isEmpty())
        return fail(QObject::tr("Flushing the writes to %1").arg(disk), e);

    if (options.beforeCheck)
        options.beforeCheck();

    // Checking: the written range read back past every cache.
    progress->phase = Progress::Checking;
    progress->done = 0;
    progress->total = offset;
    const QString checkStep = QObject::tr("Reading %1 back").arg(disk);
    rawdisk::AlignedBuffer b(block);
    download::StreamHash sha(download::HashAlgorithm::Sha256);
    const std::vector<quint32> &sums = pipe.blockSums();
    for (qint64 at = 0, i = 0; at < offset; at += block, ++i) {
        if (cancelled(options)) {
            r.stopped = true;
            return fail(checkStep, QObject::tr("The check was stopped; the image was written "
                                               "whole but not read back."));
        }
        const qint64 n = std::min(block, offset - at);
        if (QString e = dev.readAt(b.data(), n, at); !e.isEmpty())
            return fail(checkStep, QObject::tr("Reading at byte %1 failed: %2").arg(at).arg(e));
        sha.add(b.data(), size_t(n));
        const quint32 crc =
            quint32(crc32_z(0, reinterpret_cast<const Bytef *>(b.data()), size_t(n)));
        if (size_t(i) < sums.size() && crc != sums[size_t(i)]) {
            r.firstDifference = firstDifferenceIn(image, b.data(), n, at);
            break;
        }
        progress->done = at + n;
    }
    if (r.firstDifference < 0) {
        r.checked = sha.finish().toLatin1() == r.sha256;
        if (!r.checked)
            r.firstDifference = 0;
    }

    progress->phase = Progress::Finishing;
    if (QString e = dev.rereadTable(tools.partx); !e.isEmpty())
        r.note = QObject::tr("The system has not read the new partition table of %1 (%2): "
                             "unplug the stick and plug it in again before using it here.")
                     .arg(disk, e);
    dev.close();
    return r;
}

} // namespace imagewrite
