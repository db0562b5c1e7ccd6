#pragma once

// Finding today's file of a release row in the distribution's own index when
// the download starts: the folder's checksum list names the file (a point
// release renames it), and that list, checked against the distribution's
// signing key where it signs it, gives the sum the file is checked against.
// A release the main server no longer has is looked for in its archive tree.

#include "catalogue/recipes.h"
#include "catalogue/releases.h"
#include "system/outcome.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <atomic>

namespace releaseindex
{

// How far the files were verified, for the finish page.
enum class Check {
    SigningKey, // the list (or the file) is signed by the distribution's key
    Checksum,   // the published list, as the server sent it
};

struct Resolved {
    Outcome outcome = Outcome::success(); // a failure ends the install
    QList<recipes::Fetch> fetches;        // in order: the image, or kernel then initrd
    QStringList sums;                     // per fetch, SHA-256, lower-case hex
    QString treeUrl;                      // the folder the files are in, without a trailing "/"
    QString server;                       // key of the server used (main or archive)
    QString listUrl;                      // the list that named the files
    Check check = Check::Checksum;
    QString keyOwner;           // Check::SigningKey: whose key
    QString signer;             // a signed file: the user ID of the key that signed it
    QString signerKey;          // and its fingerprint
    bool keyMissing = false;    // the row has a key, but its keyring is not installed
    bool keyNotShipped = false; // a release found on the server whose key Ostrakin does not have
};

Resolved resolve(const releases::Release &row, const std::atomic<bool> *cancel);

// Signature::OfFile: checks the downloaded file against its signature
// beside it, and notes the check in `resolved`. A failure names what was
// wrong; the caller removes the file.
Outcome checkFileSignature(const releases::Release &row, Resolved &resolved, const QString &path,
                           const std::atomic<bool> *cancel);

// The line for the finish page: "verified against Debian's signing key", ...
QString finishText(const Resolved &resolved);
// The same for an image written whole over a stick, once it matched its list.
QString imageFinishText(const Resolved &resolved);

// The keyring file of a key: the Debian package's, or for tests one in the
// folder OSTRAKIN_KEYRINGS ("<key>.gpg", with the accepted fingerprint in
// "<key>.fpr"), used only when root alone can change it. Empty when none is
// installed.
struct KeyringFile {
    QString path;
    QString pinned;
};
KeyringFile keyringFile(const releases::Keyring &ring);

// Pure parts.
// The binary key of an ASCII-armoured public key block; empty when the text
// is not one.
QByteArray dearmor(const char *armored);
// Where the row's list is looked for, with "{re}" segments left as they are:
// on the main server, or in the archive tree (empty when the row has none).
QString indexUrl(const releases::Release &row, bool archive = false);
// The names a folder's page links to, in page order; a subfolder ends in "/".
QStringList listedNames(const QString &page);
// Orders two versions ("24.04.5.1", "22.10") part by part as numbers:
// negative when a is older, 0 when the same, positive when newer.
int compareVersions(const QString &a, const QString &b);
// Orders two names of one pattern by the versions in them, the text
// between compared as text: negative when a is older.
int compareNames(const QString &a, const QString &b);
// The newest of the names that match the anchored pattern (versions compared
// part by part as numbers: 22.10 is newer than 22.9, 24.04.5.1 than
// 24.04.5); empty when none matches.
QString newest(const QStringList &names, const QString &anchoredPattern);
// The SHA-256 sums a list gives, name -> lower-case hex, in list order.
QList<QPair<QString, QString>> sumsIn(const QByteArray &list, releases::Index format);

} // namespace releaseindex
