#include "download/transfer.h"

#include "download/curlcalls.h"
#include "download/hashbehind.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace download
{

Limits &limits()
{
    static Limits l;
    return l;
}

QString displayUrl(const QString &url)
{
    const QUrl u(url);
    if (!u.isValid() || u.userInfo().isEmpty())
        return url;
    return u.adjusted(QUrl::RemoveUserInfo).toString();
}

bool Result::ok() const
{
    return curlCode == CURLE_OK && !cancelled && !busy && writeErrno == 0 && !tooLarge &&
           !stalled && !tooSlow && !redirectRefused && (announced < 0 || received == announced) &&
           // A redirect that could not be followed leaves a 3xx as the last
           // answer; its body is a redirect page, not the file.
           !(scheme.startsWith(QLatin1String("http")) && responseCode >= 300);
}

bool Result::notFound() const
{
    if (curlCode == CURLE_HTTP_RETURNED_ERROR)
        return responseCode == 404 || responseCode == 410;
    return curlCode == CURLE_REMOTE_FILE_NOT_FOUND;
}

namespace
{

// The curl handle, freed exactly once when its owner goes.
struct CurlEasyDeleter {
    void operator()(CURL *h) const { curlcalls::easyCleanup(h); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

// What the callbacks share with the thread that runs the transfer.
struct Context {
    int fd = -1; // output file, or -1 for a page in memory
    QByteArray *page = nullptr;
    qint64 maxPage = 0;
    qint64 written = 0;
    int writeErrno = 0;
    bool tooLarge = false;
    const std::atomic<bool> *cancel = nullptr;
    const std::atomic<bool> *abort = nullptr;
    StreamHash *hash = nullptr;       // a page in memory is hashed as it comes
    HashBehind *hashBehind = nullptr; // a file is hashed on a thread of its own
    // The stall and slowness rules: when the last byte came, and the bytes
    // counted at the start of the current slowness window.
    QElapsedTimer sinceByte, window;
    qint64 windowStartBytes = 0, lastWritten = 0;
    qint64 stallMs = 0, slowMs = 0, minBytesPerSecond = 0;
    bool stalled = false, tooSlow = false;
    // Progress throttle.
    std::function<void(qint64, qint64)> report;
    QElapsedTimer sinceReport;
    qint64 lastDone = -1, lastTotal = -1;
    int intervalMs = 100;
};

size_t writeBody(char *data, size_t size, size_t count, void *userdata)
{
    auto *ctx = static_cast<Context *>(userdata);
    const size_t length = size * count;
    if (ctx->page) {
        if (ctx->written + qint64(length) > ctx->maxPage) {
            ctx->tooLarge = true;
            return 0;
        }
        ctx->page->append(data, qsizetype(length));
        ctx->written += qint64(length);
        if (ctx->hash)
            ctx->hash->add(data, length);
        return length;
    }
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(ctx->fd, data + done, length - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ctx->writeErrno = errno;
            return 0; // libcurl ends the transfer with CURLE_WRITE_ERROR
        }
        done += size_t(n);
    }
    ctx->written += qint64(length);
    if (ctx->hashBehind)
        ctx->hashBehind->grewTo(ctx->written);
    return length;
}

void maybeReport(Context *ctx, qint64 done, qint64 total, bool force)
{
    if (!ctx->report || (done == ctx->lastDone && total == ctx->lastTotal))
        return;
    if (!force && ctx->sinceReport.isValid() && ctx->sinceReport.elapsed() < ctx->intervalMs)
        return;
    ctx->lastDone = done;
    ctx->lastTotal = total;
    ctx->sinceReport.start();
    ctx->report(done, total);
}

int onProgress(void *userdata, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto *ctx = static_cast<Context *>(userdata);
    if ((ctx->cancel && ctx->cancel->load()) || ctx->abort->load())
        return 1; // libcurl stops with CURLE_ABORTED_BY_CALLBACK
    // libcurl calls this at least once a second, also while nothing arrives.
    // The counts are of the body written, the stall and slowness rules apply
    // from the first call on (connecting and waiting for the answer included).
    if (!ctx->sinceByte.isValid()) {
        ctx->sinceByte.start();
        ctx->window.start();
    }
    if (ctx->written != ctx->lastWritten) {
        ctx->lastWritten = ctx->written;
        ctx->sinceByte.restart();
    }
    if (ctx->sinceByte.elapsed() >= ctx->stallMs) {
        ctx->stalled = true;
        return 1;
    }
    if (ctx->window.elapsed() >= ctx->slowMs) {
        const qint64 got = ctx->written - ctx->windowStartBytes;
        if (got * 1000 < ctx->minBytesPerSecond * ctx->window.elapsed()) {
            ctx->tooSlow = true;
            return 1;
        }
        ctx->window.restart();
        ctx->windowStartBytes = ctx->written;
    }
    // Before the answer arrives nothing is known; the page already reads 0 bytes.
    if (dlnow > 0 || dltotal > 0)
        maybeReport(ctx, qint64(dlnow), qint64(dltotal), false);
    return 0;
}

// Every option a transfer uses, in one place.
void applyCurlSettings(CURL *h, const QByteArray &url, Context *ctx, char *errorBuffer)
{
    const Limits &l = limits();
    curlcalls::setopt(h, CURLOPT_URL, url.constData());
    curlcalls::setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curlcalls::setopt(h, CURLOPT_NOSIGNAL, 1L);
    curlcalls::setopt(h, CURLOPT_USERAGENT, "Ostrakin/" OSTRAKIN_VERSION);

    // Only these protocols, for the first URL and for every redirect; a
    // redirect never lowers the protection: from https, only to https.
    const bool secure = QUrl(QString::fromUtf8(url))
                            .scheme()
                            .compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
#if LIBCURL_VERSION_NUM >= 0x075500
    curlcalls::setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curlcalls::setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https,ftp");
#else
    curlcalls::setopt(h, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS | CURLPROTO_FTP));
    curlcalls::setopt(h, CURLOPT_REDIR_PROTOCOLS,
                      secure ? long(CURLPROTO_HTTPS)
                             : long(CURLPROTO_HTTP | CURLPROTO_HTTPS | CURLPROTO_FTP));
#endif
    // 301, 302, 303, 307 and 308 are followed, a bounded number of times.
    curlcalls::setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curlcalls::setopt(h, CURLOPT_MAXREDIRS, long(l.maxRedirects));
    // An answer of 400 or more is a failure, not a body to save.
    curlcalls::setopt(h, CURLOPT_FAILONERROR, 1L);

    curlcalls::setopt(h, CURLOPT_CONNECTTIMEOUT, long(l.connectTimeoutSeconds));
    // A stall (no byte) and a trickle (too few bytes) are told apart by
    // onProgress; an FTP server that does not answer a command stalls too.
    curlcalls::setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(l.stallSeconds));

    // Certificates are checked against the system's store.
    curlcalls::setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curlcalls::setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!l.caBundle.isEmpty())
        curlcalls::setopt(h, CURLOPT_CAINFO, QFile::encodeName(l.caBundle).constData());

    // FTP: no user in the URL means libcurl's anonymous log-in; binary transfer.
    curlcalls::setopt(h, CURLOPT_TRANSFERTEXT, 0L);

    curlcalls::setopt(h, CURLOPT_BUFFERSIZE, 512L * 1024L);
    curlcalls::setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    curlcalls::setopt(h, CURLOPT_WRITEDATA, ctx);
    curlcalls::setopt(h, CURLOPT_NOPROGRESS, 0L);
    curlcalls::setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curlcalls::setopt(h, CURLOPT_XFERINFODATA, ctx);
}

