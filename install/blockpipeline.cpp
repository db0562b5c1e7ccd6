#include "install/blockpipeline.h"

#include "download/evpcalls.h"

#include <QObject>

#include <algorithm>

namespace
{
// Blocks in flight: one being filled, one with the caller, one per hasher
// (a written block is hashed while it is written), and spares that keep the
// disk busy while a stage is slow for a moment. With 4 MiB blocks that is
// 32 MiB at most.
constexpr int hashThreads = 4;
constexpr int ringSize = hashThreads + 4;
} // namespace

BlockPipeline::BlockPipeline(qint64 blockBytes, Fill fill, Handover handover)
    : fill_(std::move(fill)), handover_(handover)
{
    for (int i = 0; i < ringSize; ++i)
        buffers_.emplace_back(blockBytes);
    lengths_.assign(ringSize, 0);
    hashers_ = int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, hashThreads));
}

BlockPipeline::~BlockPipeline()
{
    stop();
}

bool BlockPipeline::allocated() const
{
    return std::all_of(buffers_.begin(), buffers_.end(),
                       [](const rawdisk::AlignedBuffer &b) { return b.data() != nullptr; });
}

void BlockPipeline::start()
{
    threads_.emplace_back([this] { fillLoop(); });
    for (int k = 0; k < hashers_; ++k)
        threads_.emplace_back([this] { hashLoop(); });
}

// Block n may go into its slot once the block before it there is both done
// with and hashed.
bool BlockPipeline::slotFree(qint64 n) const
{
    const qint64 before = n - ringSize;
    return before < 0 || (before < used_ && hashed(before));
}

bool BlockPipeline::hashed(qint64 n) const
{
    return n < hashedUpTo_ || (n < filled_ && hashed_[size_t(n)]);
}

void BlockPipeline::fillLoop()
{
    for (qint64 n = 0;; ++n) {
        {
            std::unique_lock lock(m_);
            fillCv_.wait(lock, [&] { return slotFree(n) || aborted_; });
            if (aborted_)
                return;
        }
        const size_t slot = size_t(n % ringSize);
        rawdisk::AlignedBuffer &b = buffers_[slot];
        QString why;
        const qint64 got = fill_(b.data(), b.size(), &why);
        std::lock_guard lock(m_);
        if (got < 0) {
            failed_ = true;
            error_ = why;
        } else if (got > 0) {
            lengths_[slot] = got;
            sums_.emplace_back();
            hashed_.push_back(0);
            ++filled_;
        }
        if (got <= 0 || got < b.size())
            fillEnded_ = true;
        if (fillEnded_) {
            hashCv_.notify_all();
            useCv_.notify_all();
            return;
        }
        hashCv_.notify_one();
        useCv_.notify_all();
    }
}

void BlockPipeline::hashLoop()
{
    for (;;) {
        qint64 n = 0;
        {
            std::unique_lock lock(m_);
            hashCv_.wait(lock, [&] { return nextToHash_ < filled_ || fillEnded_ || aborted_; });
            if (aborted_ || nextToHash_ >= filled_)
                return;
            n = nextToHash_++;
        }
        const size_t slot = size_t(n % ringSize);
        std::array<unsigned char, 32> sum{};
        unsigned int size = 0;
        const bool summed = evpcalls::sha256Of(buffers_[slot].data(), size_t(lengths_[slot]),
                                               sum.data(), &size) == 1;
        std::lock_guard lock(m_);
        if (!summed) {
            // A block without its sum must not pass for one that matches.
            failed_ = aborted_ = true;
            error_ = QObject::tr("The SHA-256 sum of a block could not be taken: libcrypto "
                                 "(package libssl3) is missing or broken.");
            fillCv_.notify_all();
            hashCv_.notify_all();
            useCv_.notify_all();
            return;
        }
        sums_[size_t(n)] = sum;
        hashed_[size_t(n)] = 1;
        while (hashedUpTo_ < filled_ && hashed_[size_t(hashedUpTo_)])
            ++hashedUpTo_;
        fillCv_.notify_all();
        useCv_.notify_all();
    }
}

bool BlockPipeline::next(Block *block)
{
    std::unique_lock lock(m_);
    const qint64 n = used_;
    const bool whenFilled = handover_ == Handover::Filled;
    useCv_.wait(lock, [&] {
        return (whenFilled ? n < filled_ : hashed(n)) || aborted_ || (fillEnded_ && filled_ <= n);
    });
    if (aborted_ || n >= filled_ || (!whenFilled && !hashed(n)))
        return false;
    const size_t slot = size_t(n % ringSize);
    block->data = buffers_[slot].data();
    block->length = lengths_[slot];
    block->digest.clear();
    if (!whenFilled)
        block->digest = QByteArray(reinterpret_cast<const char *>(sums_[size_t(n)].data()), 32);
    return true;
}

void BlockPipeline::done()
{
    std::lock_guard lock(m_);
    ++used_;
    fillCv_.notify_all();
}

std::vector<QByteArray> BlockPipeline::digests()
{
    std::unique_lock lock(m_);
    useCv_.wait(lock, [&] { return hashedUpTo_ >= used_ || aborted_; });
    std::vector<QByteArray> out;
    if (hashedUpTo_ < used_)
        return out;
    out.reserve(size_t(used_));
    for (qint64 n = 0; n < used_; ++n)
        out.emplace_back(reinterpret_cast<const char *>(sums_[size_t(n)].data()), 32);
    return out;
}

void BlockPipeline::stop()
{
    {
        std::lock_guard lock(m_);
        aborted_ = true;
    }
    fillCv_.notify_all();
    hashCv_.notify_all();
    useCv_.notify_all();
    for (std::thread &t : threads_)
        t.join();
    threads_.clear();
}

bool BlockPipeline::failed() const
{
    std::lock_guard lock(m_);
    return failed_;
}

QString BlockPipeline::error() const
{
    std::lock_guard lock(m_);
    return error_;
}
