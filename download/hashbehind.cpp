#include "download/hashbehind.h"

#include <QByteArray>
#include <cerrno>
#include <unistd.h>

namespace download
{

namespace
{
// Large enough that a read costs little per byte, small enough to stay in
// the processor's caches while it is hashed.
constexpr qint64 chunkBytes = 1 << 20;
} // namespace

HashBehind::HashBehind(HashAlgorithm algorithm, int fd) : hash_(algorithm), fd_(fd)
{
    thread_ = std::thread([this] { run(); });
}

HashBehind::~HashBehind()
{
    if (thread_.joinable())
        finish();
}

void HashBehind::grewTo(qint64 length)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The writer calls this for every block libcurl hands over; waking
        // the hasher for less than a chunk would cost more than it saves.
        length_ = length;
        if (length - woken_ < chunkBytes)
            return;
        woken_ = length;
    }
    grown_.notify_one();
}

void HashBehind::run()
{
    QByteArray buffer(int(chunkBytes), Qt::Uninitialized);
    qint64 hashed = 0;
    for (;;) {
        qint64 target = 0;
        bool ended = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            grown_.wait(lock, [&] { return ended_ || length_ - hashed >= chunkBytes; });
            target = length_;
            ended = ended_;
        }
        while (hashed < target) {
            const qint64 want = std::min(chunkBytes, target - hashed);
            const ssize_t n = ::pread(fd_, buffer.data(), size_t(want), off_t(hashed));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                readFailed_ = true;
                return;
            }
            hash_.add(buffer.constData(), size_t(n));
            hashed += n;
        }
        if (ended)
            return;
    }
}

QString HashBehind::finish()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
    }
    grown_.notify_one();
    if (thread_.joinable())
        thread_.join();
    const QString sum = hash_.finish();
    return readFailed_ ? QString() : sum;
}

} // namespace download
