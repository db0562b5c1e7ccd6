#pragma once

// Reading the release feeds and folder pages the distributions publish:
// which release numbers they name. Pure: nothing here fetches. A number is
// returned only when it fully matches its feed's strict pattern, since it
// goes on into paths, file names and boot options; anything else in a feed
// is passed over.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace feedparsers
{

// A release number that may go into a path, a file name or a boot option:
// one to four parts of one to three digits ("46", "26.04", "16.1").
bool isSafeNumber(const QString &number);

// Release numbers compared part by part as numbers: <0, 0 or >0.
int compareNumbers(const QString &a, const QString &b);

// Fedora's releases.json: the numbered releases (no Beta) with an x86_64 image.
QStringList fedoraReleases(const QByteArray &json);

// Ubuntu's meta-release-lts: the series ("26.04") of the supported LTS releases.
QStringList ubuntuLtsSeries(const QByteArray &metaRelease);

// A folder page of Debian's current or current-live tree: the major
// numbers of the amd64 images it names ("debian-13.2.0-amd64-netinst.iso",
// "debian-live-13.2.0-amd64-gnome.iso").
QStringList debianMajors(const QString &page);

// A folder page: the subfolders whose name fully matches the anchored
// pattern (anchored with \z: "$" would let a final new line through),
// each as the pattern's first group (Mint's "22.1" as "22",
// CentOS's "10-stream" as "10").
QStringList folderNumbers(const QString &page, const QString &anchoredPattern);

} // namespace feedparsers
