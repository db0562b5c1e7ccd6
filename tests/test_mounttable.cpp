// Mount-table look-ups against fixture tables: locatemountpoint and
// locatedevicenode, through the parser and through the window's methods;
// the mountinfo and swaps parsers over captured text.

#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "system/diskuse.h"
#include "system/mounttable.h"
#include "window/ostrakin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class MountTableTest : public QObject
{
    Q_OBJECT
    systest::MessageRecorder messages_;
    ostrakin *window_ = nullptr;

    static QString fixturePath(const QString &name)
    {
        return QStringLiteral(OSTRAKIN_TEST_DATA "/") + name;
    }

private slots:
    void initTestCase()
    {
        window_ = new ostrakin;
        waitUntilReady(*window_);
    }
    void cleanupTestCase()
    {
        delete window_;
        mounttable::setTablePath(QStringLiteral("/proc/mounts"));
    }

    void decodesEscapes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("space") << "/media/my\\040stick"
                               << "/media/my stick";
        QTest::newRow("tab, backslash") << "/a\\011b\\134c"
                                        << "/a\tb\\c";
        QTest::newRow("newline") << "/x\\012y"
                                 << "/x\ny";
        QTest::newRow("not an escape") << "/a\\9b\\04"
                                       << "/a\\9b\\04";
        QTest::newRow("plain") << "/boot"
                               << "/boot";
    }
    void decodesEscapes()
    {
        QFETCH(QString, field);
        QFETCH(QString, decoded);
        QCOMPARE(mounttable::decodeField(field), decoded);
    }

    void parsesMountinfoAndSwaps()
    {
        // Optional fields of any number before "-", escapes in the mount
        // point and the source, and a line cut short.
        const QString info = QStringLiteral(
            "25 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
            "301 25 8:17 / /media/my\\040stick rw,nosuid shared:140 master:3 - exfat "
            "/dev/sdb1 rw,fmask=0022\n"
            "302 25 0:61 / /run/user/0/x rw - fuse /dev/disk\\040by\\040name rw\n"
            "303 25 8:18 / /cut rw,relatime\n");
        const QList<diskuse::MountInfo> found = diskuse::parseMountinfo(info);
        QCOMPARE(found, (QList<diskuse::MountInfo>{
                            {"254:1", "/", "ext4", "/dev/vda1"},
                            {"8:17", "/media/my stick", "exfat", "/dev/sdb1"},
                            {"0:61", "/run/user/0/x", "fuse", "/dev/disk by name"}}));
        const QString swaps =
            QStringLiteral("Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n"
                           "/dev/zram0                              partition\t12330356\t0\t\t100\n"
                           "/swap\\040file                         file\t\t1048572\t\t0\t\t-2\n");
        QCOMPARE(diskuse::parseSwaps(swaps), (QStringList{"/dev/zram0", "/swap file"}));
    }

    void locatemountpoint_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of two mounts") << "mounts_device_mounted_twice.txt"
                                             << "/dev/sdb1"
                                             << "/media/usb";
        QTest::newRow("not in the table") << "mounts_device_mounted_twice.txt"
                                          << "/dev/sdc1"
                                          << "";
        QTest::newRow("no substring match") << "mounts_device_mounted_twice.txt"
                                            << "/dev/sdb"
                                            << "";
        QTest::newRow("one-field line") << "mounts_one_field_line.txt"
                                        << "/dev/sdc1"
                                        << "";
        QTest::newRow("sdb1 after an sdb10 line") << "mounts_sdb10_before_sdb1.txt"
                                                  << "/dev/sdb1"
                                                  << "/media/one";
        QTest::newRow("sdb10 itself") << "mounts_sdb10_before_sdb1.txt"
                                      << "/dev/sdb10"
                                      << "/media/ten";
        QTest::newRow("sdb1 when only sdb10 is mounted") << "mounts_only_sdb10.txt"
                                                         << "/dev/sdb1"
                                                         << "";
        QTest::newRow("escaped space") << "mounts_escaped_mount_points.txt"
                                       << "/dev/sdd1"
                                       << "/media/my stick";
        QTest::newRow("escaped tab and backslash, tab-separated")
            << "mounts_escaped_mount_points.txt"
            << "/dev/sdd2"
            << "/media/tab\tand\\slash";
        QTest::newRow("unreadable table") << "no-such-table.txt"
                                          << "/dev/sdb1"
                                          << "";
    }
    void locatemountpoint()
    {
        QFETCH(QString, table);
        QFETCH(QString, node);
        QFETCH(QString, expected);
        mounttable::setTablePath(fixturePath(table));
        QCOMPARE(window_->locatemountpoint(node), expected);
    }

    void locatedevicenode_data()
    {
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rootfs skipped, link resolved") << "/"
                                                       << "/dev/null";
        QTest::newRow("device without /dev/") << "/dev/shm"
                                              << "";
        QTest::newRow("escaped mount point") << "/media/my stick"
                                             << "/dev/zero";
        QTest::newRow("mount point not a substring") << "/media"
                                                     << "";
        QTest::newRow("device that does not exist") << "/mnt/gone"
                                                    << "";
        QTest::newRow("nothing mounted there") << "/srv"
                                               << "";
    }
    void locatedevicenode()
    {
        QFETCH(QString, mountPoint);
        QFETCH(QString, expected);
        // A by-uuid style link to a real node, so its canonical path is known.
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/dev/disk/by-uuid")));
        const QString link = dir.path() + QStringLiteral("/dev/disk/by-uuid/1234-ABCD");
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), link));
        const QString table = QStringLiteral("rootfs / rootfs rw 0 0\n"
                                             "tmpfs /dev/shm tmpfs rw 0 0\n"
                                             "%1 / ext4 rw,relatime 0 0\n"
                                             "/dev/zero /media/my\\040stick vfat rw 0 0\n"
                                             "/dev/ostrakin-no-such-node /mnt/gone vfat rw 0 0\n"
                                             "/dev/zero /media/usb vfat rw 0 0\n")
                                  .arg(link);
        const QString tablePath = dir.path() + QStringLiteral("/mounts");
        QFile f(tablePath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(table.toUtf8());
        f.close();
        mounttable::setTablePath(tablePath);
        QCOMPARE(window_->locatedevicenode(mountPoint), expected);
    }

    void unreadableTableGivesNothing()
    {
        QTemporaryDir dir;
        // A folder cannot be read as a file, even by root.
        mounttable::setTablePath(dir.path());
        QCOMPARE(window_->locatemountpoint(QStringLiteral("/dev/sda1")), QString());
        QCOMPARE(window_->locatedevicenode(QStringLiteral("/")), QString());
        mounttable::setTablePath(dir.path() + QStringLiteral("/missing"));
        QCOMPARE(window_->locatedevicenode(QStringLiteral("/")), QString());
    }

    void readsTheKernelTable()
    {
        mounttable::setTablePath(QStringLiteral("/proc/mounts"));
        const QString text = mounttable::read();
        QVERIFY(!text.isEmpty());
        QCOMPARE(mounttable::mountPointOf(text, QStringLiteral("proc")), QStringLiteral("/proc"));
    }
};

QTEST_MAIN(MountTableTest)
#include "test_mounttable.moc"
