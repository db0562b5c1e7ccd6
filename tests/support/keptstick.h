#pragma once

// Keeping images whole on a stick through the window, as a user does, and
// the images the tests keep: the live images built once per machine.

#include "install/keptimages.h"
#include "support/windowharness.h"

#include <QString>
#include <functional>

class ostrakin;

namespace keptstick
{

// Runs a build script of tests/scripts that prints the cached image's path;
// empty with *error set when it fails.
QString cachedImage(const QString &script, QString *error);

// Points the install at the unpacked GRUB 2 packages for its BIOS GRUB.
void useTestGrub();

// The tools an install uses, with the test's GRUB.
keptimages::Tools tools();
// The file-system UUID of node, as blkid reads it.
QString uuidOf(const QString &node);

// Keeps iso whole on the FAT partition node with the window's install;
// during, when given, runs on the window's event loop every 20 ms while the
// install runs.
InstallRun keep(const QString &node, const QString &iso,
                const std::function<void(ostrakin &)> &during = {});

} // namespace keptstick
