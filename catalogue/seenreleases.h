#pragma once

// The newest signed list this computer has seen for each release: a Debian
// suite's Release date, the file a checksum list names. A server that sends
// an older one (an out-of-date mirror, or files replayed to hold back a fix)
// is refused, as apt refuses a Release file older than the one it has.
// Kept in /var/lib/ostrakin/seen-releases, or the file OSTRAKIN_SEEN_RELEASES
// names when root alone can change it and its folder.

#include "catalogue/releases.h"
#include "download/signedrelease.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace seenreleases
{

QString path();

// "<key>\t<value>" lines; lines that are not are skipped.
QMap<QString, QString> parse(const QByteArray &text);
QByteArray format(const QMap<QString, QString> &seen);

// What was seen for a key; empty when nothing was.
QString value(const QString &key);
// Keeps a value for a key, the file rewritten whole; false when it cannot
// be written (the check then goes on without a record).
bool record(const QString &key, const QString &value);

// The suite a ".../dists/<suite>/" folder is of; empty for another folder.
QString suiteOf(const QString &folder);
// A Debian suite's signed Release file: empty when it is the suite's and
// not older than the newest seen for it, else why not. `signedOk`: the
// signature was checked, so its date becomes the newest seen when newer.
QString releaseProblem(const signedrelease::Release &release, const QString &suite, bool signedOk);
// A row's file as a signed list names it: empty when its version is not
// older than the newest seen for the row, else why not; recorded when newer.
QString listedProblem(const releases::Release &row, const QString &name, const QString &listUrl);

} // namespace seenreleases
