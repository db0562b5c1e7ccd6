#pragma once

// The servers the catalogue downloads from: one table of keys and built-in
// base addresses, each of which the configuration file may replace.
//
// Overrides: an INI file whose group [servers] maps a key to a base address,
// read from the path in the environment variable OSTRAKIN_SERVERS, or else
// from /etc/ostrakin/servers.conf when that file exists, and only when no
// other account than root can change it. A base address may
// use http, https or ftp and may carry a port and a folder.

#include <QString>
#include <QStringList>

namespace servers
{

struct Server {
    const char *key;
    const char *what;        // which server it is, for people editing the file
    const char *defaultBase; // built in
};

// Every server, in one table.
const QList<Server> &table();
QStringList keys();

// A file that only root can change: the file (links followed) and its
// folder are owned by root and writable by no group or other account.
bool isTrustedFile(const QString &path);

// The path of the configuration file in use, or empty when there is none.
// A file that isTrustedFile() refuses is ignored, with a warning that names
// it on standard error.
QString configPath();

// The base address of a server: the configured one, else the built-in
// default. Empty for a key that is not in the table.
QString base(const QString &key);

// base + path with exactly one "/" between them.
QString join(const QString &base, const QString &path);
QString url(const QString &key, const QString &path);

// The host a user types into an installer for this server: the host of its
// base address, with ":port" when the base names one. A base without a
// scheme (the CentOS installation server) is taken as a host name as it is.
QString hostForUser(const QString &key);
// The folder part of the base address, without a trailing "/" ("" for a
// base of scheme and host only); a folder the user types is below it.
QString folderForUser(const QString &key);

} // namespace servers
