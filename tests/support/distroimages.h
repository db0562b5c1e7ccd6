#pragma once

// Images shaped like today's distribution images, built at test time with
// xorriso: the boot configurations of tests/data/images/<tree> at their
// paths (see the README there for where each text comes from), Debian's
// netboot kernel and initrd under the distribution's own names, and in the
// place of the image's own UEFI loaders Debian's shim and signed GRUB (or
// systemd-boot's loader, for Arch). Each kernel line gets
// "loglevel=7 console=ttyS0" so that Linux shows its command line on the
// serial line.

#include <QList>
#include <QString>

namespace distroimages
{

struct Distro {
    const char *name;  // for test rows
    const char *tree;  // folder below tests/data/images
    const char *label; // the image's volume label
};

// Fedora 41 Workstation Live, archiso 2021.12, Ubuntu 24.04 desktop,
// openSUSE Tumbleweed live, Debian 13 live.
const QList<Distro> &all();

// The image of all() with that name, or null.
const Distro *named(const QString &name);

// Builds the image of d at iso; false with a reason in *error.
bool build(const Distro &d, const QString &iso, QString *error);

// What the tests need installed: xorriso, cpio, the netboot files, syslinux'
// BIOS modules, shim-signed, grub-efi-amd64-signed and systemd-boot-efi.
// Empty when all is there, else what is missing.
QString missingTools();

} // namespace distroimages
