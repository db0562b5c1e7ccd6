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

// A keyring file as it is installed: the path given, or the same name with
// the other suffix (.gpg, .pgp: Debian 13's packages ship .pgp); empty when
// neither is there.
QString installedKeyring(const QString &path);
// A keyring gpgv can read: a binary one as it is, an ASCII-armoured one
// written out once in binary into the scratch folder. Empty when the file
// cannot be read or holds no key.
QString binaryKeyring(const QString &path);
// The binary packets of every ASCII-armoured public key block in the text;
// empty when there is none or one is damaged.
QByteArray dearmor(const QByteArray &armored);
// A keyring file of these binary keys in the scratch folder, written once.
QString scratchKeyring(const QString &name, const QByteArray &binary);

struct Release {
    bool ok = false;               // the text has fields and a SHA256 section
    QString suite, codename;       // "stable", "trixie"; empty when not given
    QDateTime date;                // invalid when the file sets none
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
// Empty when the Release file is the suite's (its Codename or Suite is
// `suite`); otherwise why not.
QString suiteProblem(const Release &release, const QString &suite);

// A signature checked with gpgv against one keyring.
struct Checked {
    enum Status { Good, Bad, UnknownKey, WrongKey, Failed } status = Failed;
    QByteArray text;     // clearsigned: the text the signature covers
    QString fingerprint; // of the key that signed (primary key), upper-case hex
    QString signer;      // the user ID gpgv names for a good signature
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
