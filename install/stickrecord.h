#pragma once

// An install's own record on the stick, kept from before its first write to
// the stick until it has finished: the files it is about to write there, one
// path below the stick's top per line. A record found at the start of an
// install is what an earlier run of Ostrakin left when it was cut short (a
// kill, a pulled stick, a power cut): the files it names may be half
// written, and are Ostrakin's own, never the user's.

#include "system/outcome.h"

#include <QString>
#include <QStringList>

namespace stickrecord
{

inline constexpr const char *recordName = "ozkpendg.txt";

// What a record at the stick's top holds.
struct Record {
    bool present = false;
    QStringList files; // below the stick's top, as written in the record
};

// The record below root (the stick's top, with a trailing "/"), or none.
Record read(const QString &root);

// Writes the record below root, listing files, as a whole (a temporary file
// beside it, flushed, then renamed over it).
Outcome write(const QString &root, const QStringList &files);

// Adds more to *recorded (each path once) and writes the record again.
Outcome add(const QString &root, QStringList *recorded, const QStringList &more);

// Takes the record away once the install is complete.
Outcome remove(const QString &root);

// The paths of a record that may be taken as below the stick's top: no
// empty, "." or ".." part and none that starts with "/". A record is read
// from the stick, and the stick is outside input.
QStringList safePaths(const QStringList &listed);

// Deletes each of the record's files below root that is still there,
// without following a link on the way; a link at the name itself is
// deleted, not what it points to. Returns what could not be deleted,
// "path: reason".
QStringList dropFiles(const QString &root, const QStringList &files);

} // namespace stickrecord
