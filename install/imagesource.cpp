#include "install/imagesource.h"

#include "install/imagedecoders.h"
#include "system/sourcefile.h"
#include "system/sticks.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

#include <lzma.h>
#include <unistd.h>
#define ZSTD_STATIC_LINKING_ONLY // the frame header and block layout
#include <zstd.h>

namespace imagesource
{

Format formatOf(const QByteArray &head)
{
    if (head.startsWith(QByteArray("\xfd"
                                   "7zXZ\0",
                                   6)))
        return Format::Xz;
    if (head.startsWith("\x1f\x8b"))
        return Format::Gzip;
    if (head.startsWith("\x28\xb5\x2f\xfd"))
        return Format::Zstd;
    if (head.startsWith("BZh") && head.size() >= 4 && head.at(3) >= '1' && head.at(3) <= '9')
        return Format::Bzip2;
    return Format::Raw;
}

QString formatName(Format format)
{
    switch (format) {
    case Format::Xz:
        return QStringLiteral("xz");
    case Format::Gzip:
        return QStringLiteral("gzip");
    case Format::Zstd:
        return QStringLiteral("zstd");
    case Format::Bzip2:
        return QStringLiteral("bzip2");
    case Format::Raw:
        break;
    }
    return QObject::tr("uncompressed");
}

QStringList nameFilters()
{
    QStringList patterns;
    for (const char *base : {"iso", "img", "raw"}) {
        for (const char *packed : {"", ".xz", ".gz", ".zst", ".bz2"})
            patterns << QStringLiteral("*.%1%2").arg(QLatin1String(base), QLatin1String(packed));
    }
    return {QObject::tr("Disk images (%1)").arg(patterns.join(u' ')), QObject::tr("All files (*)")};
}

std::unique_ptr<Reader> open(const QString &path, QString *why)
{
    const int fd = sourcefile::openForReading(path, why);
    if (fd < 0)
        return nullptr;
    QByteArray head(6, '\0');
    const ssize_t n = ::pread(fd, head.data(), size_t(head.size()), 0);
    ::close(fd);
    head.truncate(n > 0 ? int(n) : 0);
    return decoders::make(path, formatOf(head), why);
}

namespace
{

// The decompressed size an xz file records in its index: the last stream's
// footer gives the index's size, the index the blocks' sizes. Only a file
// that is that one stream counts; concatenated streams give -1.
qint64 xzImageBytes(QFile &file)
{
    const qint64 size = file.size();
    if (size < 2 * LZMA_STREAM_HEADER_SIZE)
        return -1;
    file.seek(size - LZMA_STREAM_HEADER_SIZE);
    const QByteArray footerBytes = file.read(LZMA_STREAM_HEADER_SIZE);
    lzma_stream_flags footer;
    if (lzma_stream_footer_decode(
            &footer, reinterpret_cast<const uint8_t *>(footerBytes.constData())) != LZMA_OK)
        return -1;
    const qint64 indexSize = qint64(footer.backward_size);
    if (indexSize <= 0 || indexSize > size - 2 * LZMA_STREAM_HEADER_SIZE || indexSize > (64 << 20))
        return -1;
    file.seek(size - LZMA_STREAM_HEADER_SIZE - indexSize);
    const QByteArray indexBytes = file.read(indexSize);
    lzma_index *index = nullptr;
    uint64_t memlimit = UINT64_MAX;
    size_t pos = 0;
    if (lzma_index_buffer_decode(&index, &memlimit, nullptr,
                                 reinterpret_cast<const uint8_t *>(indexBytes.constData()), &pos,
                                 size_t(indexBytes.size())) != LZMA_OK)
        return -1;
    const qint64 whole =
        qint64(lzma_index_total_size(index)) + indexSize + 2 * LZMA_STREAM_HEADER_SIZE;
    const qint64 bytes = qint64(lzma_index_uncompressed_size(index));
    lzma_index_end(index, nullptr);
    return whole == size ? bytes : -1;
}

// The decompressed size of a zstd file: the sum of its frames' content
// sizes, found by walking every frame's blocks to the file's end. A frame
// that does not record its size, or a file that does not end where its
// last frame does, gives -1.
qint64 zstdImageBytes(int fd, qint64 fileBytes)
{
    qint64 total = 0;
    qint64 at = 0;
    while (at < fileBytes) {
        char head[ZSTD_FRAMEHEADERSIZE_MAX];
        const ssize_t got = ::pread(fd, head, sizeof head, at);
        if (got <= 0)
            return -1;
        ZSTD_frameHeader h{};
        if (ZSTD_getFrameHeader(&h, head, size_t(got)) != 0)
            return -1;
        if (h.frameType == ZSTD_skippableFrame) {
            at += qint64(ZSTD_SKIPPABLEHEADERSIZE) + qint64(h.frameContentSize);
            continue;
        }
        if (h.frameContentSize == ZSTD_CONTENTSIZE_UNKNOWN)
            return -1;
        total += qint64(h.frameContentSize);
        at += qint64(h.headerSize);
        // Blocks: a 3-byte header (last flag, type, size) each.
        for (bool last = false; !last;) {
            unsigned char b[3];
            if (::pread(fd, b, 3, at) != 3)
                return -1;
            const quint32 v = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16;
            last = v & 1;
            const int type = int(v >> 1) & 3;
            if (type == 3)
                return -1;
            at += 3 + (type == 1 ? 1 : qint64(v >> 3));
            if (at > fileBytes)
                return -1;
        }
        if (h.checksumFlag)
            at += 4;
    }
    return at == fileBytes ? total : -1;
}

} // namespace

Facts probe(const QString &path)
{
    Facts f;
    QString whyNot;
    const int fd = sourcefile::openForReading(path, &whyNot);
    if (fd < 0) {
        f.refusal = QObject::tr("%1 cannot be read: %2").arg(path, whyNot);
        return f;
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    // A block device's size is where it ends.
    f.fileBytes = qint64(::lseek(fd, 0, SEEK_END));
    ::lseek(fd, 0, SEEK_SET);
    const QByteArray head = file.read(64);
    f.format = formatOf(head);
    if (f.fileBytes == 0) {
        f.refusal = QObject::tr("%1 is empty.").arg(path);
        return f;
    }
    if (f.format == Format::Raw)
        f.imageBytes = f.fileBytes;
    else if (f.format == Format::Xz)
        f.imageBytes = xzImageBytes(file);
    else if (f.format == Format::Zstd)
        f.imageBytes = zstdImageBytes(fd, f.fileBytes);
    file.close();

    // The first 64 KiB of the image itself: a disk image starts with boot
    // code, a partition table or a file system, all of which hold zero
    // bytes; a web page or a checksum list holds none.
    QString why;
    std::unique_ptr<Reader> reader = open(path, &why);
    if (!reader) {
        f.refusal = QObject::tr("%1 cannot be read: %2").arg(path, why);
        return f;
    }
    QByteArray start(64 * 1024, '\0');
    qint64 got = 0;
    while (got < start.size()) {
        const qint64 n = reader->read(start.data() + got, start.size() - got);
        if (n < 0) {
            f.refusal = QObject::tr("%1 does not decompress as %2 data: %3")
                            .arg(path, formatName(f.format), reader->error());
            return f;
        }
        if (n == 0)
            break;
        got += n;
    }
    start.truncate(got);
    if (got < 512) {
        f.refusal =
            QObject::tr("%1 holds only %2 bytes, too few for a disk image.").arg(path).arg(got);
        return f;
    }
    if (!start.contains('\0')) {
        const bool page = start.trimmed().startsWith('<');
        f.refusal = page ? QObject::tr("%1 is a web page or other markup, not a disk image. A "
                                       "download may have brought the server's page instead of "
                                       "the image.")
                               .arg(path)
                         : QObject::tr("%1 is a text file, not a disk image.").arg(path);
    }
    return f;
}

QString tooLarge(const Facts &facts, qint64 diskBytes, const QString &diskNode)
{
    if (facts.imageBytes < 0 || facts.imageBytes <= diskBytes)
        return {};
    return QObject::tr("The image holds %1 (%2 bytes), but %3 holds only %4 (%5 bytes).")
        .arg(sticks::sizeText(facts.imageBytes))
        .arg(facts.imageBytes)
        .arg(diskNode, sticks::sizeText(diskBytes))
        .arg(diskBytes);
}

QByteArray publishedSha256(const QString &imagePath)
{
    const QFileInfo image(imagePath);
    static const QRegularExpression line(
        QStringLiteral(
            "^(?:SHA256 \\((.+)\\) = ([0-9a-fA-F]{64})|([0-9a-fA-F]{64})[ \\t]+\\*?(.*))$"),
        QRegularExpression::MultilineOption);
    const auto find = [&](const QString &listPath, bool alone) -> QByteArray {
        QFile f(listPath);
        if (!f.open(QIODevice::ReadOnly) || f.size() > (1 << 20))
            return {};
        const QString text = QString::fromUtf8(f.readAll());
        auto it = line.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString name =
                (m.captured(1).isEmpty() ? m.captured(4) : m.captured(1)).trimmed();
            const QString sum = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
            if (QFileInfo(name).fileName() == image.fileName() || (alone && name.isEmpty()))
                return sum.toLower().toLatin1();
        }
        // A .sha256 file may hold the bare sum alone.
        const QString bare = text.trimmed();
        if (alone && bare.size() == 64 &&
            QRegularExpression(QStringLiteral("^[0-9a-fA-F]+$")).match(bare).hasMatch())
            return bare.toLower().toLatin1();
        return {};
    };
    if (QByteArray s = find(imagePath + QStringLiteral(".sha256"), true); !s.isEmpty())
        return s;
    return find(image.absolutePath() + QStringLiteral("/SHA256SUMS"), false);
}

} // namespace imagesource
