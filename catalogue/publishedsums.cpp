#include "catalogue/publishedsums.h"

#include "catalogue/pages.h"
#include "catalogue/seenreleases.h"
#include "catalogue/servers.h"
#include "download/checksums.h"
#include "download/signedrelease.h"
#include "download/transfer.h"

#include <QCoreApplication>

namespace publishedsums
{

namespace
{

// Debian: the signed Release file's SHA-256 for `entry`. Empty with
// *missing set when the mirror has neither InRelease nor Release.
QString signedSum(const recipes::Plan &plan, const std::atomic<bool> *cancel, bool *missing,
                  Outcome *outcome)
{
    *missing = false;
    const QString step = QObject::tr("Checking Debian's signature on %1")
                             .arg(servers::url(plan.releaseServer, plan.releaseFolder));
    const QString inReleaseUrl =
        servers::url(plan.releaseServer, plan.releaseFolder + QStringLiteral("InRelease"));
    QByteArray text;
    QString error;
    download::Result r = pages::get(inReleaseUrl, cancel);
    if (r.ok()) {
        text = signedrelease::verifyInline(r.body, &error);
        if (text.isEmpty()) {
            *outcome = Outcome::failure(step, error);
            return {};
        }
    } else if (r.notFound()) {
        const QString releaseUrl =
            servers::url(plan.releaseServer, plan.releaseFolder + QStringLiteral("Release"));
        r = pages::get(releaseUrl, cancel);
        if (r.notFound()) {
            *missing = true;
            return {};
        }
        if (!r.ok()) {
            *outcome = pages::failure(releaseUrl, r);
            return {};
        }
        const QString signatureUrl = releaseUrl + QStringLiteral(".gpg");
        const download::Result sig = pages::get(signatureUrl, cancel);
        if (!sig.ok()) {
            *outcome = sig.notFound()
                           ? Outcome::failure(step, QObject::tr("the Release file has no signature "
                                                                "(Release.gpg is missing)"))
                           : pages::failure(signatureUrl, sig);
            return {};
        }
        if (!signedrelease::verifyDetached(r.body, sig.body, &error)) {
            *outcome = Outcome::failure(step, error);
            return {};
        }
        text = r.body;
    } else {
        *outcome = pages::failure(inReleaseUrl, r);
        return {};
    }

    const signedrelease::Release release = signedrelease::parse(text);
    if (!release.ok) {
        *outcome =
            Outcome::failure(step, QObject::tr("the signed Release file lists no SHA256 sums"));
        return {};
    }
    QString expired = signedrelease::expiryProblem(release, QDateTime::currentDateTimeUtc());
    if (expired.isEmpty())
        expired =
            seenreleases::releaseProblem(release, seenreleases::suiteOf(plan.releaseFolder), true);
    if (!expired.isEmpty()) {
        *outcome = Outcome::failure(step, expired);
        return {};
    }
    const QString sum = release.sha256.value(plan.releaseEntry);
    if (sum.isEmpty())
        *outcome = Outcome::failure(
            step, QObject::tr("the signed Release file names no %1").arg(plan.releaseEntry));
    return sum;
}

} // namespace

Found fetch(const recipes::Plan &plan, const std::atomic<bool> *cancel)
{
    Found found;
    QString chainSum;
    if (!plan.releaseFolder.isEmpty()) {
        chainSum = signedSum(plan, cancel, &found.chainMissing, &found.outcome);
        if (!found.outcome)
            return found;
    }
    for (qsizetype i = 0; i < plan.sums.size(); ++i) {
        const recipes::SumList &list = plan.sums[i];
        const QString url = servers::url(list.server, list.path);
        const download::Result r = pages::get(url, cancel);
        if (!chainSum.isEmpty() && i == 0) {
            // The Release file names this list: it must be there and match.
            if (!r.ok()) {
                found.outcome = pages::failure(url, r);
                return found;
            }
            const QString actual = download::hashOf(download::HashAlgorithm::Sha256, r.body);
            if (actual != chainSum) {
                found.outcome = Outcome::failure(
                    QObject::tr("Checking %1").arg(download::displayUrl(url)),
                    QObject::tr("the list does not match Debian's signed Release file: SHA-256 %1 "
                                "expected, the list has %2")
                        .arg(chainSum, actual));
                return found;
            }
        } else if (r.notFound()) {
            continue;
        } else if (!r.ok()) {
            found.outcome = pages::failure(url, r);
            return found;
        }
        found.haveList = true;
        found.list = r.body;
        found.used = list;
        return found;
    }
    return found;
}

QString sumFor(const Found &found, const recipes::Fetch &fetch)
{
    if (!found.haveList || fetch.server != found.used.server)
        return {};
    const QString name = recipes::nameInList(found.used, fetch.path);
    if (name.isEmpty())
        return {};
    return download::sumFromList(found.list, name, found.used.algorithm, found.used.besideFile);
}

} // namespace publishedsums
