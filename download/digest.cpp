#include "download/digest.h"

#include <openssl/evp.h>

namespace download
{

QString algorithmName(HashAlgorithm algorithm)
{
    switch (algorithm) {
    case HashAlgorithm::Sha256:
        return QStringLiteral("SHA-256");
    case HashAlgorithm::Md5:
        return QStringLiteral("MD5");
    case HashAlgorithm::None:
        break;
    }
    return {};
}

int hexLength(HashAlgorithm algorithm)
{
    switch (algorithm) {
    case HashAlgorithm::Sha256:
        return 64;
    case HashAlgorithm::Md5:
        return 32;
    case HashAlgorithm::None:
        break;
    }
    return 0;
}

// OpenSSL's digests use the processor's SHA instructions, which keeps a
// loopback download as fast with the hash as without it.
struct StreamHash::State {
    EVP_MD_CTX *ctx = nullptr;
    bool done = false;
};

StreamHash::StreamHash(HashAlgorithm algorithm) : state_(std::make_unique<State>())
{
    const EVP_MD *md = algorithm == HashAlgorithm::Sha256 ? EVP_sha256()
                       : algorithm == HashAlgorithm::Md5  ? EVP_md5()
                                                          : nullptr;
    if (!md)
        return;
    state_->ctx = EVP_MD_CTX_new();
    if (state_->ctx && EVP_DigestInit_ex(state_->ctx, md, nullptr) != 1) {
        EVP_MD_CTX_free(state_->ctx);
        state_->ctx = nullptr;
    }
}

StreamHash::~StreamHash()
{
    if (state_->ctx)
        EVP_MD_CTX_free(state_->ctx);
}

void StreamHash::add(const char *data, size_t length)
{
    if (state_->ctx && !state_->done)
        EVP_DigestUpdate(state_->ctx, data, length);
}

QString StreamHash::finish()
{
    if (!state_->ctx || state_->done)
        return {};
    state_->done = true;
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(state_->ctx, sum, &length) != 1)
        return {};
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(sum), int(length)).toHex());
}

QString hashOf(HashAlgorithm algorithm, const QByteArray &data)
{
    StreamHash h(algorithm);
    h.add(data.constData(), size_t(data.size()));
    return h.finish();
}

} // namespace download
