#pragma once

// The install driver's steps for the Disk Image type "Keep whole on the
// stick": the image read and checked, copied into the stick's images folder
// with the progress bar following it, and the menu rewritten; the USB target
// then installs syslinux as for any stick.

#include "install/keptimages.h"
#include "system/outcome.h"

#include <QStringList>

namespace engine
{
class Engine;
}

namespace keepinstall
{

// The type's key in the disk image type list.
inline constexpr const char *typeKey = "Keep whole on the stick";

// True when the window's choices keep an image whole.
bool chosen(engine::Engine &w);

// Refuses any target but a USB drive, reads the image, refuses what cannot
// start from a file or does not fit, then copies it and rewrites the boot
// files, all through w.journal. *refused, when given, tells whether a
// failure was one of those checks, before anything was written.
Outcome fill(engine::Engine &w, bool *refused = nullptr);

// The files fill() wrote, for the flush before syslinux.
QStringList written();

// The tools, as fill() finds them; tests point GRUB's BIOS files elsewhere.
keptimages::Tools tools(engine::Engine &w);
void setGrubFiles(const QString &grubMkimage, const QString &grubPcDir);

} // namespace keepinstall
