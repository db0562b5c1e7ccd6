#include "download/transfer.h"

#include "download/curlcalls.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstring>
#include <curl/curl.h>

namespace download
{

namespace
{

// libcurl's detail, when it adds something to our words.
QString withDetail(const QString &reason, const Result &r)
{
    if (r.curlMessage.isEmpty())
        return reason;
    return QObject::tr("%1 (%2)").arg(reason, r.curlMessage);
}

QString hostOf(const Result &r)
{
    const QUrl u(r.finalUrl.isEmpty() ? r.url : r.finalUrl);
    return u.port() > 0 ? QStringLiteral("%1:%2").arg(u.host()).arg(u.port()) : u.host();
}

} // namespace

QString failureReason(const Result &r)
{
    if (r.busy)
        return QObject::tr("another download is still running");
    if (r.cancelled)
        return QObject::tr("the download was cancelled");
    if (r.writeErrno != 0)
        return QObject::tr("the file could not be written: %1")
            .arg(QString::fromLocal8Bit(std::strerror(r.writeErrno)));
    if (r.tooLarge)
        return QObject::tr("the page is larger than %1 bytes").arg(limits().maxPageBytes);
    if (r.stalled)
        return QObject::tr("no data arrived for %1 seconds").arg(limits().stallSeconds);
    if (r.tooSlow)
        return QObject::tr("the transfer ran slower than %1 bytes a second for %2 seconds")
            .arg(limits().minBytesPerSecond)
            .arg(limits().slowSeconds);
    if (r.redirectRefused)
        return withDetail(
            QObject::tr("the https address redirected to an address that is not https"), r);

    const bool ftp = r.scheme == QLatin1String("ftp") ||
                     QUrl(r.url).scheme().compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0;
    switch (r.curlCode) {
    case CURLE_OK:
        break;
    case CURLE_HTTP_RETURNED_ERROR:
        return QObject::tr("the server answered with status %1").arg(r.responseCode);
    case CURLE_COULDNT_RESOLVE_HOST:
        return withDetail(QObject::tr("the host %1 could not be found").arg(hostOf(r)), r);
    case CURLE_COULDNT_CONNECT:
        return withDetail(QObject::tr("the host %1 could not be reached").arg(hostOf(r)), r);
    case CURLE_OPERATION_TIMEDOUT:
        if (r.received == 0 && r.responseCode == 0)
            return withDetail(QObject::tr("the host %1 could not be reached").arg(hostOf(r)), r);
        return QObject::tr("no data arrived for %1 seconds").arg(limits().stallSeconds);
    case CURLE_PARTIAL_FILE:
        if (r.announced >= 0)
            return QObject::tr("the transfer ended after %1 of %2 bytes")
                .arg(r.received)
                .arg(r.announced);
        return withDetail(QObject::tr("the transfer ended early, after %1 bytes").arg(r.received),
                          r);
    case CURLE_TOO_MANY_REDIRECTS:
        return QObject::tr("the server redirected more than %1 times").arg(limits().maxRedirects);
    case CURLE_UNSUPPORTED_PROTOCOL:
        return withDetail(QObject::tr("the address is not an http, https or ftp address"), r);
    case CURLE_URL_MALFORMAT:
        return withDetail(QObject::tr("the address is not valid"), r);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return withDetail(
            QObject::tr("the certificate of the host %1 could not be verified").arg(hostOf(r)), r);
    case CURLE_SSL_CONNECT_ERROR:
        return withDetail(QObject::tr("a secure connection could not be made"), r);
    case CURLE_LOGIN_DENIED:
        return withDetail(QObject::tr("the FTP server refused the anonymous log-in"), r);
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return withDetail(ftp ? QObject::tr("the FTP server has no such file")
                              : QObject::tr("the server has no such file"),
                          r);
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_PORT_FAILED:
        return withDetail(QObject::tr("the FTP server refused to send the file"), r);
    case CURLE_WRITE_ERROR:
        return QObject::tr("the file could not be written");
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
        return withDetail(QObject::tr("the connection broke off after %1 bytes").arg(r.received),
                          r);
    default:
        return withDetail(curlcalls::strerror(r.curlCode), r);
    }

    if (r.announced >= 0 && r.received != r.announced)
        return QObject::tr("the transfer ended after %1 of %2 bytes")
            .arg(r.received)
            .arg(r.announced);
    if (r.scheme.startsWith(QLatin1String("http")) && r.responseCode >= 300)
        return QObject::tr("the server answered with status %1 and no address to follow")
            .arg(r.responseCode);
    return {};
}

} // namespace download
