#pragma once

// What Ostrakin needs from the system at run time, in two tables: the
// outside tools it runs, and the files it reads from packages. Each names
// the Debian package that brings it. The locate warnings name that package,
// and the Debian package's Depends are made from these tables at configure
// time (cmake/Install.cmake reads the lines between the markers in
// runtimedeps.cpp), so a new tool or file is one line there. Debian's signed
// UEFI loaders are only recommended: they conflict with nothing, but GRUB
// legacy's package conflicts with GRUB 2's, and without them a stick still
// starts through the BIOS.

#include <QList>
#include <QString>

namespace runtimedeps
{

enum class Declared {
    Depends,    // listed in the package's Depends
    Recommends, // listed in its Recommends: Ostrakin works without, doing less
    Essential,  // from an Essential package, which Debian never lists
};

struct Tool {
    const char *command; // as Ostrakin looks it up
    const char *package;
    Declared declared;
};

struct File {
    const char *path; // read from this path (or folder) as it stands
    const char *package;
    Declared declared;
};

const QList<Tool> &tools();
const QList<File> &files();

// The package that brings command, or the command's own name for one that
// is not in the table.
QString packageOf(const QString &command);

} // namespace runtimedeps
