#pragma once

#include "install/grubmenu.h"
#include "system/outcome.h"

#include <QString>

// The boot menu on the hard disk: grubDir/menu.lst and its backup
// grubDir/menu.lst.bak, both replaced atomically. A menu.lst that is a
// link is followed, so the file GRUB reads is the one that changes.
namespace hddmenu
{

QString menuPath(const QString &grubDir);
QString backupPath(const QString &grubDir);

// Keeps a byte copy of the menu as the backup (checked to be identical),
// then writes the menu with the edits and the Ostrakin entry. *written,
// when given, gets the menu's new bytes.
Outcome addEntry(const QString &grubDir, const grubmenu::Entry &entry,
                 QByteArray *written = nullptr);

// Puts the backup back as the menu and deletes the backup. Without a
// backup nothing changes.
Outcome restore(const QString &grubDir);

// Uninstalling: when the menu's digest is menuDigest (it is exactly what the
// install left), restore(); otherwise (changed since, or no digest known)
// only Ostrakin's entry is taken out and every other line stays, and the
// backup, now out of date, is deleted.
Outcome removeEntry(const QString &grubDir, const QByteArray &menuDigest);

} // namespace hddmenu
