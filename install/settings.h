#pragma once

#include "system/outcome.h"

#include <QList>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

// The record of a hard-disk install: the system-wide settings store of the
// organisation "Ostrakin" (no application name), its key "Location" and,
// since the uninstaller keeps later changes to the menu, "MenuDigest": the
// SHA-256 of the boot-menu file as the install left it. An install under
// way is recorded too, before its first write to the disk: "Pending" says it
// has not finished, and "Temporary" names the files of its own it keeps
// meanwhile (downloads under way, earlier files set aside), so that an
// install cut short by a power cut or a kill is still offered for removal.
// "MenuBackup" names the backup of GRUB legacy's menu.lst beside it (empty:
// none); it is on record before the backup or the menu is written.
namespace installrecord
{

std::unique_ptr<QSettings> openStore();

// True when "Location" is present, whatever its value, even an empty one.
bool isRecorded();

// Sets "Location" (and "MenuDigest" when menuDigest is not empty), ends
// "Pending" and writes the store out. "Temporary" stays until
// forgetTemporaries().
Outcome record(const QString &location = QStringLiteral("/"), const QByteArray &menuDigest = {});

// The digest that record() stores for the menu's bytes: SHA-256, in hex.
QByteArray digestOf(const QByteArray &menuBytes);

// The recorded "MenuDigest"; empty in a record without one (written by an
// earlier version), which means the menu's state at install is unknown.
QByteArray menuDigest();

// Sets "MenuDigest" and "MenuBackup" (the backup's name in the menu's
// folder, empty when there is none) before the menu is written, so that
// the uninstaller knows both whatever point a kill comes at; "Pending"
// stays as it was. Written out and flushed.
Outcome recordMenu(const QByteArray &menuDigest, const QString &backupName);

// The recorded menu backup's name: "menu.lst.bak" in a record without the
// key (written by an earlier version, whose backup had that name), none
// when the key is empty.
std::optional<QString> menuBackup();

// Removes every key of the store and writes it out.
Outcome clear();

// Every key and value of the store, to put back with restore().
using Saved = QList<std::pair<QString, QVariant>>;
Saved saved();
Outcome restore(const Saved &keys);

// Records an install under way at location: "Location", "Pending", an
// empty "MenuBackup", no "MenuDigest" and no "Temporary"; written out and
// flushed to the disk.
Outcome recordPending(const QString &location = QStringLiteral("/"));

// True when the record is of an install that never finished.
bool isPending();

// Adds paths to "Temporary" (written out and flushed), and the list as
// recorded.
Outcome addTemporaries(const QStringList &paths);
QStringList temporaries();
Outcome forgetTemporaries();

} // namespace installrecord
