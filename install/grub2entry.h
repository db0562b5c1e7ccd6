#pragma once

#include "system/outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// GRUB 2 as the hard disk's boot loader. Where a GRUB legacy menu.lst
// exists, the legacy edit is used unchanged; otherwise, when GRUB 2's
// grub.cfg exists, Ostrakin's entry goes into custom.cfg beside it, which the
// generated grub.cfg sources at its end (41_custom), so the menu needs no
// regeneration. The entry is written between two marker lines so that it can
// be found again.
namespace grub2
{

enum class MenuKind {
    Legacy, // /boot/grub/menu.lst
    Grub2,  // custom.cfg beside /boot/grub/grub.cfg or /boot/grub2/grub.cfg
    None,   // no GRUB found: a hard-disk install is refused
};

struct BootMenu {
    MenuKind kind = MenuKind::None;
    QString file; // the file the entry goes into; empty for None
};

// bootDir is the boot directory with a trailing separator ("/boot/"); tests
// pass a folder of their own. A menu.lst wins over a grub.cfg, so that where
// GRUB legacy is present its behaviour stays as it was.
BootMenu detectBootMenu(const QString &bootDir = QStringLiteral("/boot/"));

// What the user reads when neither GRUB legacy nor GRUB 2 is found (nothing
// has been written by then).
QString noBootMenuText();

// Success when detectBootMenu(bootDir) finds GRUB legacy or GRUB 2;
// otherwise the failure that tells the user noBootMenuText().
Outcome requireBootMenu(const QString &bootDir = QStringLiteral("/boot/"));

enum class KernelKind {
    Linux,   // linux + initrd
    Memdisk, // the MEMDISK loader with a disk image: linux16 + initrd16
    NetBSD,  // knetbsd, no initrd
};

struct Entry {
    QString uuid; // file-system UUID of the partition that holds the boot files
    KernelKind kind = KernelKind::Linux;
    QString kernelPath; // as seen from that partition's root, e.g. /boot/ozkkern
    QString bootArgs;   // the kernel command line
    QString initrdPath; // empty: no initrd line
};

// The marker lines around Ostrakin's block in custom.cfg.
extern const char *const blockBegin;
extern const char *const blockEnd;

// Turns a kernel command line into words for GRUB's script parser: each
// option is passed on as one word, and nothing in it (";", "}", "$", quotes,
// wildcards, ...) can become a GRUB command or be expanded. An option in
// double quotes (foo="a b") keeps its blank; GRUB quotes it again for the
// kernel.
QString quoteArgs(const QString &kernelCommandLine);

// Checks what goes into the entry: a UUID that GRUB's search can use and
// paths that need no quoting. Returns an empty text when all is well,
// otherwise the reason in words.
QString checkEntry(const Entry &entry);

// The "Ostrakin" menu entry: a search for entry.uuid that sets root, the
// kernel line with quoteArgs(bootArgs), and the initrd line where there is one.
QStringList menuEntryLines(const Entry &entry);
// The same entry under another title, quoted so that nothing in it is read
// as GRUB's script; initrds, each a path checkEntry takes, on its one line.
QStringList menuEntryLines(const Entry &entry, const QString &title, const QStringList &initrds);

// Ostrakin's block: the markers, a 15-second visible menu, and the
// "Ostrakin" menu entry. Ends with a line feed.
QByteArray blockText(const Entry &entry);

// custom.cfg as it is to be written: the old content (possibly empty), a line
// feed when it did not end with one, then the block.
QByteArray withBlock(const QByteArray &oldContent, const Entry &entry);

// The content with every Ostrakin block (and the line feed added before it)
// taken out again.
QByteArray withoutBlock(const QByteArray &content);

// The backup of custom.cfg: ozkcustom.cfg.bak in the same folder, a name of
// Ostrakin's own, so no file of the user's is ever taken for it.
QString backupPath(const QString &customCfg);

// Writes the entry into customCfg (a path ending in custom.cfg). An existing
// file is first copied to backupPath() and the copy verified; a backup left
// by an earlier install is replaced, or removed when there is no custom.cfg.
// The new file is written to a temporary file in the same folder, synced and
// renamed into place, with the old file's mode and owner. A custom.cfg that
// is a link stays one: the file it leads to is written. *written, when
// given, gets the new bytes of custom.cfg. beforeWrite, when given, is told
// the digest custom.cfg will have before anything is written, and a
// failure there stops the install.
Outcome installEntry(const QString &customCfg, const Entry &entry, QByteArray *written = nullptr,
                     const std::function<Outcome(const QByteArray &digest)> &beforeWrite = {});

// The names Ostrakin writes in custom.cfg's folder.
QStringList writtenNames();

// Takes the entry back out of the custom.cfg files under bootDir (grub/ and
// grub2/). Where custom.cfg still holds Ostrakin's block: when its digest is
// menuDigest (exactly what the install left) and there is a backup, the
// backup's bytes are put back; otherwise only the block is taken out and
// every other line stays (a custom.cfg that the install created and that
// holds nothing else is deleted). A custom.cfg without the block is never
// changed. A backup beside it is deleted in every case. Links stay links:
// the file a custom.cfg link leads to is what changes. What could not be
// restored or removed is appended to problems, as "path: reason".
void removeEntry(const QString &bootDir, QStringList *problems, const QByteArray &menuDigest = {});

} // namespace grub2
