#pragma once

// The one GRUB menu of a stick that keeps images whole, for BIOS and UEFI
// alike, built from the list of kept images (and the unpacked image's entry,
// where the stick has one); and that list, as it is stored on the stick.
// Pure: reading and writing are the caller's.

#include "install/grub2entry.h"
#include "unpack/imagefamily.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace loopbackmenu
{

// Where kept images live, from the stick's top, and the files beside them.
inline constexpr const char *imagesFolder = "ostrakin/images";
inline constexpr const char *menuFile = "ostrakin/grub.cfg";
inline constexpr const char *listFile = "ostrakin/images.list";

struct KeptImage {
    QString file; // the file's name in imagesFolder: a safe name ending in ".iso"
    imagefamily::Family family = imagefamily::Family::Unknown;
    QString title;  // the menu's label
    QString kernel; // inside the image, from its top ("/live/vmlinuz")
    QStringList initrds;
    QString options; // the kernel options it starts with (the family's included)
    qint64 bytes = 0;
    QString signature; // "debian", "other" or "unknown": the kernel's signer

    QString path() const { return QStringLiteral("/%1/%2").arg(QLatin1String(imagesFolder), file); }
};

// A file name for an image kept on FAT: the name's letters, digits, ".",
// "_" and "-" kept, every other run of characters made one "_", at most 60
// characters before ".iso"; one that clashes (in any letter case) with
// taken gets "-2", "-3", ...
QString safeFileName(const QString &original, const QStringList &taken);
// True for the names safeFileName makes.
bool isSafeFileName(const QString &name);

// A word in GRUB's single quotes: nothing in it is expanded.
QString grubQuoted(const QString &text);

// The list as stored, and back. Lines that do not parse are dropped; a
// name that is not safe drops its line.
QByteArray listText(const QList<KeptImage> &images);
QList<KeptImage> parseList(const QByteArray &text);

// The first line of the menu: a file that starts so is Ostrakin's.
extern const char *const menuMarker;

// The whole menu: the stick found by its UUID, the unpacked image's entry
// first where there is one, then every kept image in the list's order.
QByteArray menuText(const QList<KeptImage> &images, const QString &stickUuid,
                    const std::optional<grub2::Entry> &unpacked);

} // namespace loopbackmenu
