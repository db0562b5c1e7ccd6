#pragma once

#include "system/outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace download
{
class StreamHash;
}

// A disk image as it is written to a whole stick: a raw .iso, .img or .raw
// file, or one compressed with xz, gzip, zstd or bzip2. The kind is told by
// the file's first bytes, not its name; the data comes out decompressed, in
// the caller's buffers, with nothing but the decoder's own state in memory.
namespace imagesource
{

enum class Format { Raw, Xz, Gzip, Zstd, Bzip2 };

// The kind of file whose first bytes are head.
Format formatOf(const QByteArray &head);
QString formatName(Format format);

// The file chooser's filters: the names an image may have.
QStringList nameFilters();

// Reads the decompressed image from its start.
class Reader
{
public:
    virtual ~Reader() = default;
    // Fills up to size bytes; 0 at the image's end, -1 on failure (error()
    // tells it in the decoder's words).
    virtual qint64 read(char *buffer, qint64 size) = 0;
    QString error() const { return error_; }
    // How much of the file has been consumed so far.
    qint64 fileOffset() const { return fileOffset_; }
    // When set, every byte read from the file is added to it.
    download::StreamHash *fileHash = nullptr;

protected:
    QString error_;
    qint64 fileOffset_ = 0;
};

// Opens the image at path; null with *why set when it cannot be read.
std::unique_ptr<Reader> open(const QString &path, QString *why);

// What is known of an image before anything is written.
struct Facts {
    Format format = Format::Raw;
    qint64 fileBytes = 0;
    // The decompressed size when the file tells it (raw files, xz's index,
    // zstd's frame header); -1 when only the whole decompression would.
    qint64 imageBytes = -1;
    // Why this file is no disk image (empty, too short, a text or web page,
    // a compressed file that does not decode); empty when it may be one.
    QString refusal;
};

Facts probe(const QString &path);

// Why an image of facts cannot go onto a disk of diskBytes, or empty.
QString tooLarge(const Facts &facts, qint64 diskBytes, const QString &diskNode);

// The SHA-256 published beside the image (image.sha256, or an entry naming
// the image in SHA256SUMS next to it), lower-case hex; empty when there is none.
QByteArray publishedSha256(const QString &imagePath);

} // namespace imagesource
