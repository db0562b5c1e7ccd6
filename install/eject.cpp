/*
 * Turns a device node into its whole disk, collects the mount points of that disk's nodes and
 * takes them down in order, deepest first. Control runs through three stages: a check for programs
 * still using a mount, the unmounting, then the power-off with its fallbacks. The first two can
 * end in a failure that names the programs; once everything is unmounted the result is a success,
 * and only its closing text differs. No state is kept between calls.
 */
#include "install/eject.h"

#include "system/command.h"
#include "system/devices.h"
#include "system/diskuse.h"
#include "system/mounttable.h"
#include "system/openfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace eject
{

namespace
{

// The programs holding something on the file system mounted at mountPoint,
// as "name (pid N)"; empty when none does.
QStringList holders(const QString &mountPoint)
{
    struct stat st {
    };
    // Open files are matched by the device number of the file system. If stat fails the list is
    // empty, the same as for an idle mount, and umount then decides.
    if (::stat(QFile::encodeName(mountPoint).constData(), &st) != 0)
        return {};
    QStringList names;
    for (int pid : openfiles::usersOf(quint64(st.st_dev))) {
        const QString comm = openfiles::commOf(pid);
        if (!comm.isEmpty())
            names << QObject::tr("%1 (process %2)").arg(comm).arg(pid);
    }
    return names;
}

// The USB device below /sys/devices that the disk sits on: the nearest
// folder above the disk's own with a "remove" file and a vendor number.
QString usbDeviceOf(const QString &diskName)
{
    QString at = QFileInfo(QStringLiteral("%1/%2/device").arg(devices::sysfsBlockPath(), diskName))
                     .canonicalFilePath();
    // Climbs one folder per pass, from an interface such as .../1-2/1-2:1.0 to the device .../1-2.
    // Both files are needed, since PCI devices have "remove" too but no "idVendor". An unresolved
    // link gives an empty path, which skips the loop.
    while (at.startsWith(QLatin1String("/sys/devices/"))) {
        if (QFileInfo(at + QStringLiteral("/remove")).exists() &&
            QFileInfo(at + QStringLiteral("/idVendor")).exists())
            return at;
        at = QFileInfo(at).path();
    }
    return {};
}

} // namespace

Tools Tools::find()
{
    return {QStandardPaths::findExecutable(QStringLiteral("umount")),
            QStandardPaths::findExecutable(QStringLiteral("udisksctl"))};
}

QStringList mountPointsOf(const QString &tableText, const QStringList &nodes)
{
    QStringList points;
    for (const mounttable::Entry &e : mounttable::parse(tableText)) {
        if (nodes.contains(e.device) && !e.mountPoint.isEmpty() && !points.contains(e.mountPoint))
            points << e.mountPoint;
    }
    // A folder mounted inside another goes first.
    std::stable_sort(points.begin(), points.end(), [](const QString &a, const QString &b) {
        // More slashes means deeper: /mnt/a/b (3) comes before /mnt/a (2), which could not be
        // unmounted while the other sits on it.
        return a.count(u'/') > b.count(u'/');
    });
    return points;
}

Result eject(const QString &node, const Tools &tools)
{
    const QString disk = devices::splitDevice(node).wholeDisk;
    const QString step = QObject::tr("Ejecting %1").arg(disk);
    if (tools.umount.isEmpty())
        return {Outcome::failure(step, QObject::tr("The command umount is missing; install the "
                                                   "package mount.")),
                {}};
    const QStringList points = mountPointsOf(mounttable::read(), diskuse::nodesOfDisk(disk));
    // All mounts are checked before the first umount, so a busy one leaves the whole stick
    // mounted.
    for (const QString &mp : points) {
        if (const QStringList busy = holders(mp); !busy.isEmpty())
            return {Outcome::failure(step,
                                     QObject::tr("%1 is in use by %2. Close the files and folders "
                                                 "there, then press Eject again.")
                                         .arg(mp, busy.join(QStringLiteral(", ")))),
                    {}};
    }
    RunOptions opts;
    opts.timeoutMs = 2 * 60 * 1000;
    for (const QString &mp : points) {
        const CommandResult r = runCommand(tools.umount, {mp}, opts);
        if (!r.succeeded()) {
            // A program may have opened something since the first check, so the holders are looked
            // up again. Mounts already taken down stay down.
            const QStringList busy = holders(mp);
            return {Outcome::failure(QObject::tr("Unmounting %1").arg(mp),
                                     busy.isEmpty()
                                         ? QStringLiteral("umount %1").arg(r.describe())
                                         : QObject::tr("%1 is in use by %2.")
                                               .arg(mp, busy.join(QStringLiteral(", ")))),
                    {}};
        }
        // rmdir deletes only an empty folder; its result does not affect the eject.
        if (mp.startsWith(QLatin1String("/run/ostrakin/")))
            QDir().rmdir(mp);
    }
    ::sync();

    const QString name = QFileInfo(disk).fileName();
    if (name.startsWith(QLatin1String("loop")))
        return {Outcome::success(), QObject::tr("Ejected: %1 is unmounted.").arg(disk)};
    const QString powered =
        QObject::tr("Ejected: %1 is powered off and can be pulled out.").arg(disk);
    // A failed power-off is not an error here: control falls through to sysfs.
    if (!tools.udisksctl.isEmpty() &&
        runCommand(tools.udisksctl, {QStringLiteral("power-off"), QStringLiteral("-b"), disk}, opts)
            .succeeded())
        return {Outcome::success(), powered};
    if (const QString usb = usbDeviceOf(name); !usb.isEmpty()) {
        QFile remove(usb + QStringLiteral("/remove"));
        // QFile buffers the write, so only the flush shows whether the kernel took it.
        if (remove.open(QIODevice::WriteOnly) && remove.write("1\n") == 2 && remove.flush())
            return {Outcome::success(), powered};
    }
    return {Outcome::success(),
            QObject::tr("Ejected: %1 is unmounted and can be pulled out.").arg(disk)};
}

} // namespace eject
