#include "install/imagewrite.h"

#include "download/digest.h"
#include "install/blockpipeline.h"
#include "install/imagesource.h"
#include "install/rawdisk.h"
#include "system/command.h"
#include "system/diskuse.h"
#include "system/sticks.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <memory>
#include <vector>

namespace imagewrite
{

namespace
{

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
    if (options.hashFile)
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

    // A stop asked for before the first block leaves the stick as it was,
    // its file systems mounted.
    const auto stoppedBefore = [&] {
        r.stopped = true;
        return fail(openStep, QObject::tr("The write was stopped before it began. Nothing was "
                                          "written: %1 is as it was.")
                                  .arg(disk));
    };
    if (cancelled(options))
        return stoppedBefore();
    for (const QString &mp : unmountOrder(target.mountPoints)) {
        RunOptions opts;
        opts.timeoutMs = 2 * 60 * 1000;
        const CommandResult u = runCommand(tools.umount, {mp}, opts);
        if (!u.succeeded())
            return fail(QObject::tr("Unmounting %1").arg(mp),
                        QStringLiteral("umount %1\n").arg(u.describe()) +
                            QObject::tr("Nothing was written to %1.").arg(disk));
    }
    if (cancelled(options)) {
        r.stopped = true;
        return fail(openStep, QObject::tr("The write was stopped before it began. Nothing was "
                                          "written to %1; its file systems were unmounted.")
                                  .arg(disk));
    }
    if (QString e = dev.openExclusive(disk); !e.isEmpty())
        return fail(openStep,
                    e + QLatin1Char('\n') + QObject::tr("Nothing was written to %1.").arg(disk));
    if (!dev.sameAsPinned())
        return fail(openStep, QObject::tr("%1 changed while its partitions were unmounted. "
                                          "Nothing was written.")
                                  .arg(disk));
    // The exclusive open keeps out mounts and other exclusive holders, not a
    // program that opened the disk plainly (a virtual machine using it).
    if (const QList<diskuse::Use> open =
            diskuse::openElsewhere(diskuse::nodesOfDisk(disk), diskuse::snapshot());
        !open.isEmpty())
        return fail(openStep, QObject::tr("%1 is in use:\n%2\nNothing was written.")
                                  .arg(disk, diskuse::describe(open)));
    const qint64 diskBytes = dev.bytes();

    // Writing.
    const qint64 block = std::max<qint64>(
        rawdisk::alignment, options.blockBytes / rawdisk::alignment * rawdisk::alignment);
    bool stoppedByUser = false;
    auto pipe = std::make_unique<BlockPipeline>(
        block,
        [&](char *buffer, qint64 size, QString *error) -> qint64 {
            if (cancelled(options)) {
                stoppedByUser = true;
                return -1;
            }
            const qint64 n = reader->read(buffer, size);
            progress->fileDone = reader->fileOffset();
            if (n < 0)
                *error = reader->error();
            return n;
        },
        BlockPipeline::Handover::Filled);
    if (!pipe->allocated())
        return fail(openStep, QObject::tr("Not enough memory for the write buffers."));
    pipe->start();
    const QString writeStep = QObject::tr("Writing the image to %1").arg(disk);
    // Each block goes to the disk as soon as it is read; the pipeline's
    // workers hash it meanwhile. The image's SHA-256 is that of the blocks'
    // SHA-256 sums in order.
    qint64 offset = 0;
    BlockPipeline::Block b;
    while (pipe->next(&b)) {
        if (cancelled(options))
            break;
        if (offset + b.length > diskBytes) {
            pipe->stop();
            r.written = offset;
            return fail(writeStep,
                        QObject::tr("The image is larger than %1 (%2): it goes on past the "
                                    "disk's end. %1 now holds only the first %3 of it.")
                            .arg(disk, sticks::sizeText(diskBytes), sticks::sizeText(offset)));
        }
        r.touched = true;
        if (QString e = dev.writeAt(b.data, b.length, offset); !e.isEmpty()) {
            pipe->stop();
            r.written = offset;
            return fail(
                writeStep,
                QObject::tr("Writing at byte %1 of %2 failed: %3").arg(offset).arg(disk, e));
        }
        offset += b.length;
        progress->done = offset;
        pipe->done();
    }
    r.written = offset;
    const std::vector<QByteArray> digests = pipe->digests();
    pipe->stop();
    const bool fillFailed = pipe->failed();
    const QString fillError = pipe->error();
    pipe.reset(); // its buffers go before the check takes its own
    if (cancelled(options) || stoppedByUser) {
        r.stopped = true;
        dev.flush();
        return fail(writeStep, QObject::tr("The write was stopped after %1 of the image.")
                                   .arg(sticks::sizeText(offset)));
    }
    if (fillFailed) {
        dev.flush();
        return fail(
            readStep,
            QObject::tr("%1 (%2 data): %3, at byte %4 of the image (byte %5 of the file).")
                .arg(QFileInfo(image).fileName(), imagesource::formatName(facts.format), fillError)
                .arg(offset)
                .arg(reader->fileOffset()));
    }
    if (offset == 0)
        return fail(readStep, QObject::tr("The image is empty."));
    r.imageBytes = offset;
    const auto listHash = [](const std::vector<QByteArray> &sums) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const QByteArray &s : sums)
            h.addData(s);
        return h.result().toHex();
    };
    r.sha256 = listHash(digests);
    if (reader->fileHash)
        r.fileSha256 = fileHash.finish().toLatin1();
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
    qint64 at = 0;
    bool checkStopped = false;
    BlockPipeline back(block, [&](char *buffer, qint64 size, QString *error) -> qint64 {
        if (cancelled(options)) {
            checkStopped = true;
            return -1;
        }
        const qint64 n = std::min(size, offset - at);
        if (n <= 0)
            return 0;
        if (QString e = dev.readAt(buffer, n, at); !e.isEmpty()) {
            *error = QObject::tr("Reading at byte %1 failed: %2").arg(at).arg(e);
            return -1;
        }
        at += n;
        return n;
    });
    if (!back.allocated())
        return fail(checkStep, QObject::tr("Not enough memory for the read buffers."));
    back.start();
    std::vector<QByteArray> read;
    qint64 checkedTo = 0;
    while (back.next(&b)) {
        if (size_t(read.size()) >= digests.size() || b.digest != digests[read.size()]) {
            r.firstDifference = checkedTo;
            // The exact byte, from the block at hand and the image read again.
            r.firstDifference = firstDifferenceIn(image, b.data, b.length, checkedTo);
            break;
        }
        read.push_back(b.digest);
        checkedTo += b.length;
        progress->done = checkedTo;
        back.done();
    }
    back.stop();
    if (checkStopped) {
        r.stopped = true;
        return fail(checkStep, QObject::tr("The check was stopped; the image was written "
                                           "whole but not read back."));
    }
    if (back.failed())
        return fail(checkStep, back.error());
    if (r.firstDifference < 0)
        r.checked = listHash(read) == r.sha256;

    progress->phase = Progress::Finishing;
    if (QString e = dev.rereadTable(tools.partx); !e.isEmpty())
        r.note = QObject::tr("The system has not read the new partition table of %1 (%2): "
                             "unplug the stick and plug it in again before using it here.")
                     .arg(disk, e);
    dev.close();
    return r;
}

} // namespace imagewrite
