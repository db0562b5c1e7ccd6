#pragma once

// Reading the release feeds in the background: at most once a day from the
// distributions' servers, the bodies kept in a cache folder that only root
// can change; between checks, and whenever a server cannot be reached, the
// cached copies are read instead. Without either, nothing is found and the
// built-in rows stand as they are.
//
// The folder is /var/cache/ostrakin/feeds, or the one named by the
// environment variable OSTRAKIN_FEED_CACHE; OSTRAKIN_FEEDS=off turns the
// feeds off. Which servers are asked follows the server table (a
// servers.conf may point them elsewhere).

#include "catalogue/feeds.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <atomic>

namespace feedcache
{

bool enabled();

// The cache folder in use.
QString folder();

// Whether the folder may be used: owned by root, writable by no group or
// other account (made so when it does not exist yet).
bool usableFolder(const QString &path);

// Whether the feeds were checked less than a day before `now` (a check
// that reached no server does not count).
bool checkedRecently(const QString &folder, const QDateTime &now);

// Reads every feed (from its server or the cache, as above) and makes the
// rows of the releases they name that are newer than the built-in ones.
// Blocks: runs on a worker. cancel stops it between and within transfers.
QList<feeds::Made> lookUp(const std::atomic<bool> *cancel);

} // namespace feedcache
