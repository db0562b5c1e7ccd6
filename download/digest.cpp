#include "download/digest.h"

#include "download/evpcalls.h"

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
    const EVP_MD *md = algorithm == HashAlgorithm::Sha256 ? evpcalls::sha256()
                       : algorithm == HashAlgorithm::Md5  ? evpcalls::md5()
                                                          : nullptr;
    if (!md)
        return;
    state_->ctx = evpcalls::newContext();
    if (state_->ctx && evpcalls::digestInit(state_->ctx, md) != 1) {
        evpcalls::freeContext(state_->ctx);
        state_->ctx = nullptr;
    }
}

StreamHash::~StreamHash()
{
    if (state_->ctx)
        evpcalls::freeContext(state_->ctx);
}

void StreamHash::add(const char *data, size_t length)
{
    if (state_->ctx && !state_->done)
        evpcalls::digestUpdate(state_->ctx, data, length);
}

QString StreamHash::finish()
{
    if (!state_->ctx || state_->done)
        return {};
    state_->done = true;
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (evpcalls::digestFinal(state_->ctx, sum, &length) != 1)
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
