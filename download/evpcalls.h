#pragma once

#include <openssl/evp.h>

#include <cstddef>

// OpenSSL's digests, from libcrypto opened on the first sum rather than when
// the program starts: the library is large, and loading it would come
// before the window's first paint. Without libcrypto no digest is made: the
// calls fail as OpenSSL's own do, so a sum is never taken as matching.
namespace evpcalls
{

const EVP_MD *sha256();
const EVP_MD *md5();
EVP_MD_CTX *newContext();
void freeContext(EVP_MD_CTX *ctx);
int digestInit(EVP_MD_CTX *ctx, const EVP_MD *md);
int digestUpdate(EVP_MD_CTX *ctx, const void *data, size_t length);
int digestFinal(EVP_MD_CTX *ctx, unsigned char *sum, unsigned int *length);
// One buffer's SHA-256 into sum (32 bytes); 1 on success, as EVP_Digest.
int sha256Of(const void *data, size_t length, unsigned char *sum, unsigned int *size);

} // namespace evpcalls
