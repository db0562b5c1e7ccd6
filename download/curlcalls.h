#pragma once

#include <QString>

#include <curl/curl.h>

// libcurl, opened on the first transfer rather than when the program
// starts: it and the libraries it pulls in (TLS, Kerberos, LDAP, SSH) take
// several milliseconds to load and set up, which the window's first paint
// does not need. The functions below call libcurl's own; before load()
// succeeded they must not be called (strerror excepted).
namespace curlcalls
{

// Opens libcurl and sets it up once (curl_global_init); false with the
// loader's words in why when it cannot. Safe from any thread.
bool load(QString *why);

CURL *easyInit();
void easyCleanup(CURL *h);
CURLcode easyPerform(CURL *h);

template <typename T> CURLcode setopt(CURL *h, CURLoption option, T value);
template <typename T> CURLcode getinfo(CURL *h, CURLINFO info, T *value);

// libcurl's text for code; a fixed text when libcurl could not be opened.
QString strerror(int code);

namespace detail
{
// Typed by the headers' own declarations, so a signature cannot drift.
struct Api {
    decltype(&::curl_global_init) globalInit;
    decltype(&::curl_easy_init) easyInit;
    decltype(&::curl_easy_setopt) easySetopt;
    decltype(&::curl_easy_perform) easyPerform;
    decltype(&::curl_easy_getinfo) easyGetinfo;
    decltype(&::curl_easy_cleanup) easyCleanup;
    decltype(&::curl_easy_strerror) easyStrerror;
};
// The functions once load() succeeded, else nullptr.
const Api *api();
} // namespace detail

template <typename T> CURLcode setopt(CURL *h, CURLoption option, T value)
{
    return detail::api()->easySetopt(h, option, value);
}

template <typename T> CURLcode getinfo(CURL *h, CURLINFO info, T *value)
{
    return detail::api()->easyGetinfo(h, info, value);
}

} // namespace curlcalls
