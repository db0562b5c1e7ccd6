#pragma once

// Building real disk images for unpacking tests: file trees written here,
// made into ISO images by xorriso, from the Debian netboot kernel and initrd
// and the isolinux files installed on this machine.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace unpacktest
{

// Paths of the installed files, found through dpkg -L; empty when missing.
struct BootFiles {
    QString kernel;      // debian-installer netboot "linux"
    QString initrd;      // its "initrd.gz"
    QString isolinuxBin; // isolinux's isolinux.bin
    QString ldlinux;     // syslinux's BIOS ldlinux.c32
    bool complete() const
    {
        return !kernel.isEmpty() && !initrd.isEmpty() && !isolinuxBin.isEmpty() &&
               !ldlinux.isEmpty();
    }
};
BootFiles bootFiles();

// Writes a file, creating its folders.
bool writeFile(const QString &path, const QByteArray &content);

// A Debian netboot tree that boots on the serial line: isolinux/ with
// isolinux.bin, ldlinux.c32 and an isolinux.cfg whose upper-case APPEND line
// holds root=CDLABEL=<label>, rootfstype=iso9660 and console=ttyS0; the
// kernel and initrd under install.amd/; and a few more files, with
// non-ASCII names when asked (fusefat cannot write those).
bool makeNetbootTree(const QString &tree, const QString &label, bool nonAsciiNames = true);

// The APPEND line's options as makeNetbootTree writes them.
QString netbootAppendOptions(const QString &label);

// xorriso: an ISO 9660 image with Rock Ridge and Joliet names, bootable by
// El Torito when the tree holds isolinux/isolinux.bin. Returns xorriso's
// complaint, or an empty text when the image was written.
QString buildIso(const QString &tree, const QString &iso, const QString &volumeId);

// Every entry below root by relative path: "d" for a folder, "l:<target>"
// for a link, else "f:<size>:<sha1>".
QMap<QString, QString> snapshotTree(const QString &root);

// The lines of a manifest, read as UTF-8.
QStringList readLines(const QString &path);

// A tar archive of the given members (name, size) whose data are holes:
// a member of any size costs a few blocks on the disk, and reads as zeros.
bool writeSparseTar(const QString &path, const QList<QPair<QByteArray, qint64>> &members);

} // namespace unpacktest
