#pragma once

// What 7z said went wrong while it unpacked: its "ERROR:" lines, read as
// bytes from its output (7z runs with an English locale). Pure: the text
// comes from a 7z run elsewhere, so tests feed captured output.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace unpack
{

struct UnpackErrors {
    // Files and folders below the target that 7z could not create, each
    // for a reason that lies in its name (a character the file system
    // refuses, a name too long): relative to the target, as given.
    QStringList names;
    // The target has no room left (ENOSPC, EDQUOT), also when 7z said so
    // while creating a file.
    bool full = false;
    // A file outgrew what the target takes in one file (EFBIG).
    bool tooLarge = false;
    // Every other error 7z reported, as it worded it: a write that failed
    // part-way, damaged data, an image it could not read.
    QStringList others;
    bool isEmpty() const { return names.isEmpty() && !full && !tooLarge && others.isEmpty(); }
};

// Reads 7z's output and error output of a run that unpacked into prefix
// (the -o folder, ending in "/").
UnpackErrors readUnpackErrors(const QByteArray &out, const QByteArray &err, const QString &prefix);

} // namespace unpack
