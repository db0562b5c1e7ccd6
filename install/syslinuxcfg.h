#pragma once

#include <QByteArray>
#include <QString>

namespace syslinuxcfg
{

// The whole syslinux.cfg that boots the installed kernel:
//   default ostrakin / label ostrakin / <tab>kernel K / <tab>append initrd=I ARGS
// and one final newline. Without an initrd the append line carries only the
// options, since syslinux stops on an initrd= that names no file.
QByteArray text(const QString &kernelPath, const QString &initrdPath, const QString &bootArgs);

// The folder, below the stick's root, that syslinux is installed into
// (syslinux --directory): ldlinux.sys, ldlinux.c32 and folderCfgText().
// ldlinux searches the folder it was installed into before any other
// (/boot/isolinux, /isolinux, /boot/syslinux, /syslinux, then /), and no
// image brings this folder, so the configurations an image carries are
// never read in place of Ostrakin's.
inline constexpr const char *installFolder = "ozkboot";

// The syslinux.cfg in installFolder: it hands over to /syslinux.cfg, which
// stays the one file that holds the entry.
QByteArray folderCfgText();

} // namespace syslinuxcfg
