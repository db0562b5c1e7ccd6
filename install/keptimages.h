#pragma once

// Images kept whole on a FAT stick, beside the user's files and an image
// unpacked there: reading an image to learn how it starts from a file,
// copying it into the images folder, and the one GRUB menu that lists them
// all, started by Debian's signed GRUB under UEFI and, under BIOS, by a
// GRUB that the stick's syslinux starts as a kernel. Every change goes
// through the caller's journal, so that a failure leaves the stick as it was.

#include "install/efiboot.h"
#include "install/loopbackmenu.h"
#include "install/rollback.h"
#include "system/outcome.h"

#include <QString>
#include <QStringList>
#include <atomic>

namespace keptimages
{

struct Tools {
    QString sevenZip;
    QString blkid;
    QString sbverify;
    QString grubMkimage;                                         // grub-mkimage (grub-common)
    QString grubPcDir = QStringLiteral("/usr/lib/grub/i386-pc"); // grub-pc-bin's modules
    efiboot::ChainFiles chain;
};

// The tools found on this system (sevenZip, blkid and sbverify are the
// caller's).
Tools systemTools();

// What an image is, read from its own files: its family, and how its first
// entry starts. outcome fails for an image that cannot start from a file,
// with the way that does.
struct Probe {
    Outcome outcome;
    loopbackmenu::KeptImage image; // file and options still to be fitted to a stick
    QString label;                 // the volume label
    QString imageOptions;          // the entry's options as the image has them
    QString kernelMember;          // for the signature check
};
Probe probe(const Tools &tools, const QString &iso, const QString &scratch,
            const std::atomic<bool> *cancel = nullptr);

// The kept images listed on the stick mounted at root (with a trailing "/").
QList<loopbackmenu::KeptImage> readList(const QString &root);

// The stick's free bytes: as its driver tells them, else read from the FAT
// on node; -1 when neither can.
qint64 freeBytes(const QString &root, const QString &node);

// Refusals before anything is copied: a file FAT32 cannot hold, or one the
// stick has no room for (free < 0: unknown, not refused).
Outcome checkFits(qint64 bytes, qint64 free, bool fat32);

struct Setup {
    Tools tools;
    QString root;      // the mounted stick, with a trailing "/"
    QString stickUuid; // its file-system UUID
    rollback::Journal *journal = nullptr;
    std::atomic<qint64> *copied = nullptr;
    const std::atomic<bool> *cancel = nullptr;
    QStringList *written = nullptr; // the files written, for the flush
    QStringList *notes = nullptr;   // for the finish page
};

// Copies the probed image onto the stick under a safe name of its own and
// rewrites the list, the menu and the loaders that start it. *kept receives
// the entry as listed.
Outcome add(const Setup &setup, const QString &iso, const Probe &probed,
            loopbackmenu::KeptImage *kept = nullptr);

// Takes the kept image named file (as listed) off the stick: its file, its
// line in the list and its menu entry; nothing else.
Outcome remove(const Setup &setup, const QString &file);

// The menu and loaders rewritten from the list as it is on the stick.
Outcome rewriteBoot(const Setup &setup, const QList<loopbackmenu::KeptImage> &images);

// The syslinux.cfg of syslinux's own folder on a stick with kept images: it
// starts the BIOS GRUB, whose menu holds the unpacked image's entry too.
QByteArray biosSyslinuxCfg();
// Below the stick's top: the GRUB for BIOS that syslinux starts.
inline constexpr const char *biosGrubFile = "ozkboot/grub.lnx";

// The finish page's lines on Secure Boot for the kept images.
QString secureBootNote(const QList<loopbackmenu::KeptImage> &images);

} // namespace keptimages
