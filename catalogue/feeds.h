#pragma once

// Releases that came out after this Ostrakin: the feeds and folder pages
// the distributions publish name them, and each one found is offered as a
// row made from its distribution's newest built-in row, its number put in
// place of the old one (same recipe, same checks, same keys where the key
// is the same). Rows found are kept for the run; nothing here fetches.

#include "catalogue/recipes.h"
#include "catalogue/releaseindex.h"
#include "catalogue/releases.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace feeds
{

enum class Format {
    FedoraJson,        // Fedora's releases.json
    UbuntuMetaRelease, // Ubuntu's meta-release-lts
    DebianImages,      // a folder of Debian's current or current-live tree
    Folders,           // a folder page whose subfolders are the releases
};

struct Feed {
    const char *distro;
    const char *server; // key of the server table
    const char *path;   // below the server
    Format format;
    const char *pattern; // Folders: anchored (at its end by \z), its first group the number
    const char *cache;   // the file's name in the cache
};
const QList<Feed> &table();

// The release numbers a feed's body names, each of its strict form.
QStringList numbersIn(const Feed &feed, const QByteArray &body);

// The number of a built-in version text ("26.04 Server_Live_x64": "26.04";
// "Stream 10_NetInstall_x64": "10"); empty for one without ("Latest_Live_x64").
QString numberOf(const QString &versionText);

// A row made from a built-in one, with the strings it points to.
struct Made {
    releases::Release row{};
    QList<QByteArray> texts; // what row's fields point into
    QString number;
    bool isDefault = false; // made from the distribution's default row
};
// The rows for a release number of a distribution: one per built-in row of
// its newest built-in release whose folder, file or list names that
// release's number, with the new number in its place. Empty when the
// number is not newer than every built-in one or not of the strict form.
QList<Made> rowsFor(const QString &distro, const QString &number);

// The rows found in this run (kept until the program ends).
// Adds a distribution's found rows, each version text once; returns how
// many were new.
int add(QList<Made> rows);
// A found row of this distribution and version text, or nullptr.
const releases::Release *find(const QString &distro, const QString &versionText);
const releases::Release *find(const QString &distro, const recipes::Markers &markers);
// Whether the row is one found on a server.
bool isFound(const releases::Release *row);

// A found row's files rest on their list alone where Ostrakin has no key
// for them: the list must have come over https. The resolved result as it
// is, or with a failure in its place; built-in rows pass as they are.
releaseindex::Resolved checkedEnough(const releases::Release &row, releaseindex::Resolved r);

struct Offer {
    QString version; // the version text, a key
    QString shown;   // as the version list shows it
    bool isDefault = false;
};
// A distribution's found versions, newest first.
QList<Offer> offers(const QString &distro);

} // namespace feeds
