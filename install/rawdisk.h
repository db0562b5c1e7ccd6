#pragma once

#include <QString>

#include <cstdlib>
#include <memory>

// A whole disk opened for writing an image: exclusively (no mount, no other
// exclusive opener while it is held), with O_DIRECT where the device takes
// it. Reads and writes go whole or fail with the device's words.
namespace rawdisk
{

// A buffer aligned for O_DIRECT (large ones on huge pages where the kernel has them).
struct AlignedBuffer {
    explicit AlignedBuffer(qint64 bytes);
    char *data() const { return data_.get(); }
    qint64 size() const { return size_; }

private:
    struct Free {
        void operator()(char *p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> data_;
    qint64 size_ = 0;
};

// The alignment buffers, offsets and lengths keep for O_DIRECT.
constexpr qint64 alignment = 4096;

class Disk
{
public:
    Disk() = default;
    ~Disk();
    Disk(const Disk &) = delete;
    Disk &operator=(const Disk &) = delete;

    // Opens node read-only and unshared: it only keeps the device from
    // going while its mounts are undone. Empty, or why not.
    QString pin(const QString &node);
    // Opens node for reading and writing, exclusively. O_DIRECT is asked for
    // and dropped only where the device refuses it. Empty, or why not.
    QString openExclusive(const QString &node);
    // The pinned and the exclusive open are one device (same number and
    // sequence number).
    bool sameAsPinned() const;

    bool isOpen() const { return fd_ >= 0; }
    bool direct() const { return direct_; }
    qint64 bytes() const;
    // The kernel's sequence number of the disk; 0 where it has none.
    quint64 diskseq() const;
    quint64 pinnedDiskseq() const;
    int logicalBlock() const;

    // Writes or reads all of length bytes at offset; empty, or the device's
    // words. A length off the alignment goes without O_DIRECT.
    QString writeAt(const char *data, qint64 length, qint64 offset);
    QString readAt(char *data, qint64 length, qint64 offset);
    QString flush();
    // Has the kernel read the partition table anew: BLKRRPART, or for a
    // device that does not scan its partitions (a loop device) partx.
    QString rereadTable(const QString &partx);
    void close();

private:
    bool setDirect(bool on);
    int fd_ = -1;
    int pinFd_ = -1;
    bool direct_ = false;
    QString node_;
};

} // namespace rawdisk
