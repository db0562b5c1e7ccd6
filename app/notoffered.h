#pragma once

#include "system/diskuse.h"
#include "system/locate.h"

#include <QList>
#include <QString>
#include <QStringList>

// The disks "ostrakin list" does not offer, each with the reason the drive
// list or Prepare has for leaving it out. What is known of a disk is read
// apart from deciding, so the reasons are plain to follow.
namespace notoffered
{

struct Facts {
    QString node;     // the whole disk: /dev/sda
    qint64 bytes = 0; // 0: no medium
    QString model;    // as the drive list names it
    QString rootNode; // what of the disk is mounted as /, if anything
    bool systemDisk = false;
    bool stick = false; // removable, USB or a disk image
    bool readOnly = false;
    bool hasFat = false;         // the disk or a partition of it holds FAT
    QList<diskuse::Use> uses;    // of the disk and its partitions
    QStringList busyMountPoints; // of its mounts here, the ones a program has a file open in
};

// Why a disk that the list leaves out is not offered: the first of mounted
// as /, a disk of the running system, not a stick, read-only, no medium,
// carrying another device, in use, a program working in one of its mounts.
QString reason(const Facts &facts);

struct Disk {
    QString node;
    qint64 bytes = 0;
    QString model;
    QString reason;
};

// Every disk of the machine outside offeredDisks (whole disks), in sysfs
// order; an unattached loop device is no disk.
QList<Disk> read(const QStringList &offeredDisks, const locate::VolumeTool &volumeTool);

} // namespace notoffered
