#pragma once

#include "system/outcome.h"

#include <QSettings>
#include <memory>

// The record of a hard-disk install: the system-wide settings store of the
// organisation "Ostrakin" (no application name), its key "Location" and,
// since the uninstaller keeps later changes to the menu, "MenuDigest": the
// SHA-256 of the boot-menu file as the install left it.
namespace installrecord
{

std::unique_ptr<QSettings> openStore();

// True when "Location" is present, whatever its value, even an empty one.
bool isRecorded();

// Sets "Location" (and "MenuDigest" when menuDigest is not empty) and
// writes the store out.
Outcome record(const QString &location = QStringLiteral("/"), const QByteArray &menuDigest = {});

// The digest that record() stores for the menu's bytes: SHA-256, in hex.
QByteArray digestOf(const QByteArray &menuBytes);

// The recorded "MenuDigest"; empty in a record without one (written by an
// earlier version), which means the menu's state at install is unknown.
QByteArray menuDigest();

// Removes every key of the store and writes it out.
Outcome clear();

} // namespace installrecord
