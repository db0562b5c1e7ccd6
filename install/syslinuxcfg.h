#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace syslinuxcfg
{

// The whole syslinux.cfg that boots the installed kernel:
//   default ostrakin / label ostrakin / <tab>kernel K / <tab>append initrd=I ARGS
// and one final newline. Without an initrd the append line carries only the
// options, since syslinux stops on an initrd= that names no file.
QByteArray text(const QString &kernelPath, const QString &initrdPath, const QString &bootArgs);

// An entry of an image's own boot menu, kept on the stick beside ours: its
// files at their paths on the stick, from its root ("/live/vmlinuz").
struct MenuEntry {
    QString title; // shown in the menu
    QString kernel;
    QStringList initrds; // in loading order
    QString options;
};

// Whether entry can be written: its paths start at the root and hold no
// blank, comma or control character, and its options no control character
// (anything else would end its line or its word and start another one).
bool fits(const MenuEntry &entry);

// A title as one line of the menu: control characters made blanks, blanks
// collapsed, at most 70 characters; fallback when nothing is left.
QString menuTitle(const QString &title, const QString &fallback);

// The whole syslinux.cfg with the image's entries kept: without any entry
// that fits, text(); else a menu drawn by the menu modules in installFolder
// that lists Ostrakin's entry first, as ownTitle, then each entry that fits,
// and starts Ostrakin's entry when no key is pressed within five seconds.
QByteArray menuText(const QString &kernelPath, const QString &initrdPath, const QString &bootArgs,
                    const QString &ownTitle, const QList<MenuEntry> &more);

// The folder, below the stick's root, that syslinux is installed into
// (syslinux --directory): ldlinux.sys, ldlinux.c32 and folderCfgText().
// ldlinux searches the folder it was installed into before any other
// (/boot/isolinux, /isolinux, /boot/syslinux, /syslinux, then /), and no
// image brings this folder, so the configurations an image carries are
// never read in place of Ostrakin's.
inline constexpr const char *installFolder = "ozkboot";

// The modules the menu of menuText() needs in installFolder, from
// syslinux's BIOS modules (moduleFolder); each matches the ldlinux that
// the syslinux command installs.
inline constexpr const char *menuModules[] = {"menu.c32", "libutil.c32"};
inline constexpr const char *moduleFolder = "/usr/lib/syslinux/modules/bios";
QString moduleSource(const char *module);

// The syslinux.cfg in installFolder: it hands over to /syslinux.cfg, which
// stays the one file that holds the entry.
QByteArray folderCfgText();

} // namespace syslinuxcfg
