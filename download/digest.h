#pragma once

// The sum of a file computed while it streams in, so that checking it costs
// no second read.

#include <QByteArray>
#include <QString>
#include <memory>

namespace download
{

enum class HashAlgorithm { None, Sha256, Md5 };

// "SHA-256", "MD5" for messages.
QString algorithmName(HashAlgorithm algorithm);
// Length of the sum in hexadecimal digits (64, 32; 0 for None).
int hexLength(HashAlgorithm algorithm);

class StreamHash
{
public:
    explicit StreamHash(HashAlgorithm algorithm);
    ~StreamHash();
    StreamHash(const StreamHash &) = delete;
    StreamHash &operator=(const StreamHash &) = delete;

    void add(const char *data, size_t length);
    // The sum in lower-case hexadecimal; the hash cannot be added to after.
    QString finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The sum of bytes in memory, lower-case hexadecimal.
QString hashOf(HashAlgorithm algorithm, const QByteArray &data);

} // namespace download
