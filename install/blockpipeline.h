#pragma once

#include "install/rawdisk.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Blocks of a stream passed through three stages: filled on a worker (read
// and decompressed, or read back from a disk), hashed with SHA-256 on a few
// workers at once, and handed in order to the caller (who writes or
// compares them). A writer takes each block as soon as it is filled, while
// the workers hash it beside the write; a comparer takes it once hashed. A
// buffer is filled again only once the caller is done with it and its hash
// is taken, so memory stays at a few blocks however long the stream is.
class BlockPipeline
{
public:
    // Fills up to size bytes at the stream's running position: the bytes,
    // fewer only at the end, 0 at the end, -1 on failure with *error set
    // (empty for a stop the caller asked for).
    using Fill = std::function<qint64(char *buffer, qint64 size, QString *error)>;
    // When next() hands a block over: once filled (its digest comes later,
    // from digests()), or once hashed too (with its digest).
    enum class Handover { Filled, Hashed };

    BlockPipeline(qint64 blockBytes, Fill fill, Handover handover = Handover::Hashed);
    ~BlockPipeline();
    BlockPipeline(const BlockPipeline &) = delete;
    BlockPipeline &operator=(const BlockPipeline &) = delete;

    bool allocated() const;
    void start();

    struct Block {
        const char *data = nullptr;
        qint64 length = 0;
        QByteArray digest; // SHA-256 of the block, raw; empty when handed over filled
    };
    // The next block in order; false at the end or when filling failed.
    bool next(Block *block);
    // The caller is done with the block next() gave last.
    void done();
    // The digests of every block the caller was done with, in order, once
    // all of them are hashed.
    std::vector<QByteArray> digests();
    // Ends the workers (also early); safe to call more than once.
    void stop();

    bool failed() const;
    QString error() const;

private:
    void fillLoop();
    void hashLoop();
    bool slotFree(qint64 n) const;
    bool hashed(qint64 n) const;

    Fill fill_;
    Handover handover_;
    std::vector<rawdisk::AlignedBuffer> buffers_;
    std::vector<qint64> lengths_;
    std::vector<std::array<unsigned char, 32>> sums_; // per block filled, in order
    std::vector<char> hashed_;                        // per block filled: its sum is in
    int hashers_ = 1;

    mutable std::mutex m_;
    // Woken: the filler by a slot coming free, the hashers by a block filled,
    // the caller by a block filled or hashed; all of them by the end.
    std::condition_variable fillCv_, hashCv_, useCv_;
    qint64 filled_ = 0, used_ = 0;
    qint64 nextToHash_ = 0; // the next block a hasher takes
    qint64 hashedUpTo_ = 0; // every block before it is hashed
    bool fillEnded_ = false, failed_ = false, aborted_ = false;
    QString error_;
    std::vector<std::thread> threads_;
};
