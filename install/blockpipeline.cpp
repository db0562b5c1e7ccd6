#include "install/blockpipeline.h"

#include <openssl/evp.h>

#include <algorithm>

namespace
{
// Blocks in flight: being filled, being hashed (one per hasher), handed
// over, and a spare that keeps the disk busy while a stage is slow.
constexpr int hashThreads = 3;
constexpr int ringSize = hashThreads + 3;
} // namespace

BlockPipeline::BlockPipeline(qint64 blockBytes, Fill fill) : fill_(std::move(fill))
{
    for (int i = 0; i < ringSize; ++i)
        buffers_.emplace_back(blockBytes);
    lengths_.assign(ringSize, 0);
    hashedBlock_.assign(ringSize, -1);
    digests_.assign(ringSize, {});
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
        threads_.emplace_back([this, k] { hashLoop(k, hashers_); });
}

void BlockPipeline::fillLoop()
{
    for (qint64 n = 0;; ++n) {
        {
            std::unique_lock lock(m_);
            cv_.wait(lock, [&] { return n - used_ < ringSize || aborted_; });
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
            ++filled_;
        }
        if (got <= 0 || got < b.size())
            fillEnded_ = true;
        cv_.notify_all();
        if (fillEnded_)
            return;
    }
}

void BlockPipeline::hashLoop(int first, int step)
{
    for (qint64 n = first;; n += step) {
        const size_t slot = size_t(n % ringSize);
        {
            std::unique_lock lock(m_);
            cv_.wait(lock, [&] { return filled_ > n || fillEnded_ || aborted_; });
            if (aborted_ || filled_ <= n)
                return;
        }
        QByteArray digest(32, '\0');
        unsigned int size = 0;
        EVP_Digest(buffers_[slot].data(), size_t(lengths_[slot]),
                   reinterpret_cast<unsigned char *>(digest.data()), &size, EVP_sha256(), nullptr);
        std::lock_guard lock(m_);
        digests_[slot] = digest;
        hashedBlock_[slot] = n;
        cv_.notify_all();
    }
}

bool BlockPipeline::next(Block *block)
{
    std::unique_lock lock(m_);
    const qint64 n = used_;
    const size_t slot = size_t(n % ringSize);
    cv_.wait(lock,
             [&] { return hashedBlock_[slot] == n || aborted_ || (fillEnded_ && filled_ <= n); });
    if (hashedBlock_[slot] != n || aborted_)
        return false;
    block->data = buffers_[slot].data();
    block->length = lengths_[slot];
    block->digest = digests_[slot];
    return true;
}

void BlockPipeline::done()
{
    std::lock_guard lock(m_);
    ++used_;
    cv_.notify_all();
}

void BlockPipeline::stop()
{
    {
        std::lock_guard lock(m_);
        aborted_ = true;
    }
    cv_.notify_all();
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
