#pragma once

#include <QByteArray>
#include <QString>

// The GRUB legacy menu file: the two edits that make the menu show, and the
// Ostrakin entry appended after them. Pure text in, text out; the caller
// reads and writes the file.
namespace grubmenu
{

// What goes into the entry's lines.
struct Entry {
    QString root;           // GRUB name of the partition, e.g. (hd0,0)
    QString kernelCmdWord;  // "kernel"
    QString kernelTypeFlag; // empty, or e.g. --type=netbsd
    QString kernelFilePath; // /boot/ozkkern or /ozkkern
    QString bootArgs;
    QString initrdCmdWord; // "initrd", or empty when there is no initrd
    QString initrdFilePath;
    QString initrdExtra;
};

// The old menu, line by line, with the first hiddenmenu line commented out
// and the first timeout line set to 15 seconds; lines joined by "\n", no
// newline after the last. Bytes other than those two lines are kept as
// they were.
QByteArray editedLines(const QByteArray &oldMenu);

// The whole new menu file: edited old lines, an empty line, then
//   title Ostrakin / root R / KERNELWORD FLAG PATH ARGS / INITRDWORD PATH EXTRA / boot
// and a final newline. Empty values keep their separating spaces; values
// are copied as they are ("%1" in the old menu stays "%1").
QByteArray withEntry(const QByteArray &oldMenu, const Entry &entry);

// The menu without Ostrakin's entries: each block from a "title Ostrakin"
// line through its "boot" line (ending early at the next title), and the
// empty line withEntry() put before it. Every other line stays as it is,
// DOS line ends included.
QByteArray withoutEntry(const QByteArray &menu);

} // namespace grubmenu
