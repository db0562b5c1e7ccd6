#pragma once

// Debian's signed chain: a suite's InRelease (or Release with Release.gpg),
// signed with the archive key, names the SHA-256 of every index below it,
// among them the installer's images/SHA256SUMS.

#include <QDateTime>
#include <QMap>
#include <QString>

namespace signedrelease
{

// The keyring gpgv checks against: debian-archive-keyring's, or the file in
// the environment variable OSTRAKIN_DEBIAN_KEYRING (tests use their own key).
QString keyringPath();

struct Release {
    bool ok = false;               // the text has fields and a SHA256 section
    QDateTime validUntil;          // invalid when the file sets none
    QMap<QString, QString> sha256; // path below dists/<suite>/ -> lower-case hex
};

// Reads the fields of a Release file (the signed text of an InRelease).
Release parse(const QByteArray &text);

// Verifies an inline-signed InRelease with gpgv and returns the text the
// signature covers (only that is to be trusted). On failure returns an empty
// array and sets *error to words for the user.
QByteArray verifyInline(const QByteArray &inRelease, QString *error);
// Verifies Release against its detached signature; empty *error on success.
bool verifyDetached(const QByteArray &release, const QByteArray &signature, QString *error);

// Empty when the release may be used at `now`; otherwise why not.
QString expiryProblem(const Release &release, const QDateTime &now);

// A signature checked with gpgv against one keyring.
struct Checked {
    enum Status { Good, Bad, UnknownKey, WrongKey, Failed } status = Failed;
    QByteArray text;     // clearsigned: the text the signature covers
    QString fingerprint; // of the key that signed (primary key), upper-case hex
    QString keyId;       // what gpgv named for an unknown key
    QString detail;      // gpgv's last words, for Failed
};
// signature empty: `data` is clearsigned. pinned: the only primary key
// accepted; empty: any key in the keyring.
Checked checkSignature(const QString &keyring, const QByteArray &data, const QByteArray &signature,
                       const QString &pinned = {});
// The same for a file on disk and its detached signature.
Checked checkFileSignature(const QString &keyring, const QString &path, const QByteArray &signature,
                           const QString &pinned = {});
// The text of a clearsigned message without checking it, for a list whose
// key is not at hand: the lines between the header and the signature, with
// dash-escaping undone.
QByteArray clearsignedText(const QByteArray &message);

} // namespace signedrelease
