#include "download/evpcalls.h"

#include <dlfcn.h>
#include <mutex>

namespace evpcalls
{

namespace
{

// The library's name for the ABI the headers describe.
constexpr const char *libraryName = "libcrypto.so.3";

// Typed by the headers' own declarations, so a signature cannot drift.
struct Api {
    decltype(&::EVP_sha256) sha256;
    decltype(&::EVP_md5) md5;
    decltype(&::EVP_MD_CTX_new) ctxNew;
    decltype(&::EVP_MD_CTX_free) ctxFree;
    decltype(&::EVP_DigestInit_ex) init;
    decltype(&::EVP_DigestUpdate) update;
    decltype(&::EVP_DigestFinal_ex) final;
    decltype(&::EVP_Digest) digest;
};

template <typename F> bool resolve(void *library, const char *name, F *into)
{
    *into = reinterpret_cast<F>(::dlsym(library, name));
    return *into != nullptr;
}

// The functions, or nullptr when libcrypto cannot be opened.
const Api *api()
{
    static std::once_flag opened;
    static Api functions;
    static bool loaded = false;
    std::call_once(opened, [] {
        void *library = ::dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
        Api f{};
        loaded = library && resolve(library, "EVP_sha256", &f.sha256) &&
                 resolve(library, "EVP_md5", &f.md5) &&
                 resolve(library, "EVP_MD_CTX_new", &f.ctxNew) &&
                 resolve(library, "EVP_MD_CTX_free", &f.ctxFree) &&
                 resolve(library, "EVP_DigestInit_ex", &f.init) &&
                 resolve(library, "EVP_DigestUpdate", &f.update) &&
                 resolve(library, "EVP_DigestFinal_ex", &f.final) &&
                 resolve(library, "EVP_Digest", &f.digest);
        if (loaded)
            functions = f;
    });
    return loaded ? &functions : nullptr;
}

} // namespace

const EVP_MD *sha256()
{
    const Api *a = api();
    return a ? a->sha256() : nullptr;
}

const EVP_MD *md5()
{
    const Api *a = api();
    return a ? a->md5() : nullptr;
}

EVP_MD_CTX *newContext()
{
    const Api *a = api();
    return a ? a->ctxNew() : nullptr;
}

void freeContext(EVP_MD_CTX *ctx)
{
    if (const Api *a = api())
        a->ctxFree(ctx);
}

int digestInit(EVP_MD_CTX *ctx, const EVP_MD *md)
{
    const Api *a = api();
    return a && md ? a->init(ctx, md, nullptr) : 0;
}

int digestUpdate(EVP_MD_CTX *ctx, const void *data, size_t length)
{
    const Api *a = api();
    return a ? a->update(ctx, data, length) : 0;
}

int digestFinal(EVP_MD_CTX *ctx, unsigned char *sum, unsigned int *length)
{
    const Api *a = api();
    return a ? a->final(ctx, sum, length) : 0;
}

int sha256Of(const void *data, size_t length, unsigned char *sum, unsigned int *size)
{
    const Api *a = api();
    return a ? a->digest(data, length, sum, size, a->sha256(), nullptr) : 0;
}

} // namespace evpcalls
