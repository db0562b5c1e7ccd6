// Disks and partitions: splitDevice over sysfs fixture trees and a real loop
// device, the system-disk test, and the GRUB legacy names built from them.

#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "system/devices.h"
#include "system/diskuse.h"
#include "system/mounttable.h"
#include "window/ostrakin.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(devices::DiskPartition)

namespace
{

// A sysfs-like tree: devices/… folders for disks and partitions, and
// class/block/<name> links to them, as the kernel lays them out.
class SysfsFixture
{
public:
    // The order matters: disk() fills partitionOf, and the slaves, device-number and btrfs links
    // made afterwards look up their partitions there.
    SysfsFixture()
    {
        disk(QStringLiteral("pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block"),
             QStringLiteral("sda"), {1, 2, 10});
        disk(QStringLiteral("pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/1:0:0:0/block"),
             QStringLiteral("sdb"), {1});
        disk(QStringLiteral("pci0000:00/ide/block"), QStringLiteral("hdc"), {3});
        disk(QStringLiteral("pci0000:00/0000:00:1d.0/usb2/2-1/host6/block"), QStringLiteral("sdc"),
             {1});
        disk(QStringLiteral("pci0000:00/0000:01:00.0/nvme/nvme0"), QStringLiteral("nvme0n1"),
             {1, 2});
        disk(QStringLiteral("pci0000:00/0000:02:00.0/nvme/nvme1"), QStringLiteral("nvme1n1"), {2});
        disk(QStringLiteral("platform/mmc0/mmc_host/mmc0/mmc0:0001/block"),
             QStringLiteral("mmcblk0"), {1});
        disk(QStringLiteral("virtual/block"), QStringLiteral("loop0"), {1});
        disk(QStringLiteral("virtual/block"), QStringLiteral("dm-0"), {});
        // dm-0 (say an LVM root) is stored on sda2.
        const QString slaves =
            devicePath(QStringLiteral("virtual/block/dm-0")) + QStringLiteral("/slaves");
        QDir().mkpath(slaves);
        QFile::link(QStringLiteral("../../../../") + partitionOf.value(QStringLiteral("sda2")),
                    slaves + QStringLiteral("/sda2"));
        // Device numbers as /sys/dev/block gives them.
        QDir().mkpath(dir_.path() + QStringLiteral("/dev/block"));
        // disk() records partitions only, so dm-0, a whole device, has its path spelled out.
        // Without these links a number such as 253:0 leads nowhere in the fixture.
        for (const auto &[devno, name] : {std::pair{"253:0", "dm-0"}, {"8:17", "sdb1"}}) {
            const QString target = name == QLatin1String("dm-0")
                                       ? QStringLiteral("devices/virtual/block/dm-0")
                                       : partitionOf.value(QLatin1String(name));
            QFile::link(QStringLiteral("../../") + target,
                        dir_.path() + QStringLiteral("/dev/block/") + QLatin1String(devno));
        }
        // A btrfs file system over sdb1 and nvme0n1p2.
        const QString btrfs =
            dir_.path() + QStringLiteral("/fs/btrfs/0b5e1e0c-4c52-4f5e-9c3e-5d1ad5b7e3a1/devices");
        QDir().mkpath(btrfs);
        // The links are named after the member devices and climb four levels: from devices through
        // the file system's folder, btrfs and fs to the fixture's root.
        for (const char *name : {"sdb1", "nvme0n1p2"})
            QFile::link(QStringLiteral("../../../../") + partitionOf.value(QLatin1String(name)),
                        btrfs + QLatin1Char('/') + QLatin1String(name));
    }

    // Takes the place of /sys/class/block. The path is good just as long as the fixture lives,
    // since the temporary folder is removed with it.
    QString block() const { return dir_.path() + QStringLiteral("/class/block"); }

private:
    QString devicePath(const QString &rel) const
    {
        return dir_.path() + QStringLiteral("/devices/") + rel;
    }