class TransferThread : public QThread
{
public:
    TransferThread(const Request &request, std::function<void(qint64, qint64)> report)
        : request_(request), report_(std::move(report))
    {
    }
    void abort() { abort_ = true; }
    Result result;

protected:
    void run() override
    {
        result.url = displayUrl(request_.url);
        CurlEasy handle(curlcalls::easyInit());
        if (!handle) {
            result.curlCode = CURLE_FAILED_INIT;
            return;
        }
        Context ctx;
        ctx.cancel = request_.cancel;
        ctx.abort = &abort_;
        ctx.report = report_;
        ctx.intervalMs = limits().progressIntervalMs;
        ctx.stallMs = qint64(limits().stallSeconds) * 1000;
        ctx.slowMs = qint64(limits().slowSeconds) * 1000;
        ctx.minBytesPerSecond = limits().minBytesPerSecond;
        StreamHash hash(request_.hash);
        std::optional<HashBehind> hashBehind;
        if (request_.outputPath.isEmpty()) {
            ctx.page = &result.body;
            ctx.maxPage = limits().maxPageBytes;
            if (request_.hash != HashAlgorithm::None)
                ctx.hash = &hash;
        } else {
            // Read and write: the hash reads the file back behind the writes.
            ctx.fd = ::open(QFile::encodeName(request_.outputPath).constData(),
                            O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (ctx.fd < 0) {
                result.writeErrno = errno;
                return;
            }
            if (request_.hash != HashAlgorithm::None)
                ctx.hashBehind = &hashBehind.emplace(request_.hash, ctx.fd);
        }
        // The URL goes to libcurl percent-encoded, as QUrl reads it leniently
        // (a name with spaces in a listing stays one path segment).
        const QByteArray url = QUrl(request_.url).toEncoded();
        char errorBuffer[CURL_ERROR_SIZE] = {};
        applyCurlSettings(handle.get(), url, &ctx, errorBuffer);

        result.curlCode = curlcalls::easyPerform(handle.get());

        if (ctx.hashBehind)
            result.digest = ctx.hashBehind->finish();
        if (ctx.fd >= 0) {
            if (request_.syncToDisk && result.curlCode == CURLE_OK && ::fsync(ctx.fd) != 0 &&
                ctx.writeErrno == 0)
                ctx.writeErrno = errno;
            if (::close(ctx.fd) != 0 && ctx.writeErrno == 0)
                ctx.writeErrno = errno;
        }
        result.curlMessage = QString::fromLocal8Bit(errorBuffer).trimmed();
        // libcurl's words must not carry a user name or password onward.
        const QUrl asked(request_.url);
        for (const QString &secret : {asked.userInfo(), asked.password()})
            if (!secret.isEmpty())
                result.curlMessage.replace(secret, QStringLiteral("***"));
        curlcalls::getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &result.responseCode);
        curl_off_t length = -1;
        curlcalls::getinfo(handle.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        result.announced = qint64(length);
        const char *effective = nullptr;
        curlcalls::getinfo(handle.get(), CURLINFO_EFFECTIVE_URL, &effective);
        result.finalUrl = displayUrl(QString::fromUtf8(effective ? effective : url.constData()));
        result.scheme = QUrl(result.finalUrl).scheme().toLower();
        result.received = ctx.written;
        result.writeErrno = ctx.writeErrno;
        result.tooLarge = ctx.tooLarge;
        result.stalled = ctx.stalled;
        result.tooSlow = ctx.tooSlow && !ctx.stalled;
        result.cancelled =
            result.curlCode == CURLE_ABORTED_BY_CALLBACK && !result.stalled && !result.tooSlow;
        // With https asked for, a refused protocol can only be a redirect's.
        result.redirectRefused =
            result.curlCode == CURLE_UNSUPPORTED_PROTOCOL &&
            QUrl(request_.url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        if (ctx.hash)
            result.digest = hash.finish();
        if (ctx.hashBehind && result.digest.isEmpty() && ctx.writeErrno == 0)
            ctx.writeErrno = result.writeErrno = EIO; // the file could not be read back
        if (result.curlCode == CURLE_OK)
            maybeReport(&ctx, ctx.written, result.announced > 0 ? result.announced : 0, true);
    }

private:
    Request request_;
    std::function<void(qint64, qint64)> report_;
    std::atomic<bool> abort_{false};
};

std::atomic<bool> transferRunning{false};

} // namespace

Result transfer(const Request &request, const std::function<void(qint64, qint64)> &onProgress)
{
    if (QString why; !curlcalls::load(&why)) {
        Result failed;
        failed.url = displayUrl(request.url);
        failed.curlCode = CURLE_FAILED_INIT;
        failed.curlMessage = why;
        return failed;
    }

    if (transferRunning.exchange(true)) {
        Result busy;
        busy.busy = true;
        busy.url = displayUrl(request.url);
        return busy;
    }

    QEventLoop loop;
    // Progress crosses to this thread as queued calls on the loop object;
    // they are dropped with it, so none arrives after we return.
    auto report = [&loop, onProgress](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(
            &loop,
            [onProgress, done, total] {
                if (onProgress)
                    onProgress(done, total);
            },
            Qt::QueuedConnection);
    };
    TransferThread worker(request, report);
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker.start();
    loop.exec();
    // The loop also ends when the application quits; the transfer then stops.
    while (!worker.wait(100))
        worker.abort();
    // Deliver the progress calls that were queued before the end.
    QCoreApplication::sendPostedEvents(&loop, QEvent::MetaCall);
    transferRunning = false;
    return worker.result;
}

} // namespace download
