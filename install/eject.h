#pragma once

// "Eject" on the finish page of a stick install: the stick's file systems
// unmounted, everything written out, and the stick powered off where the
// machine can, so that it can be pulled out.

#include "system/outcome.h"

#include <QString>
#include <QStringList>

namespace eject
{

struct Tools {
    QString umount;    // required
    QString udisksctl; // may be empty: sysfs is used instead
    // Found on PATH; off the GUI thread, as nothing is shown.
    static Tools find();
};

struct Result {
    Outcome outcome;
    QString done; // on success, what the finish page tells
};

// The mount points of nodes in a mount table's text, the deepest first.
QStringList mountPointsOf(const QString &tableText, const QStringList &nodes);

// Unmounts every file system of the disk node lies on that is mounted here
// (an empty folder of Ostrakin's own below /run/ostrakin/ goes with its
// mount), once no program holds a file or folder on one of them: else
// nothing is unmounted and the failure names the programs. Then syncs, and
// powers the disk off through udisksctl, else by removing the USB device it
// sits on through sysfs. A loop device is only unmounted. Runs commands
// through the command runner; meant for a worker thread.
Result eject(const QString &node, const Tools &tools);

} // namespace eject
