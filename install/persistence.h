#pragma once

// Keeping a live system's changes on the stick it starts from, in a file:
// which live system an image carries (told by its own files and boot
// options, never by its name), the file that system looks for, the kernel
// option that makes it look, and the sizes the file may have.

#include <QString>
#include <QStringList>

#include <optional>

namespace persistence
{

enum class System {
    None, // no live system that Ostrakin knows
    // Debian's live-boot (live/*.squashfs, boot=live). It looks for its
    // "persistence" file or partition on every device but the one it started
    // from, which on a one-partition stick is the only one: it keeps no
    // changes there, so it is not offered a file.
    LiveBoot,
    Casper,        // Ubuntu's and Linux Mint's casper: casper/*.squashfs
    Dracut,        // dracut's live module: LiveOS/squashfs.img, root=live:
    PartitionOnly, // keeps changes only on a partition of its own (archiso, kiwi)
};

// The live system of an image from its member paths and the options of the
// entry it boots.
System systemOf(const QStringList &members, const QString &bootOptions);

// True for the systems that take their changes from a file.
bool takesFile(System s);

// The file's path below the stick's top. dracut names it after the stick's
// file-system label and uuid; a label it could not name a file after (one
// with other characters than letters, digits, " ", "_", "." and "-") gives
// an empty name, and no file is offered.
QString fileName(System s, const QString &stickLabel, const QString &stickUuid);

// The kernel options that make the live system use the file.
QString option(System s, const QString &stickUuid);

// A boot configuration's text (syslinux, GRUB, a loader entry) with the
// option added to every kernel line that starts the live system: after
// boot=casper or root=live:..., or after a GRUB "linux" line's kernel below
// /casper/. Words of the option a line
// already holds are not added again.
QString withOption(const QString &text, System s, const QString &option);

// Ostrakin's own kernel options: as withOption, or with the option put in
// front where no such place is in them.
QString entryOptions(const QString &bootArgs, System s, const QString &option);

// The file system inside the file: its label, and the folders it holds from
// the start.
struct Content {
    QString label;
    QStringList folders;
};
Content contentFor(System s);

constexpr qint64 mib = qint64(1) << 20;
// The sizes a new file may have, in MiB.
struct Limits {
    qint64 least = 0;
    qint64 most = 0;
    qint64 suggested = 0;
};
// free: the stick's free bytes; needed: what the install will still write
// there. The file stays below 4 GiB (FAT32's largest file) and leaves room
// for the boot loader's files; none when even the least size does not fit.
std::optional<Limits> sizeLimits(qint64 free, qint64 needed);

// What the user chose, and what the install did about it.
// What the live system's changes may be kept in, as the user is asked: a
// size between least and most, or the file the stick holds already, used
// as it is.
struct Offer {
    qint64 leastMiB = 0;
    qint64 mostMiB = 0;
    qint64 suggestedMiB = 0;
    bool existing = false;
    qint64 existingMiB = 0;
};

struct Plan {
    System system = System::None;
    QString file;   // below the stick's top
    QString option; // for the kernel lines
    qint64 bytes = 0;
    bool kept = false; // the file was there already and is used as it is

    bool chosen() const { return system != System::None && !file.isEmpty(); }
};

// The finish page's line about the file.
QString finishNote(const Plan &plan);

} // namespace persistence
