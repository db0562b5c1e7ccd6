#pragma once

// One HTTP, HTTPS or FTP transfer through libcurl, run on a worker thread
// while the caller's event loop keeps the window painted. The URL's scheme
// decides the protocol; every libcurl option is set in one place
// (applyCurlSettings in transfer.cpp).

#include "download/digest.h"

#include <QByteArray>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

namespace download
{

// Bounds every transfer keeps to. Tests shorten the times so that a stalled
// or trickling server is told in seconds, not in a minute.
struct Limits {
    int connectTimeoutSeconds = 30;
    int stallSeconds = 60; // no byte for this long ends the transfer
    // Fewer than minBytesPerSecond on average over any slowSeconds ends it too.
    qint64 minBytesPerSecond = 1024;
    int slowSeconds = 60;
    // 301, 302, 303, 307 and 308 are followed; from https only to https.
    int maxRedirects = 10;
    qint64 maxPageBytes = 16 * 1024 * 1024; // a page kept in memory
    int progressIntervalMs = 100;           // at most ~10 updates a second
    QString caBundle; // certificates trusted for https; empty: the system's store
};
Limits &limits();

// The URL as it may be shown or logged: any user name and password removed.
QString displayUrl(const QString &url);

struct Request {
    QString url;
    // File the body is written to, created or truncated. Empty: the body is
    // kept in memory (Result::body), up to Limits::maxPageBytes.
    QString outputPath;
    // Flush the file to the disk before the transfer counts as done: for
    // files that stay (a kernel in /boot), not for an image that is unpacked
    // right away.
    bool syncToDisk = false;
    // The window's flag: when it turns true the transfer stops.
    const std::atomic<bool> *cancel = nullptr;
    // The body's sum is computed as it arrives (Result::digest).
    HashAlgorithm hash = HashAlgorithm::None;
};

// How a transfer ended, in the terms libcurl gave. failureReason() turns it
// into words for the user.
struct Result {
    int curlCode = -1;     // CURLcode; 0 is success
    QString curlMessage;   // libcurl's own detail for the failure
    long responseCode = 0; // last HTTP status or FTP reply
    qint64 received = 0;   // body bytes written
    qint64 announced = -1; // length the server announced, -1 when none
    bool cancelled = false;
    bool busy = false;            // another transfer was running
    int writeErrno = 0;           // the output file could not be written
    bool tooLarge = false;        // a page passed maxPageBytes
    bool stalled = false;         // no byte arrived for Limits::stallSeconds
    bool tooSlow = false;         // below Limits::minBytesPerSecond for Limits::slowSeconds
    bool redirectRefused = false; // an https address redirected to a weaker one
    QString url;                  // the URL asked for, shown form
    QString finalUrl;             // after redirects, shown form
    QString scheme;               // of the final URL: "http", "https", "ftp"
    QByteArray body;              // the page, when no output file was given
    QString digest;               // Request::hash of the body, lower-case hex

    bool ok() const;
    // The server said it has no such file (HTTP 404 or 410, FTP 550).
    bool notFound() const;
};

// Words for a failed transfer ("the server answered 404 Not Found", "no data
// arrived for 60 seconds", ...), translated in the context "QObject".
QString failureReason(const Result &result);

// Runs the request on a worker thread and waits in a local event loop until
// it ends. onProgress is called on the caller's thread with (bytes so far,
// bytes announced or 0), at most ~10 times a second, only when the counts
// changed, and once more at the end. One transfer runs at a time; a second
// one started meanwhile fails with Result::busy.
Result transfer(const Request &request,
                const std::function<void(qint64 done, qint64 total)> &onProgress = {});

} // namespace download
