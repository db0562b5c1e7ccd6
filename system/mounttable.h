#pragma once

#include <QList>
#include <QString>

// The kernel's mount table (/proc/mounts): one mounted file system per line,
// device and mount point first, with spaces and the like written as octal
// escapes (\040). Parsing is apart from reading, so tests feed captured tables.
namespace mounttable
{

struct Entry {
    QString device;     // decoded
    QString mountPoint; // decoded; empty when the line has one field only
};

// Turns the table's \NNN octal escapes back into the characters they stand for.
QString decodeField(const QString &field);

// Every non-empty line, in table order.
QList<Entry> parse(const QString &tableText);

// Mount point of the first line whose device field is exactly node; empty
// when node is not mounted (or the table cannot be read).
QString mountPointOf(const QString &tableText, const QString &node);

// Device field of the first line whose device names a /dev/ path and is
// mounted exactly at mountPoint; empty when there is none.
QString deviceAt(const QString &tableText, const QString &mountPoint);

// The text of the table at tablePath(); empty when it cannot be read.
QString read();

// Where read() looks: /proc/mounts unless a test points it elsewhere.
QString tablePath();
void setTablePath(const QString &path);

} // namespace mounttable
