#include "catalogue/releaseindex.h"

#include "catalogue/feeds.h"
#include "catalogue/pages.h"
#include "catalogue/seenreleases.h"
#include "catalogue/servers.h"
#include "download/digest.h"
#include "download/signedrelease.h"
#include "download/transfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace releaseindex
{

namespace
{

QString shown(const QString &url)
{
    return download::displayUrl(url);
}

// A "{re}" name or folder segment: the pattern inside, anchored; empty for a plain name.
QString braced(const QString &segment)
{
    if (segment.size() > 2 && segment.startsWith(QLatin1Char('{')) &&
        segment.endsWith(QLatin1Char('}')))
        return QStringLiteral("^(?:%1)\\z").arg(segment.mid(1, segment.size() - 2));
    return {};
}

// What one place (the main server or the archive) gave.
struct Place {
    bool missing = false; // the server has no such release here: try the next place
    Resolved resolved;
};

// Fills the "{re}" segments of a folder from the listings above them.
QString resolveFolder(const QString &server, const QString &folder, const std::atomic<bool> *cancel,
                      Place *place)
{
    QString done;
    for (const QString &segment : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString re = braced(segment);
        if (re.isEmpty()) {
            done += QLatin1Char('/') + segment;
            continue;
        }
        const QString url = servers::url(server, done + QLatin1Char('/'));
        const download::Result r = pages::get(url, cancel);
        if (r.notFound()) {
            place->missing = true;
            return {};
        }
        if (!r.ok()) {
            place->resolved.outcome = pages::failure(url, r);
            return {};
        }
        QStringList folders;
        for (const QString &n : listedNames(QString::fromUtf8(r.body)))
            if (n.endsWith(QLatin1Char('/')))
                folders << n.chopped(1);
        const QString name = newest(folders, re);
        if (name.isEmpty()) {
            place->missing = true;
            return {};
        }
        done += QLatin1Char('/') + name;
    }
    return done + QLatin1Char('/');
}

QString signingStep(const QString &url)
{
    return QObject::tr("Checking the signature of %1").arg(shown(url));
}

// Checks a list (or a file's bytes) against the row's key. Sets the check
// on success; a failure names what was wrong.
Outcome verify(const releases::Release &row, const QString &url, const QByteArray &data,
               const QByteArray &signature, Resolved *out, QByteArray *signedText)
{
    const releases::Keyring *ring = releases::keyring(QString::fromLatin1(row.keyring));
    const KeyringFile file = ring ? keyringFile(*ring) : KeyringFile{};
    if (file.path.isEmpty()) {
        out->keyMissing = ring != nullptr;
        out->keyNotShipped = !ring && row.keyring;
        if (signedText)
            *signedText =
                row.signature == releases::Signature::Clearsigned ||
                        (row.signature == releases::Signature::InRelease && signature.isEmpty())
                    ? signedrelease::clearsignedText(data)
                    : data;
        return Outcome::success();
    }
    const QString owner = QString::fromLatin1(ring->owner);
    const signedrelease::Checked c =
        signedrelease::checkSignature(file.path, data, signature, file.pinned);
    switch (c.status) {
    case signedrelease::Checked::Good:
        out->check = Check::SigningKey;
        out->keyOwner = owner;
        if (signedText)
            *signedText = signature.isEmpty() ? c.text : data;
        return Outcome::success();
    case signedrelease::Checked::Bad:
        return Outcome::failure(
            signingStep(url),
            QObject::tr("bad signature: %1 is not what %2 signed").arg(shown(url), owner));
    case signedrelease::Checked::UnknownKey:
        return Outcome::failure(signingStep(url),
                                QObject::tr("unknown key: %1 is signed with key %2, which is not "
                                            "%3's signing key")
                                    .arg(shown(url), c.keyId, owner));
    case signedrelease::Checked::WrongKey:
        return Outcome::failure(signingStep(url),
                                QObject::tr("unknown key: %1 is signed with key %2, not with %3's "
                                            "signing key %4")
                                    .arg(shown(url), c.fingerprint, owner, file.pinned));
    case signedrelease::Checked::Failed:
        break;
    }
    return Outcome::failure(signingStep(url),
                            QObject::tr("the signature could not be checked: %1").arg(c.detail));
}

// Fetches a signature file; its absence is a failure once the row has a key.
QByteArray fetchSignature(const QString &url, const std::atomic<bool> *cancel, Outcome *outcome)
{
    const download::Result r = pages::get(url, cancel);
    if (r.ok())
        return r.body;
    *outcome = r.notFound()
                   ? Outcome::failure(signingStep(url),
                                      QObject::tr("the signature %1 is missing").arg(shown(url)))
                   : pages::failure(url, r);
    return {};
}

Place tryPlace(const releases::Release &row, const QString &server, const QString &folderTemplate,
               const std::atomic<bool> *cancel)
{
    Place place;
    Resolved &res = place.resolved;
    res.server = server;
    const QString folder = resolveFolder(server, folderTemplate, cancel, &place);
    if (place.missing || !res.outcome)
        return place;
    res.treeUrl = servers::url(server, folder);
    while (res.treeUrl.endsWith(QLatin1Char('/')))
        res.treeUrl.chop(1);

    // The list's name: given, or the newest the folder's page names.
    QString listName = QString::fromLatin1(row.index);
    const QString listRe = braced(listName);
    if (!listRe.isEmpty()) {
        const QString url = servers::url(server, folder);
        const download::Result r = pages::get(url, cancel);
        if (r.notFound()) {
            place.missing = true;
            return place;
        }
        if (!r.ok()) {
            res.outcome = pages::failure(url, r);
            return place;
        }
        listName = newest(listedNames(QString::fromUtf8(r.body)), listRe);
        if (listName.isEmpty()) {
            place.missing = true;
            return place;
        }
    }

    QString listUrl = servers::url(server, folder + listName);
    QByteArray listText;
    download::Result r = pages::get(listUrl, cancel);
    QByteArray signature;
    if (row.format == releases::Index::Release && r.notFound()) {
        // Without InRelease: Release and its detached Release.gpg.
        listUrl = servers::url(server, folder + QStringLiteral("Release"));
        r = pages::get(listUrl, cancel);
        if (r.ok()) {
            signature = fetchSignature(listUrl + QStringLiteral(".gpg"), cancel, &res.outcome);
            if (!res.outcome)
                return place;
        }
    }
    if (r.notFound()) {
        place.missing = true;
        return place;
    }
    if (!r.ok()) {
        res.outcome = pages::failure(listUrl, r);
        return place;
    }
    if (row.signature == releases::Signature::Detached) {
        const releases::Keyring *ring = releases::keyring(QString::fromLatin1(row.keyring));
        if (ring && !keyringFile(*ring).path.isEmpty()) {
            signature = fetchSignature(listUrl + QLatin1String(row.suffix), cancel, &res.outcome);
            if (!res.outcome)
                return place;
        }
    }
    const bool signedList = row.signature == releases::Signature::Detached ||
                            row.signature == releases::Signature::Clearsigned ||
                            row.signature == releases::Signature::InRelease;
    if (signedList) {
        res.outcome = verify(row, listUrl, r.body, signature, &res, &listText);
        if (!res.outcome)
            return place;
    } else {
        listText = r.body;
    }
    res.listUrl = listUrl;

    // Debian: the signed Release names the installer's SHA256SUMS, which names the files.
    QString filesFolder = folder;
    if (row.format == releases::Index::Release) {
        const signedrelease::Release rel = signedrelease::parse(listText);
        const QString entry = QString::fromLatin1(row.entry);
        const QString step = signingStep(listUrl);
        QString expired = signedrelease::expiryProblem(rel, QDateTime::currentDateTimeUtc());
        if (expired.isEmpty())
            expired = seenreleases::releaseProblem(rel, seenreleases::suiteOf(folder),
                                                   res.check == Check::SigningKey);
        if (!expired.isEmpty()) {
            res.outcome = Outcome::failure(step, expired);
            return place;
        }
        const QString want = rel.sha256.value(entry);
        if (want.isEmpty()) {
            res.outcome = Outcome::failure(
                step,
                QObject::tr("the signed list %1 does not name %2").arg(shown(listUrl), entry));
            return place;
        }
        const QString sumsUrl = servers::url(server, folder + entry);
        const download::Result s = pages::get(sumsUrl, cancel);
        if (!s.ok()) {
            res.outcome = pages::failure(sumsUrl, s);
            return place;
        }
        const QString got = download::hashOf(download::HashAlgorithm::Sha256, s.body);
        if (got != want) {
            res.outcome = Outcome::failure(
                QObject::tr("Checking %1").arg(shown(sumsUrl)),
                QObject::tr("changed file: %1 does not match the signed list %2 (SHA-256 %3 "
                            "expected, it has %4)")
                    .arg(shown(sumsUrl), shown(listUrl), want, got));
            return place;
        }
        listText = s.body;
        res.listUrl = sumsUrl;
        filesFolder = folder + entry.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/');
    }

    const QList<QPair<QString, QString>> sums = sumsIn(listText, row.format);
    QStringList names;
    for (const auto &s : sums)
        names << s.first;
    const int files = row.kind == recipes::Kind::NetbootPair ? 2 : 1;
    for (int which = 0; which < files; ++which) {
        const QString name = newest(names, releases::pattern(row, which));
        if (name.isEmpty()) {
            res.outcome = Outcome::failure(
                QObject::tr("Finding the file in %1").arg(shown(res.listUrl)),
                QObject::tr("not in the list: %1 names no file %2")
                    .arg(shown(res.listUrl), QString::fromLatin1(which == 0 ? row.file : row.file2)
                                                 .remove(QLatin1Char('\\'))));
            place.missing = true; // a retired release may be in the archive
            return place;
        }
        if (which == 0 && row.format == releases::Index::Sums && res.check == Check::SigningKey) {
            const QString older = seenreleases::listedProblem(row, name, res.listUrl);
            if (!older.isEmpty()) {
                res.outcome = Outcome::failure(
                    QObject::tr("Finding the file in %1").arg(shown(res.listUrl)), older);
                return place;
            }
        }
        for (const auto &s : sums)
            if (s.first == name) {
                res.sums << s.second;
                break;
            }
        using download::Role;
        using recipes::Target;
        if (row.kind == recipes::Kind::LiveIso)
            res.fetches.append({server, filesFolder + name, Target::Iso, Role::Iso});
        else if (row.kind == recipes::Kind::WholeImage)
            res.fetches.append({server, filesFolder + name, Target::Image, Role::DiskImage});
        else if (which == 0)
            res.fetches.append({server, filesFolder + name, Target::Kernel, Role::LinuxKernel});
        else
            res.fetches.append({server, filesFolder + name, Target::Initrd, Role::Initrd});
    }
    return place;
}

} // namespace

KeyringFile keyringFile(const releases::Keyring &ring)
{
    const QString key = QString::fromLatin1(ring.key);
    // Whatever path a keyring comes from, gpgv gets it in binary.
    auto readable = [](const QString &path, const QString &pinned) {
        const QString binary = signedrelease::binaryKeyring(path);
        return binary.isEmpty() ? KeyringFile{} : KeyringFile{binary, pinned};
    };
    const QString dir = qEnvironmentVariable("OSTRAKIN_KEYRINGS");
    if (!dir.isEmpty()) {
        const QString path = dir + QLatin1Char('/') + key + QStringLiteral(".gpg");
        if (QFileInfo::exists(path) && servers::isTrustedFile(path)) {
            QFile fpr(dir + QLatin1Char('/') + key + QStringLiteral(".fpr"));
            QString pinned;
            if (fpr.open(QIODevice::ReadOnly))
                pinned = QString::fromLatin1(fpr.readAll()).trimmed();
            return readable(path, pinned);
        }
    }
    if (key == QLatin1String("debian-archive")) {
        const QString path = signedrelease::keyringPath();
        return QFileInfo::exists(path) ? readable(path, {}) : KeyringFile{};
    }
    if (ring.armored) {
        const QString path = signedrelease::scratchKeyring(key, dearmor(ring.armored));
        return path.isEmpty() ? KeyringFile{}
                              : KeyringFile{path, QString::fromLatin1(ring.fingerprint)};
    }
    const QString path = signedrelease::installedKeyring(QString::fromLatin1(ring.path));
    if (path.isEmpty())
        return {};
    return readable(path, QString::fromLatin1(ring.fingerprint));
}

Resolved resolve(const releases::Release &row, const std::atomic<bool> *cancel)
{
    Place main =
        tryPlace(row, QString::fromLatin1(row.server), QString::fromLatin1(row.folder), cancel);
    if (!main.missing)
        return feeds::checkedEnough(row, main.resolved);
    Place archived;
    archived.missing = true;
    if (row.archive)
        archived = tryPlace(row, QString::fromLatin1(row.archive),
                            QString::fromLatin1(row.archiveFolder ? row.archiveFolder : row.folder),
                            cancel);
    if (!archived.missing)
        return feeds::checkedEnough(row, archived.resolved);
    // Neither has it: a list that lacks the file tells most, then a plain absence.
    Resolved r = !main.resolved.outcome ? main.resolved : archived.resolved;
    if (r.outcome) {
        const QString where =
            servers::url(QString::fromLatin1(row.server), QString::fromLatin1(row.folder));
        r.outcome = Outcome::failure(
            QObject::tr("Finding %1 %2").arg(QLatin1String(row.distro), QLatin1String(row.version)),
            row.archive ? QObject::tr("neither %1 nor the archive %2 has this release")
                              .arg(shown(where), shown(servers::base(QLatin1String(row.archive))))
                        : QObject::tr("%1 does not have this release").arg(shown(where)));
    }
    return r;
}

Outcome checkFileSignature(const releases::Release &row, Resolved &resolved, const QString &path,
                           const std::atomic<bool> *cancel)
{
    if (row.signature != releases::Signature::OfFile || resolved.fetches.isEmpty())
        return Outcome::success();
    const releases::Keyring *ring = releases::keyring(QString::fromLatin1(row.keyring));
    if (!ring || keyringFile(*ring).path.isEmpty()) {
        resolved.keyMissing = ring != nullptr;
        resolved.keyNotShipped = !ring && row.keyring;
        return Outcome::success();
    }
    const QString url = servers::url(resolved.fetches.first().server,
                                     resolved.fetches.first().path + QLatin1String(row.suffix));
    Outcome outcome = Outcome::success();
    const QByteArray signature = fetchSignature(url, cancel, &outcome);
    if (!outcome)
        return outcome;
    // gpgv reads the file itself: an image is not kept in memory.
    const KeyringFile file = keyringFile(*ring);
    const signedrelease::Checked c =
        signedrelease::checkFileSignature(file.path, path, signature, file.pinned);
    const QString owner = QString::fromLatin1(ring->owner);
    switch (c.status) {
    case signedrelease::Checked::Good:
        resolved.check = Check::SigningKey;
        resolved.keyOwner = owner;
        resolved.signer = c.signer;
        resolved.signerKey = c.fingerprint;
        return Outcome::success();
    case signedrelease::Checked::Bad:
        return Outcome::failure(signingStep(url),
                                QObject::tr("bad signature: %1 is not what %2 signed")
                                    .arg(shown(servers::url(resolved.fetches.first().server,
                                                            resolved.fetches.first().path)),
                                         owner));
    case signedrelease::Checked::UnknownKey:
    case signedrelease::Checked::WrongKey:
        return Outcome::failure(
            signingStep(url),
            QObject::tr("unknown key: %1 is signed with key %2, which is not "
                        "%3's signing key")
                .arg(shown(url), c.keyId.isEmpty() ? c.fingerprint : c.keyId, owner));
    case signedrelease::Checked::Failed:
        break;
    }
    return Outcome::failure(signingStep(url),
                            QObject::tr("the signature could not be checked: %1").arg(c.detail));
}

QString finishText(const Resolved &resolved)
{
    if (resolved.check == Check::SigningKey && !resolved.signer.isEmpty())
        return QObject::tr("The files were verified against %1's signing key, the key of %2 "
                           "(%3).")
            .arg(resolved.keyOwner, resolved.signer, resolved.signerKey);
    if (resolved.check == Check::SigningKey)
        return QObject::tr("The files were verified against %1's signing key.")
            .arg(resolved.keyOwner);
    const QString host = QUrl(resolved.listUrl).host();
    if (resolved.listUrl.isEmpty())
        return QObject::tr("The files were not verified against a published checksum.");
    QString text = QObject::tr("The files match the checksum published by %1.").arg(host);
    if (resolved.keyMissing)
        text += QLatin1Char(' ') +
                QObject::tr("They were not verified against a signing key: its keyring is not "
                            "installed.");
    else if (resolved.keyNotShipped)
        text += QLatin1Char(' ') +
                QObject::tr("They were not verified against a signing key: Ostrakin has no key "
                            "for this release, which was found on the server.");
    return text;
}

QString imageFinishText(const Resolved &resolved)
{
    if (resolved.check == Check::SigningKey)
        return QObject::tr("The image was verified against %1's signing key.")
            .arg(resolved.keyOwner);
    return QObject::tr("The image matches the checksum published by %1. It was not verified "
                       "against a signing key.")
        .arg(QUrl(resolved.listUrl).host());
}

} // namespace releaseindex
