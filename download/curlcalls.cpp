#include "download/curlcalls.h"

#include <QObject>

#include <dlfcn.h>
#include <mutex>

namespace curlcalls
{

namespace
{

// The library's name for the ABI the headers describe (the same since
// libcurl 7.16).
constexpr const char *libraryName = "libcurl.so.4";

std::once_flag opened;
detail::Api functions;
bool loaded = false;
QString loadError;

template <typename F> bool resolve(void *library, const char *name, F *into)
{
    *into = reinterpret_cast<F>(::dlsym(library, name));
    if (!*into)
        loadError = QString::fromLocal8Bit(::dlerror());
    return *into != nullptr;
}

void open()
{
    void *library = ::dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        loadError = QString::fromLocal8Bit(::dlerror());
        return;
    }
    detail::Api f{};
    if (!resolve(library, "curl_global_init", &f.globalInit) ||
        !resolve(library, "curl_easy_init", &f.easyInit) ||
        !resolve(library, "curl_easy_setopt", &f.easySetopt) ||
        !resolve(library, "curl_easy_perform", &f.easyPerform) ||
        !resolve(library, "curl_easy_getinfo", &f.easyGetinfo) ||
        !resolve(library, "curl_easy_cleanup", &f.easyCleanup) ||
        !resolve(library, "curl_easy_strerror", &f.easyStrerror))
        return;
    if (const CURLcode c = f.globalInit(CURL_GLOBAL_DEFAULT); c != CURLE_OK) {
        loadError = QString::fromUtf8(f.easyStrerror(c));
        return;
    }
    functions = f;
    loaded = true;
}

} // namespace

bool load(QString *why)
{
    std::call_once(opened, open);
    if (!loaded && why)
        *why = QObject::tr("libcurl could not be loaded: %1").arg(loadError);
    return loaded;
}

const detail::Api *detail::api()
{
    return load(nullptr) ? &functions : nullptr;
}

CURL *easyInit()
{
    return functions.easyInit();
}

void easyCleanup(CURL *h)
{
    functions.easyCleanup(h);
}

CURLcode easyPerform(CURL *h)
{
    return functions.easyPerform(h);
}

QString strerror(int code)
{
    QString why;
    if (!load(&why))
        return why;
    return QString::fromUtf8(functions.easyStrerror(CURLcode(code)));
}

} // namespace curlcalls
