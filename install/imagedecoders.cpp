#include "install/imagedecoders.h"

#include "download/digest.h"
#include "system/sourcefile.h"

#include <QFile>
#include <QObject>

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace imagesource::decoders
{

namespace
{

// The file, read from its start; shared by every reader.
class FileInput
{
public:
    ~FileInput()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool open(const QString &path, QString *why)
    {
        fd_ = sourcefile::openForReading(path, why);
        if (fd_ < 0)
            return false;
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
        return true;
    }
    // Up to size bytes, fewer only at the end; -1 with *why on failure.
    qint64 read(char *buffer, qint64 size, QString *why, download::StreamHash *hash)
    {
        qint64 got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd_, buffer + got, size_t(size - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *why = QString::fromLocal8Bit(std::strerror(errno));
                return -1;
            }
            if (n == 0)
                break;
            got += n;
        }
        if (hash && got > 0)
            hash->add(buffer, size_t(got));
        return got;
    }

private:
    int fd_ = -1;
};

class RawReader : public Reader
{
public:
    FileInput input;
    qint64 read(char *buffer, qint64 size) override
    {
        const qint64 n = input.read(buffer, size, &error_, fileHash);
        if (n > 0)
            fileOffset_ += n;
        return n;
    }
};

// A decompressor fed from the file through an input buffer of its own.
class StreamReader : public Reader
{
public:
    FileInput input;

    qint64 read(char *buffer, qint64 size) override
    {
        if (failed_)
            return -1;
        qint64 out = 0;
        while (out < size && !ended_) {
            if (pending() == 0 && !eof_ && !refill())
                return fail(error_);
            const qint64 n = step(buffer + out, size - out);
            if (n < 0)
                return fail(error_);
            out += n;
            if (n == 0 && pending() == 0 && eof_ && !ended_)
                return fail(endedEarly());
        }
        return out;
    }

protected:
    static constexpr qint64 inputBlock = 1 << 20;
    std::vector<char> in_ = std::vector<char>(inputBlock);
    const char *next_ = nullptr; // unread input
    qint64 avail_ = 0;
    bool eof_ = false;
    bool ended_ = false; // the last stream has ended and no input follows

    qint64 pending() const { return avail_; }
    // Decodes what it can into out; the bytes made, or -1 with error_ set.
    // Sets ended_ at the end of the data. Consumes through next_ and avail_.
    virtual qint64 step(char *out, qint64 room) = 0;
    virtual QString endedEarly() const = 0;
    // After a stream ended: whether more input follows (another stream).
    bool moreInput()
    {
        if (avail_ == 0 && !eof_)
            refill();
        return avail_ > 0;
    }

private:
    bool failed_ = false;
    qint64 fail(const QString &why)
    {
        failed_ = true;
        error_ = why;
        return -1;
    }
    bool refill()
    {
        const qint64 n = input.read(in_.data(), inputBlock, &error_, fileHash);
        if (n < 0)
            return false;
        fileOffset_ += n;
        next_ = in_.data();
        avail_ = n;
        eof_ = n < inputBlock;
        return true;
    }
};

QString lzmaWords(lzma_ret r)
{
    switch (r) {
    case LZMA_MEM_ERROR:
        return QStringLiteral("Memory allocation failed");
    case LZMA_MEMLIMIT_ERROR:
        return QStringLiteral("Memory usage limit reached");
    case LZMA_FORMAT_ERROR:
        return QStringLiteral("File format not recognized");
    case LZMA_OPTIONS_ERROR:
        return QStringLiteral("Unsupported options");
    case LZMA_DATA_ERROR:
        return QStringLiteral("Compressed data is corrupt");
    case LZMA_BUF_ERROR:
        return QStringLiteral("Unexpected end of input");
    case LZMA_UNSUPPORTED_CHECK:
        return QStringLiteral("Unsupported type of integrity check");
    default:
        return QStringLiteral("Internal error (bug) %1").arg(int(r));
    }
}

class XzReader : public StreamReader
{
public:
    ~XzReader() override { lzma_end(&s_); }
    bool init(QString *why)
    {
        lzma_mt mt{};
        mt.flags = LZMA_CONCATENATED;
        mt.threads = std::max<uint32_t>(1, lzma_cputhreads());
        // Threads only while their buffers take at most a quarter of the
        // memory; one thread goes on whatever a block needs.
        mt.memlimit_threading = std::max<uint64_t>(lzma_physmem() / 4, 64 << 20);
        mt.memlimit_stop = UINT64_MAX;
        const lzma_ret r = lzma_stream_decoder_mt(&s_, &mt);
        if (r != LZMA_OK) {
            *why = lzmaWords(r);
            return false;
        }
        return true;
    }

protected:
    qint64 step(char *out, qint64 room) override
    {
        s_.next_in = reinterpret_cast<const uint8_t *>(next_);
        s_.avail_in = size_t(avail_);
        s_.next_out = reinterpret_cast<uint8_t *>(out);
        s_.avail_out = size_t(room);
        const lzma_ret r = lzma_code(&s_, eof_ ? LZMA_FINISH : LZMA_RUN);
        next_ = reinterpret_cast<const char *>(s_.next_in);
        avail_ = qint64(s_.avail_in);
        const qint64 made = room - qint64(s_.avail_out);
        if (r == LZMA_STREAM_END) {
            ended_ = true;
            return made;
        }
        if (r != LZMA_OK) {
            error_ = lzmaWords(r);
            return -1;
        }
        return made;
    }
    QString endedEarly() const override { return lzmaWords(LZMA_BUF_ERROR); }

private:
    lzma_stream s_ = LZMA_STREAM_INIT;
};

class GzipReader : public StreamReader
{
public:
    ~GzipReader() override { inflateEnd(&z_); }
    bool init(QString *why)
    {
        // 15 + 32: the largest window, with the gzip header looked for.
        if (inflateInit2(&z_, 15 + 32) != Z_OK) {
            *why = QString::fromLatin1(z_.msg ? z_.msg : "inflateInit2 failed");
            return false;
        }
        return true;
    }

protected:
    qint64 step(char *out, qint64 room) override
    {
        if (padding_) {
            const char *end = next_ + avail_;
            if (std::find_if(next_, end, [](char c) { return c != '\0'; }) != end) {
                error_ = QStringLiteral("data after the zero padding that follows the last member");
                return -1;
            }
            next_ = end;
            avail_ = 0;
            if (eof_)
                ended_ = true;
            return 0;
        }
        const uInt chunk = uInt(std::min<qint64>(room, 1 << 30));
        z_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(next_));
        z_.avail_in = uInt(avail_);
        z_.next_out = reinterpret_cast<Bytef *>(out);
        z_.avail_out = chunk;
        const int r = inflate(&z_, Z_NO_FLUSH);
        next_ = reinterpret_cast<const char *>(z_.next_in);
        avail_ = qint64(z_.avail_in);
        const qint64 made = qint64(chunk - z_.avail_out);
        if (r == Z_STREAM_END) {
            // Members one after another make one image, as gzip -d reads
            // them; zeros after a member (a tape's or a block device's
            // padding) end it.
            if (!moreInput())
                ended_ = true;
            else if (*next_ == '\0')
                padding_ = true;
            else
                inflateReset(&z_);
            return made;
        }
        if (r == Z_BUF_ERROR && made == 0)
            return 0;
        if (r != Z_OK) {
            error_ = QString::fromLatin1(z_.msg ? z_.msg : zError(r));
            return -1;
        }
        return made;
    }
    QString endedEarly() const override { return QStringLiteral("unexpected end of file"); }

private:
    z_stream z_{};
    bool padding_ = false; // only zeros may follow
};

