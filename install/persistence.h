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
    // from, partition by partition: it keeps no changes in a file on the
    // stick's FAT partition, only on a partition of their own beside it
    // (install/persistpartition.h).
    LiveBoot,
    Casper, // Ubuntu's and Linux Mint's casper: casper/*.squashfs
    Dracut, // dracut's live module: LiveOS/squashfs.img, root=live:
    // archiso: keeps changes only on the file system cow_label= names.
    Archiso,
    PartitionOnly, // keeps changes only on a partition kiwi adds itself
};

// The live system of an image from its member paths and the options of the
// entry it boots.
System systemOf(const QStringList &members, const QString &bootOptions);

// True for the systems that take their changes from a file.
bool takesFile(System s);

// The file's path below the stick's top. dracut names it after the stick's
// file-system label and uuid as blkid prints them, "overlay-<label>-<uuid>",
// a stick without a label giving "overlay--<uuid>". dracut's script puts
// the label in its paths unquoted: a label with a blank (or other
// characters than letters, digits, "_", "." and "-") is never found, so it
// gives an empty name, and no file is offered.
QString fileName(System s, const QString &stickLabel, const QString &stickUuid);

// Why a live system that keeps its changes in a file is offered none on a
// stick with this label; empty where the label is no reason.
QString labelRefusal(System s, const QString &stickLabel);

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
// The least size of a file for changes, new or kept, in MiB.
constexpr qint64 leastMiB = 64;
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
    // The live system keeps changes only on a partition of their own:
    // the stick's own (partition, used as it is), or, when it has none,
    // one made by preparing the stick anew, which erases it (the sizes
    // are then the partition's).
    QString partition;
    bool needsPartition = false;
    // A file at the name that the live system could not use: what it
    // holds, in words. The answer is then whether to replace it.
    QString unusable;
    QString file;
};

struct Plan {
    System system = System::None;
    QString file;   // below the stick's top
    QString option; // for the kernel lines
    qint64 bytes = 0;
    bool kept = false; // the file was there already and is used as it is
    // A live system that keeps changes on a partition: the stick's partition
    // labelled "persistence" (always kept as it is), or, when it has none and
    // the user asked for one, the bytes of the partition the stick is to be
    // prepared with first.
    QString partition;
    qint64 prepareRoomBytes = 0;
    // A file at the name that holds no usable changes is set aside for the
    // new one (and comes back should the install fail).
    bool replaces = false;

    bool chosen() const
    {
        return system != System::None && (!file.isEmpty() || !partition.isEmpty());
    }
};

// The finish page's line about the file.
QString finishNote(const Plan &plan);

} // namespace persistence
