#pragma once

#include "install/grubmenu.h"
#include "system/outcome.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The boot menu on the hard disk: grubDir/menu.lst and its backup beside
// it, both replaced atomically. The backup is menu.lst.bak where that name
// is free, else ozkmenu.lst.bak, a name of Ostrakin's own: a menu.lst.bak
// that is there already is the user's, and is neither replaced nor
// removed. A menu.lst that is a link is followed, so the file GRUB reads is
// the one that changes.
namespace hddmenu
{

inline constexpr char legacyBackupName[] = "menu.lst.bak";
inline constexpr char ownBackupName[] = "ozkmenu.lst.bak";

QString menuPath(const QString &grubDir);
QString backupPath(const QString &grubDir, const QString &backupName = legacyBackupName);

// The backup's name for an install: menu.lst.bak unless a file of that
// name is there (legacyNameTaken).
QString chooseBackupName(bool legacyNameTaken);

// True for the names chooseBackupName() gives; a recorded name must be one.
bool isBackupName(const QString &name);

// The names Ostrakin writes in the menu's folder: menu.lst and the two
// backup names.
QStringList writtenNames();

// Told before anything is written: the digest the menu will have and the
// backup's name (empty when there is no menu to back up). A failure stops
// the install before its first write.
using BeforeWrite = std::function<Outcome(const QByteArray &menuDigest, const QString &backupName)>;

// Keeps a byte copy of the menu as the backup (checked to be identical),
// then writes the menu with the edits and the Ostrakin entry. *written,
// when given, gets the menu's new bytes.
Outcome addEntry(const QString &grubDir, const grubmenu::Entry &entry,
                 QByteArray *written = nullptr, const BeforeWrite &beforeWrite = {});

// Puts the backup back as the menu and deletes the backup. Without a
// backup nothing changes.
Outcome restore(const QString &grubDir, const QString &backupName = legacyBackupName);

// Uninstalling: when the menu's digest is menuDigest (it is exactly what the
// install left), restore(); otherwise (changed since, or no digest known)
// only Ostrakin's entry is taken out and every other line stays, and the
// backup, now out of date, is deleted. backupName is the install's backup
// (none: the install made none, and no backup is touched).
Outcome
removeEntry(const QString &grubDir, const QByteArray &menuDigest,
            const std::optional<QString> &backupName = QString::fromLatin1(legacyBackupName));

} // namespace hddmenu
