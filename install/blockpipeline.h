#pragma once

#include "install/rawdisk.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Blocks of a stream passed through three stages: filled on a worker (read
// and decompressed, or read back from a disk), hashed with SHA-256 on a few
// workers at once, then handed in order to the caller (who writes or
// compares them). A buffer is filled again only once the caller is done with
// it, so memory stays at a few blocks however long the stream is.
class BlockPipeline
{
public:
    // Fills up to size bytes at the stream's running position: the bytes,
    // fewer only at the end, 0 at the end, -1 on failure with *error set
    // (empty for a stop the caller asked for).
    using Fill = std::function<qint64(char *buffer, qint64 size, QString *error)>;

    BlockPipeline(qint64 blockBytes, Fill fill);
    ~BlockPipeline();
    BlockPipeline(const BlockPipeline &) = delete;
    BlockPipeline &operator=(const BlockPipeline &) = delete;

    bool allocated() const;
    void start();

    struct Block {
        const char *data = nullptr;
        qint64 length = 0;
        QByteArray digest; // SHA-256 of the block, raw
    };
    // The next block in order; false at the end or when filling failed.
    bool next(Block *block);
    // The caller is done with the block next() gave last.
    void done();
    // Ends the workers (also early); safe to call more than once.
    void stop();

    bool failed() const;
    QString error() const;

private:
    void fillLoop();
    void hashLoop(int first, int step);

    Fill fill_;
    std::vector<rawdisk::AlignedBuffer> buffers_;
    std::vector<qint64> lengths_;
    std::vector<qint64> hashedBlock_; // per slot: the block whose digest is in digests_
    std::vector<QByteArray> digests_;
    int hashers_ = 1;

    mutable std::mutex m_;
    std::condition_variable cv_;
    qint64 filled_ = 0, used_ = 0;
    bool fillEnded_ = false, failed_ = false, aborted_ = false;
    QString error_;
    std::vector<std::thread> threads_;
};