    // Makes one disk with its partitions. A partition's folder lies inside its disk's folder, so
    // the parent of a resolved partition link names the disk.
    void disk(const QString &parent, const QString &name, const QList<int> &partitions)
    {
        const QString rel = parent + QLatin1Char('/') + name;
        QDir().mkpath(devicePath(rel));
        addLink(name, rel);
        // The kernel puts a p between a disk name ending in a digit and the partition number: sda
        // and 10 give sda10, nvme0n1 and 1 give nvme0n1p1.
        const bool digitEnd = name.back().isDigit();
        for (int n : partitions) {
            const QString part =
                name + (digitEnd ? QStringLiteral("p") : QString()) + QString::number(n);
            const QString partRel = rel + QLatin1Char('/') + part;
            QDir().mkpath(devicePath(partRel));
            // This file holds the partition's number. A whole disk has no such file, which is how
            // the two are told apart in sysfs.
            QFile f(devicePath(partRel) + QStringLiteral("/partition"));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray::number(n) + '\n');
            addLink(part, partRel);
            partitionOf.insert(part, QStringLiteral("devices/") + partRel);
        }
    }

    void addLink(const QString &name, const QString &rel)
    {
        QDir().mkpath(block());
        // The target is relative to the link's own folder, class/block, two levels below the
        // fixture's root, so the test's working directory does not matter.
        QFile::link(QStringLiteral("../../devices/") + rel, block() + QLatin1Char('/') + name);
    }

    QTemporaryDir dir_;
    QHash<QString, QString> partitionOf;
};

// Gives the exit code, or -1 when the program crashed, so a caller comparing with 0 sees a crash
// as a failure. Just standard output is handed back, trimmed: the newline after losetup's answer
// would otherwise end up in the device name.
int run(const QString &program, const QStringList &args, QString *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A disk image with two partitions on a loop device, partition nodes
// added; taken apart again however the test ends.
struct LoopDisk {
    QTemporaryDir dir;
    // Empty until losetup has attached the image; the destructor takes that to mean there is
    // nothing to undo.
    QString device;

    bool setUp()
    {
        const QString image = dir.path() + QStringLiteral("/disk.img");
        if (run(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("24M"), image}) !=
            0)
            return false;
        QProcess sfdisk;
        sfdisk.start(systest::realTool(QStringLiteral("sfdisk")), {QStringLiteral("-q"), image});
        // Linux types only, so drive lists made meanwhile by other tests (FAT
        // partitions only) do not see this disk.
        sfdisk.write("label: dos\n,8M,83\n,8M,83\n");
        // sfdisk reads its script to the end of input, so without this it would wait until the 60
        // seconds ran out.
        sfdisk.closeWriteChannel();
        if (!sfdisk.waitForFinished(60000) || sfdisk.exitCode() != 0)
            return false;
        if (run(systest::realTool(QStringLiteral("losetup")),
                {QStringLiteral("-f"), QStringLiteral("--show"), image}, &device) != 0 ||
            device.isEmpty())
            return false;
        // A loop device just freed by another test may still carry that
        // test's partitions: drop them, so partx adds this image's own.
        run(systest::realTool(QStringLiteral("partx")), {QStringLiteral("-d"), device});
        return run(systest::realTool(QStringLiteral("partx")), {QStringLiteral("-a"), device}) == 0;
    }
    // Runs before the members are destroyed, so the device is detached while its image still
    // exists. The partitions are dropped first, then the device is released.
    ~LoopDisk()
    {
        if (device.isEmpty())
            return;
        run(systest::realTool(QStringLiteral("partx")), {QStringLiteral("-d"), device});
        run(systest::realTool(QStringLiteral("losetup")), {QStringLiteral("-d"), device});
    }
};

} // namespace

