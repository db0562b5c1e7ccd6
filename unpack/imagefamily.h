#pragma once

// Which live system an image carries, told by its own files and the options
// of the entry it boots (never by its name), and whether that system can
// start from the image kept whole as a file on a stick: its initrd must find
// the file by an option GRUB passes it.

#include <QString>
#include <QStringList>

namespace imagefamily
{

enum class Family {
    LiveBoot,        // Debian's live-boot: live/*.squashfs, boot=live
    Casper,          // Ubuntu's and Linux Mint's casper: casper/, boot=casper
    Dracut,          // dracut's live module: LiveOS/squashfs.img, root=live:
    Archiso,         // Arch's archiso: arch/, archisolabel=
    DebianInstaller, // d-i: install.amd/ and no live system; it looks for a CD
    FreeBSD,         // FreeBSD's loader: no initrd sees GRUB's loop device
    Unknown,
};

// members: the image's member paths (with or without a leading "/");
// bootOptions: the kernel options of the entry it boots; diskInfo: the
// text of its .disk/info, if any.
Family familyOf(const QStringList &members, const QString &bootOptions,
                const QString &diskInfo = {});

bool startsFromFile(Family f);

// The family's name as the user reads it.
QString familyName(Family f);

// Why an image of the family cannot be kept whole, with the way that works;
// empty for the families that start from a file.
QString refusal(Family f);

// The kernel options an image kept at isoPath (on the stick, from its top,
// e.g. /ostrakin/images/x.iso) starts with: its own options, without words
// that would point its live system elsewhere, with the family's options for
// finding its image in a file. label: the image's volume label; stickUuid:
// the file-system UUID of the stick.
QString optionsFor(Family f, const QString &imageOptions, const QString &isoPath,
                   const QString &label, const QString &stickUuid);

} // namespace imagefamily
