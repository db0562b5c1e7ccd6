// The engine's system look-ups: running tools, finding them, and the
// names of devices, mount points and file systems. Each is a thin step over
// the units beside this file.

#include "engine/engine.h"

#include "system/command.h"
#include "system/devices.h"
#include "system/locate.h"
#include "system/mounttable.h"
#include "system/volumeinfo.h"

#include <QFileInfo>

namespace
{

// A character of a device name read as a number, the old way: a letter by
// its place in the alphabet, a digit less one (so "1" is the first).
int characterNumber(engine::Engine &o, QChar c)
{
    if (c.isLetter())
        return o.letterToNumber(c);
    return c.digitValue() - 1;
}

} // namespace

QString engine::Engine::callexternapp(const QString &program, const QStringList &arguments)
{
    return outputText(runCommand(program, arguments).out);
}

QString engine::Engine::locatecommand(const QString &command, const QString &installMode,
                                      const QString &packageName)
{
    return locate::required(command, installMode, packageName);
}

QString engine::Engine::locatevolumetool()
{
    const locate::VolumeTool tool = locate::volumeTool();
    volidIsBlkid = tool.isBlkid;
    return tool.path;
}

QString engine::Engine::locatemountpoint(const QString &devicenode)
{
    return mounttable::mountPointOf(mounttable::read(), devicenode);
}

QString engine::Engine::locatedevicenode(const QString &mountpoint)
{
    const QString device = mounttable::deviceAt(mounttable::read(), mountpoint);
    if (device.isEmpty())
        return {};
    // A /dev/disk/by-uuid/… name becomes the node it stands for; a device
    // that does not exist gives an empty string.
    return QFileInfo(device).canonicalFilePath();
}

QString engine::Engine::getuuid(const QString &devicenode)
{
    return volumeinfo::uuid({volidCommand, volidIsBlkid}, devicenode);
}

QString engine::Engine::getlabel(const QString &devicenode)
{
    return volumeinfo::label({volidCommand, volidIsBlkid}, devicenode);
}

QString engine::Engine::getfstype(const QString &devicenode)
{
    return volumeinfo::fsType({volidCommand, volidIsBlkid}, devicenode);
}

QString engine::Engine::getdevluid(const QString &devicenode)
{
    return volumeinfo::devluid({volidCommand, volidIsBlkid}, devicenode);
}

QString engine::Engine::getGrubNotation(const QString &devicenode)
{
    const int partition = getPartitionNumber(devicenode);
    const int disk = getDiskNumber(devicenode);
    // A file system on a whole disk has no partition part in GRUB's name.
    const devices::DiskPartition dp = devices::splitDevice(devicenode);
    if (dp.fromSysfs && dp.partitionNumber == 0)
        return QStringLiteral("(hd%1)").arg(disk);
    return QStringLiteral("(hd%1,%2)").arg(disk).arg(partition);
}

int engine::Engine::getDiskNumber(const QString &devicenode)
{
    const devices::DiskPartition dp = devices::splitDevice(devicenode);
    if (dp.fromSysfs) {
        const int index = devices::diskIndexFromName(QFileInfo(dp.wholeDisk).fileName());
        if (index >= 0)
            return index;
    }
    if (devicenode.size() < 2)
        return -1;
    return characterNumber(*this, devicenode.at(devicenode.size() - 2));
}

int engine::Engine::getPartitionNumber(const QString &devicenode)
{
    const devices::DiskPartition dp = devices::splitDevice(devicenode);
    if (dp.fromSysfs)
        return dp.partitionNumber - 1; // -1 for a whole disk
    if (devicenode.isEmpty())
        return -1;
    return characterNumber(*this, devicenode.back());
}

int engine::Engine::letterToNumber(QChar character)
{
    const char16_t c = character.unicode();
    if (c >= u'a' && c <= u'z')
        return c - u'a';
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    return 999;
}
