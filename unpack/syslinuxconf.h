#pragma once

// Reading a syslinux or isolinux configuration as syslinux 6 reads it, over
// a set of files the caller hands out by name (an image's members, or the
// copies on a stick): INCLUDE inserts a file, CONFIG starts another one, and
// names are resolved against the working directory, which is the folder of
// the first configuration until a CONFIG gives another one in its APPEND.
// Keywords match in any letter case.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace syslinuxconf
{

// The text of the file at a member path (no leading "/", e.g.
// "syslinux/archiso_sys.cfg"), or nothing when there is no such file.
using ReadFile = std::function<std::optional<QString>(const QString &member)>;

struct Entry {
    bool found = false;
    QString label;       // the LABEL it came from; empty for a bare DEFAULT
    QString kernel;      // member path of the LINUX/KERNEL file
    QStringList initrds; // member paths, in loading order (INITRD list, then initrd=)
    QString options;     // APPEND without its initrd= words, blanks collapsed
    QString title;       // its MENU LABEL as written; empty when it has none
};

// The entry syslinux boots without a keypress: the DEFAULT label's (through
// CONFIG labels, and whichsys.c32 as started by syslinux), else the menu's
// MENU DEFAULT label, else the first LABEL that boots a Linux kernel.
Entry bootEntry(const QString &startMember, const ReadFile &read);

// Every label that boots a Linux kernel, in the order the menus list them:
// through INCLUDE and MENU INCLUDE, and into the menu a CONFIG label starts
// (each one once). Labels that start other loaders or modules are left out.
QList<Entry> linuxEntries(const QString &startMember, const ReadFile &read);

// Every configuration file reachable from startMember through INCLUDE,
// MENU INCLUDE and CONFIG (in any label), startMember first; files that
// cannot be read are left out.
QStringList reachableFiles(const QString &startMember, const ReadFile &read);

// The folders where startConfig looks first, in its order, each ending in
// "/"; the last is the root ("").
const QStringList &startFolders();

// The member a CD boot would read first: isolinux.cfg, then syslinux.cfg in
// boot/isolinux, isolinux, boot/syslinux, syslinux and the root; else the
// first member named isolinux.cfg or syslinux.cfg anywhere (the folder of
// isolinux.bin, as on openSUSE's boot/x86_64/loader). Empty when none.
QString startConfig(const QStringList &members);

// The options of an APPEND text: initrd= words removed and blanks collapsed;
// "-" (syslinux's "no options") gives the empty text.
QString optionsWithoutInitrd(const QString &append, QStringList *initrds = nullptr);

} // namespace syslinuxconf