class DevicesTest : public QObject
{
    Q_OBJECT
    systest::MessageRecorder messages_;
    // One window serves the whole class; the tests for GRUB names, letters and partition numbers
    // call their methods on it.
    ostrakin *window_ = nullptr;

private slots:
    void initTestCase()
    {
        window_ = new ostrakin;
        waitUntilReady(*window_);
    }
    void cleanupTestCase()
    {
        delete window_;
        devices::setSysfsBlockPath(QStringLiteral("/sys/class/block"));
    }
    // QtTest calls this after each row. grubNotation() points the program-wide path at a fixture
    // that vanishes with the row, and realLoopDevice() needs the real one.
    void cleanup() { devices::setSysfsBlockPath(QStringLiteral("/sys/class/block")); }

    void splitsFromSysfs_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("disk");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("fromSysfs");
        QTest::newRow("sda10") << "/dev/sda10"
                               << "/dev/sda" << 10 << true;
        QTest::newRow("sda2") << "/dev/sda2"
                              << "/dev/sda" << 2 << true;
        QTest::newRow("whole sda") << "/dev/sda"
                                   << "/dev/sda" << 0 << true;
        QTest::newRow("nvme0n1p1") << "/dev/nvme0n1p1"
                                   << "/dev/nvme0n1" << 1 << true;
        QTest::newRow("whole nvme0n1") << "/dev/nvme0n1"
                                       << "/dev/nvme0n1" << 0 << true;
        QTest::newRow("mmcblk0p1") << "/dev/mmcblk0p1"
                                   << "/dev/mmcblk0" << 1 << true;
        QTest::newRow("loop0p1") << "/dev/loop0p1"
                                 << "/dev/loop0" << 1 << true;
        // sdq, nvme7n1 and loop9 are not in the fixture, so these rows pin the splitting by name
        // alone, and fromSysfs must say so.
        QTest::newRow("unknown sdq3") << "/dev/sdq3"
                                      << "/dev/sdq" << 3 << false;
        QTest::newRow("unknown sdq12") << "/dev/sdq12"
                                       << "/dev/sdq" << 12 << false;
        QTest::newRow("unknown nvme7n1p4") << "/dev/nvme7n1p4"
                                           << "/dev/nvme7n1" << 4 << false;
        // After a disk name ending in a digit a partition needs the p, so this 9 belongs to the
        // disk and the number is 0.
        QTest::newRow("unknown loop9") << "/dev/loop9"
                                       << "/dev/loop9" << 0 << false;
        QTest::newRow("unknown name") << "/dev/ostrakin-odd"
                                      << "/dev/ostrakin-odd" << 0 << false;
        QTest::newRow("empty") << ""
                               << "" << 0 << false;
        QTest::newRow("root folder") << "/"
                                     << "/" << 0 << false;
    }
    void splitsFromSysfs()
    {
        QFETCH(QString, node);
        QFETCH(QString, disk);
        QFETCH(int, number);
        QFETCH(bool, fromSysfs);
        SysfsFixture sysfs;
        const devices::DiskPartition dp = devices::splitDevice(node, sysfs.block());
        QCOMPARE(dp.wholeDisk, disk);
        QCOMPARE(dp.partitionNumber, number);
        QCOMPARE(dp.fromSysfs, fromSysfs);
    }

    void diskIndexFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("sda") << "sda" << 0;
        QTest::newRow("sdb") << "sdb" << 1;
        QTest::newRow("hdc") << "hdc" << 2;
        QTest::newRow("vdz") << "vdz" << 25;
        // Letters count on past z: z is 25, and aa is 1 times 26 plus 0, which makes 26.
        QTest::newRow("sdaa") << "sdaa" << 26;
        QTest::newRow("xvdb") << "xvdb" << 1;
        // The number after nvme counts, not the one after the n: in the GRUB rows nvme0n1 is disk
        // 0.
        QTest::newRow("nvme1n1") << "nvme1n1" << 1;
        QTest::newRow("mmcblk0") << "mmcblk0" << 0;
        QTest::newRow("loop3") << "loop3" << 3;
        // A device-mapper name has no place in the order of disks, so -1 is expected although the
        // name ends in a digit.
        QTest::newRow("dm-0") << "dm-0" << -1;
    }
    void diskIndexFromName()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QCOMPARE(devices::diskIndexFromName(name), index);
    }

    void grubNotation_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("grub");
        // GRUB legacy counts partitions from 0 as well as disks: partition 1 of sda is (hd0,0),
        // and partition 10 becomes 9.
        QTest::newRow("sda1") << "/dev/sda1"
                              << "(hd0,0)";
        QTest::newRow("sda10") << "/dev/sda10"
                               << "(hd0,9)";
        QTest::newRow("sdb1") << "/dev/sdb1"
                              << "(hd1,0)";
        QTest::newRow("hdc3") << "/dev/hdc3"
                              << "(hd2,2)";
        QTest::newRow("nvme0n1p2") << "/dev/nvme0n1p2"
                                   << "(hd0,1)";
        QTest::newRow("nvme1n1p2") << "/dev/nvme1n1p2"
                                   << "(hd1,1)";
        QTest::newRow("mmcblk0p1") << "/dev/mmcblk0p1"
                                   << "(hd0,0)";
        QTest::newRow("whole disk") << "/dev/sdb"
                                    << "(hd1)";
        // Unknown to sysfs: one character each, as always.
        QTest::newRow("unknown sdq3") << "/dev/sdq3"
                                      << "(hd16,2)";
        // The last character gives the partition, 3 - 1 = 2, and the one before it the disk, 16
        // for q in either case.
        QTest::newRow("unknown sdQ3") << "/dev/sdQ3"
                                      << "(hd16,2)";
        QTest::newRow("unknown sdq10") << "/dev/sdq10"
                                       << "(hd0,-1)";
        // With one character there is none left for the disk, hence -1, and x is read as letter 23
        // counted from a = 0.
        QTest::newRow("one character") << "x"
                                       << "(hd-1,23)";
        QTest::newRow("empty") << ""
                               << "(hd-1,-1)";
    }
    void grubNotation()
    {
        QFETCH(QString, node);
        QFETCH(QString, grub);
        SysfsFixture sysfs;
        // getGrubNotation() takes no sysfs path, so the fixture is set for the whole program;
        // cleanup() takes it back after the row.
        devices::setSysfsBlockPath(sysfs.block());
        QCOMPARE(window_->getGrubNotation(node), grub);
    }

    void letterToNumber_data()
    {
        QTest::addColumn<QChar>("character");
        QTest::addColumn<int>("number");
        QTest::newRow("a") << QChar(u'a') << 0;
        QTest::newRow("c") << QChar(u'c') << 2;
        QTest::newRow("C") << QChar(u'C') << 2;
        QTest::newRow("z") << QChar(u'z') << 25;
        // 999 is the answer for anything but a to z in either case, so an accented letter gets it
        // just as a digit does.
        QTest::newRow("digit") << QChar(u'1') << 999;
        QTest::newRow("e acute") << QChar(u'\u00e9') << 999;
    }
    void letterToNumber()
    {
        QFETCH(QChar, character);
        QFETCH(int, number);
        QCOMPARE(window_->letterToNumber(character), number);
    }

    void systemDisk_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("onSystem");
        // Root appears twice, first as rootfs, which is no device; the line with sda1 is the one
        // that must count.
        const QString plain =
            QStringLiteral("rootfs / rootfs rw 0 0\n/dev/sda1 / ext4 rw 0 0\n"
                           "/dev/sdb1 /boot ext2 rw 0 0\n/dev/sdc1 /media/usb vfat rw 0 0\n");
        // sda2 is mounted nowhere; it counts because it shares its disk with sda1, which holds
        // root.
        QTest::newRow("other partition of the root disk") << plain << "/dev/sda2" << true;
        QTest::newRow("root disk itself") << plain << "/dev/sda" << true;
        QTest::newRow("partition on the /boot disk") << plain << "/dev/sdb1" << true;
        QTest::newRow("USB stick") << plain << "/dev/sdc1" << false;
        QTest::newRow("nvme not mounted") << plain << "/dev/nvme0n1p1" << false;
        const QString lvm =
            QStringLiteral("/dev/dm-0 / ext4 rw 0 0\n/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n");
        // dm-0 is no partition, so its slaves folder leads on to sda2 and from there to sda; sda1
        // then lies on a system disk.
        QTest::newRow("root on device-mapper over sda2") << lvm << "/dev/sda1" << true;
        QTest::newRow("not under device-mapper") << lvm << "/dev/sdc1" << false;
        QTest::newRow("/boot/efi counts") << lvm << "/dev/nvme0n1p2" << true;
        QTest::newRow("/home counts")
            << QStringLiteral("/dev/sdb1 /home ext4 rw 0 0\n") << "/dev/sdb" << true;
        const QString nvme = QStringLiteral("/dev/nvme0n1p2 / ext4 rw 0 0\n");
        QTest::newRow("nvme root disk") << nvme << "/dev/nvme0n1p1" << true;
        QTest::newRow("other nvme") << nvme << "/dev/nvme1n1p2" << false;
        QTest::newRow("empty table") << QString() << "/dev/sda1" << false;
    }
    void systemDisk()
    {
        QFETCH(QString, table);
        QFETCH(QString, node);
        QFETCH(bool, onSystem);
        SysfsFixture sysfs;
        QCOMPARE(devices::onSystemDisk(node, table, sysfs.block()), onSystem);
    }

    // The disks under the running system in this program's namespace, by
    // device number where the table names none, and under its swap.
    void systemDisks_data()
    {
        QTest::addColumn<QString>("mountinfo");
        QTest::addColumn<QString>("swaps");
        QTest::addColumn<QStringList>("disks");
        // %1 is the device number, %2 the mount point, %3 the file system type and %4 the source.
        const QString info = QStringLiteral("22 1 %1 / %2 rw,relatime shared:1 - %3 %4 rw\n");
        // The fixture has no entry for /dev/mapper/vg-root. The way goes by number: 253:0 to dm-0,
        // to its slave sda2, to sda.
        QTest::newRow("/ on LVM over sda2, by device number")
            << info.arg("253:0", "/", "ext4", "/dev/mapper/vg-root") << QString()
            << QStringList{"sda"};
        // The mount names just sdb1, and 0:33 has no link under dev/block; the other member,
        // nvme0n1p2, comes from the btrfs folder. The expected list is in alphabetical order.
        QTest::newRow("btrfs over two disks, by its devices")
            << info.arg("0:33", "/", "btrfs", "/dev/sdb1") << QString()
            << QStringList{"nvme0n1", "sdb"};
        // The fixture's dev/block has no link for 8:1, so here the source /dev/sda1 has to name
        // the disk.
        QTest::newRow("/boot/efi, a stick mounted elsewhere does not count")
            << info.arg("8:1", "/boot/efi", "vfat", "/dev/sda1") +
                   info.arg("8:33", "/media/usb", "vfat", "/dev/sdc1")
            << QString() << QStringList{"sda"};
        // The heading line must not be taken for a device, and tabs as well as spaces may separate
        // the fields.
        QTest::newRow("swap partitions")
            << QString()
            << QStringLiteral("Filename\tType\tSize\tUsed\tPriority\n"
                              "/dev/hdc3\tpartition\t1048572\t0\t-2\n"
                              "/dev/mmcblk0p1 partition 1048572 0 -3\n")
            << QStringList{"hdc", "mmcblk0"};
        QTest::newRow("nothing of the system on a block device")
            << info.arg("0:31", "/", "overlay", "overlay") << QString() << QStringList{};
    }
    void systemDisks()
    {
        QFETCH(QString, mountinfo);
        QFETCH(QString, swaps);
        QFETCH(QStringList, disks);
        SysfsFixture sysfs;
        QTemporaryDir proc;
        QDir().mkpath(proc.filePath(QStringLiteral("self")));
        // These two files in a temporary folder take the place of /proc. Each is closed when its
        // turn of the loop ends, so its text is on disk before diskuse reads it.
        for (const auto &[name, text] : {std::pair{QStringLiteral("self/mountinfo"), mountinfo},
                                         {QStringLiteral("swaps"), swaps}}) {
            QFile f(proc.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        }
        QCOMPARE(diskuse::systemDisks({proc.path(), sysfs.block()}), disks);
        // sdc1 is under none of the rows' systems, not even in the row that has it mounted as a
        // stick.
        QCOMPARE(diskuse::onSystemDisk(QStringLiteral("/dev/sdc1"), {proc.path(), sysfs.block()}),
                 false);
    }

    void realLoopDevice()
    {
        LoopDisk loop;
        QVERIFY2(loop.setUp(), "could not set up a partitioned loop device");
        const QString name = QFileInfo(loop.device).fileName();
        const QString part2 = loop.device + QStringLiteral("p2");
        // The node may appear some time after partx has returned, so the test polls for it instead
        // of looking once.
        QTRY_VERIFY(QFile::exists(part2));

        devices::DiskPartition dp = devices::splitDevice(part2);
        QCOMPARE(dp.wholeDisk, loop.device);
        QCOMPARE(dp.partitionNumber, 2);
        QVERIFY(dp.fromSysfs);

        dp = devices::splitDevice(loop.device);
        QCOMPARE(dp.wholeDisk, loop.device);
        QCOMPARE(dp.partitionNumber, 0);
        QVERIFY(dp.fromSysfs);

        // A by-label style link is followed to the node first.
        const QString link = loop.dir.path() + QStringLiteral("/OSTRAKIN");
        QVERIFY(QFile::link(part2, link));
        dp = devices::splitDevice(link);
        QCOMPARE(dp.wholeDisk, loop.device);
        QCOMPARE(dp.partitionNumber, 2);

        // mid(4) drops "loop": loop7 gives 7, and its first partition must then be (hd7,0).
        const int loopNumber = name.mid(4).toInt();
        QCOMPARE(window_->getGrubNotation(loop.device + QStringLiteral("p1")),
                 QStringLiteral("(hd%1,0)").arg(loopNumber));
        // Counted from 0 as in GRUB, so p2 gives 1 here, while splitDevice() gives 2.
        QCOMPARE(window_->getPartitionNumber(part2), 1);

        // A stick on its own loop device is not the system disk, by the
        // kernel's own table.
        QVERIFY(!devices::onSystemDisk(part2, mounttable::read()));
        // The same partition belongs to the system once a table has its neighbour p1 mounted at /:
        // the table decides, not the kind of device.
        const QString fakeTable =
            QStringLiteral("%1 / ext4 rw 0 0\n").arg(loop.device + QStringLiteral("p1"));
        QVERIFY(devices::onSystemDisk(part2, fakeTable));
    }

    void realRootDiskIsTheSystemDisk()
    {
        const QString table = mounttable::read();
        const QString root = mounttable::deviceAt(table, QStringLiteral("/"));
        // In a container / is often an overlay with no block device behind it, and then there is
        // nothing to check.
        if (root.isEmpty() || !devices::splitDevice(root).fromSysfs)
            QSKIP("/ is not on a block device here");
        QVERIFY(devices::onSystemDisk(root, table));
        QVERIFY(devices::onSystemDisk(devices::splitDevice(root).wholeDisk, table));
    }
};

QTEST_MAIN(DevicesTest)
#include "test_devices.moc"
