#pragma once

// The sum of a file taken on a thread of its own while the file is still
// being written: the writer only says how far the file has come, and the
// hasher reads the new bytes back from the page cache behind it. So a
// transfer's thread never waits for the hash, and memory stays one buffer.

#include "download/digest.h"

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace download
{

class HashBehind
{
public:
    // fd: the file being written, opened for reading too; it must stay open
    // until finish() returns.
    HashBehind(HashAlgorithm algorithm, int fd);
    ~HashBehind();
    HashBehind(const HashBehind &) = delete;
    HashBehind &operator=(const HashBehind &) = delete;

    // The file now holds `length` bytes from its start.
    void grewTo(qint64 length);
    // Hashes what is left and returns the sum; empty when the file could
    // not be read back.
    QString finish();

private:
    void run();

    StreamHash hash_;
    const int fd_;
    std::mutex mutex_;
    std::condition_variable grown_;
    qint64 length_ = 0;
    qint64 woken_ = 0; // length_ when the hasher was last woken
    bool ended_ = false;
    bool readFailed_ = false;
    std::thread thread_;
};

} // namespace download