class ZstdReader : public StreamReader
{
public:
    ~ZstdReader() override { ZSTD_freeDCtx(d_); }
    bool init(QString *why)
    {
        d_ = ZSTD_createDCtx();
        if (!d_) {
            *why = QStringLiteral("ZSTD_createDCtx failed");
            return false;
        }
        // Images made with --long use windows beyond the default limit.
        ZSTD_DCtx_setParameter(d_, ZSTD_d_windowLogMax, 31);
        return true;
    }

protected:
    qint64 step(char *out, qint64 room) override
    {
        ZSTD_inBuffer in{next_, size_t(avail_), 0};
        ZSTD_outBuffer o{out, size_t(room), 0};
        const size_t r = ZSTD_decompressStream(d_, &o, &in);
        next_ += in.pos;
        avail_ -= qint64(in.pos);
        if (ZSTD_isError(r)) {
            error_ = QString::fromLatin1(ZSTD_getErrorName(r));
            return -1;
        }
        frameOpen_ = r != 0;
        if (!frameOpen_ && !moreInput())
            ended_ = true;
        return qint64(o.pos);
    }
    QString endedEarly() const override
    {
        return QStringLiteral("Truncated input: the data ends inside a frame");
    }

private:
    ZSTD_DCtx *d_ = nullptr;
    bool frameOpen_ = true;
};

