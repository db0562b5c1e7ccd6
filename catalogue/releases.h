#pragma once

// Today's releases: one row per version. A row names a stable place on a
// server and a pattern for the file's name; which file that is today is read
// from the distribution's own checksum list in that folder when the download
// starts (releaseindex), and the list is checked against the distribution's
// signing key where it signs one. Pure: nothing here fetches.

#include "catalogue/recipes.h"

#include <QString>
#include <QStringList>

namespace releases
{

// How the checksum list is read.
enum class Index {
    Sums,     // GNU or BSD lines: SHA256SUMS, *-CHECKSUM, sha256sums.txt, CHECKSUMS
    TreeInfo, // an installation tree's .treeinfo: "images/pxeboot/vmlinuz = sha256:<hex>"
    Release,  // Debian: dists/<suite>/InRelease names the SHA-256 of the installer's SHA256SUMS
};

// What carries the signature.
enum class Signature {
    None,        // nothing is signed: the list as the server sent it over https
    Detached,    // the list's own signature beside it (suffix: .gpg, .sign, .asc)
    Clearsigned, // the list is signed inline
    InRelease,   // Debian's InRelease (or Release with Release.gpg)
    OfFile,      // the file itself has a signature beside it (suffix: .sig)
};

// A keyring a signature is checked against.
struct Keyring {
    const char *key;
    const char *owner;             // "Debian": "verified against Debian's signing key"
    const char *path;              // from a Debian package; nullptr: none is shipped
    const char *package;           // the package that installs it
    const char *fingerprint;       // the only key accepted from it; nullptr: any key in it
    const char *armored = nullptr; // the key shipped as text, where Debian packages none
};
const QList<Keyring> &keyrings();
const Keyring *keyring(const QString &key);

struct Release {
    const char *distro;
    const char *version; // the version text, a key
    recipes::Kind kind;  // NetbootPair, LiveIso or WholeImage
    const char *server;  // key of the server table
    const char *folder;  // below the server, ends with "/"; one segment "{re}" is the newest
                         // subfolder whose name matches re
    const char *file;    // regular expression of the file's name below folder (image or kernel)
    const char *file2;   // the initrd's, for a netboot pair
    const char *options; // kernel options; "%r" is the tree's address; nullptr: from the image
    const char *index;   // the list's name in folder; "{re}": the newest name matching re
    Index format;
    Signature signature;
    const char *suffix;        // of the signature file (Detached, OfFile)
    const char *keyring;       // key of the keyring table; nullptr: none
    const char *archive;       // server a release moves to when it is retired; nullptr: none
    const char *archiveFolder; // folder there; nullptr: the same folder
    const char *entry;         // Release: the list's path below the suite's folder
};

// Every row, in catalogue order.
const QList<Release> &table();

// The row of this distribution and version text, or nullptr.
const Release *find(const QString &distro, const QString &version);
// The row whose version reads to these markers, or nullptr.
const Release *find(const QString &distro, const recipes::Markers &markers);

// The versions a distribution gains, in list order.
QStringList versionsOf(const QString &distro);

// The file pattern of a row, anchored: `which` 0 is the ISO or kernel, 1 the initrd.
QString pattern(const Release &row, int which);
// Whether a name (below the folder) is the row's file.
bool matches(const Release &row, int which, const QString &name);

// The kernel options with the tree's address filled in; the address is
// given without a trailing "/".
QString options(const Release &row, const QString &treeUrl);

} // namespace releases
