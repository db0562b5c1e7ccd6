#pragma once

// Kernel options from a syslinux or isolinux configuration, fitted to the
// target: the initrd is Ostrakin's own, and the root is the target volume.

#include <QString>

namespace unpack
{

// The options of the entry syslinux would boot (see syslinuxconf), or, in a
// file without such an entry, of its first APPEND line; initrd= words
// removed and fitted to the target (fitToTarget). Empty when there is no
// APPEND at all. INCLUDEd files are not read: this is one file on its own.
QString kernelArgsFromConfig(const QString &configText, const QString &volumeId);

// The same for a file; a file that cannot be read gives the empty text.
QString kernelArgsFromConfigFile(const QString &path, const QString &volumeId);

// rootfstype=iso9660 made rootfstype=auto and root=CDLABEL=… made
// root=<volumeId>, the volume the image was unpacked to.
QString fitToTarget(const QString &options, const QString &volumeId);

} // namespace unpack