QString bzWords(int r)
{
    switch (r) {
    case BZ_DATA_ERROR:
        return QStringLiteral("data integrity (CRC) error in data");
    case BZ_DATA_ERROR_MAGIC:
        return QStringLiteral("bad magic number (file not created by bzip2)");
    case BZ_MEM_ERROR:
        return QStringLiteral("out of memory");
    case BZ_UNEXPECTED_EOF:
        return QStringLiteral("compressed file ends unexpectedly");
    default:
        return QStringLiteral("internal error %1").arg(r);
    }
}

class Bzip2Reader : public StreamReader
{
public:
    ~Bzip2Reader() override
    {
        if (live_)
            BZ2_bzDecompressEnd(&s_);
    }
    bool init(QString *why)
    {
        const int r = BZ2_bzDecompressInit(&s_, 0, 0);
        if (r != BZ_OK) {
            *why = bzWords(r);
            return false;
        }
        live_ = true;
        return true;
    }

protected:
    qint64 step(char *out, qint64 room) override
    {
        const unsigned chunk = unsigned(std::min<qint64>(room, 1 << 30));
        s_.next_in = const_cast<char *>(next_);
        s_.avail_in = unsigned(avail_);
        s_.next_out = out;
        s_.avail_out = chunk;
        const int r = BZ2_bzDecompress(&s_);
        next_ = s_.next_in;
        avail_ = qint64(s_.avail_in);
        const qint64 made = qint64(chunk - s_.avail_out);
        if (r == BZ_STREAM_END) {
            // Streams one after another (as parallel bzip2 writes them).
            BZ2_bzDecompressEnd(&s_);
            live_ = false;
            if (moreInput()) {
                s_ = bz_stream{};
                const int again = BZ2_bzDecompressInit(&s_, 0, 0);
                if (again != BZ_OK) {
                    error_ = bzWords(again);
                    return -1;
                }
                live_ = true;
            } else {
                ended_ = true;
            }
            return made;
        }
        if (r != BZ_OK) {
            error_ = bzWords(r);
            return -1;
        }
        return made;
    }
    QString endedEarly() const override { return bzWords(BZ_UNEXPECTED_EOF); }

private:
    bz_stream s_{};
    bool live_ = false;
};

template <typename R> std::unique_ptr<Reader> made(const QString &path, QString *why)
{
    auto r = std::make_unique<R>();
    if (!r->input.open(path, why) || !r->init(why))
        return nullptr;
    return r;
}

} // namespace

std::unique_ptr<Reader> make(const QString &path, Format format, QString *why)
{
    switch (format) {
    case Format::Xz:
        return made<XzReader>(path, why);
    case Format::Gzip:
        return made<GzipReader>(path, why);
    case Format::Zstd:
        return made<ZstdReader>(path, why);
    case Format::Bzip2:
        return made<Bzip2Reader>(path, why);
    case Format::Raw:
        break;
    }
    auto r = std::make_unique<RawReader>();
    if (!r->input.open(path, why))
        return nullptr;
    return r;
}

} // namespace imagesource::decoders
