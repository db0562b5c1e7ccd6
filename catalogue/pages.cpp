#include "catalogue/pages.h"

#include "system/commandlog.h"

#include <QCoreApplication>

namespace pages
{

download::Result get(const QString &url, const std::atomic<bool> *cancel)
{
    download::Request request;
    request.url = url;
    request.cancel = cancel;
    const download::Result r = download::transfer(request);
    CommandLog::instance().note(
        QStringLiteral("page %1: %2")
            .arg(download::displayUrl(url),
                 r.ok() ? QStringLiteral("%1 bytes").arg(r.received)
                        : QStringLiteral("failed: ") + download::failureReason(r)));
    return r;
}

Outcome failure(const QString &url, const download::Result &r)
{
    return Outcome::failure(QObject::tr("Reading the page %1").arg(download::displayUrl(url)),
                            download::failureReason(r));
}

} // namespace pages
