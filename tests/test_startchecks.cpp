// The checks made when OK is pressed, as one table: the first failing check
// shows its message and nothing starts; when all pass the install would
// start. USB targets are FAT partitions of a disk image on a loop device.

#include "install/prepare.h"
#include "support/fatloopdisk.h"
#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "system/mounttable.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QtTest>
#include <memory>

class StartChecksTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void checks_data();
    void checks();

private:
    std::unique_ptr<FatLoopDisk> disk_;
    QTemporaryDir tables_;
    QTemporaryDir runDir_; // Ostrakin's own mounts go below it
    // p1: FAT, mounted through fusefat; p2: FAT, not mounted; p3: Linux.
    QString mounted_, unmounted_, linuxPart_;
};

void StartChecksTest::initTestCase()
{
    if (!canUseLoopDevices())
        QSKIP("needs root and loop devices");
    prepare::setMountBase(runDir_.filePath(QStringLiteral("ostrakin")));
    disk_ = std::make_unique<FatLoopDisk>(
        96, QStringLiteral("label: dos\nsize=40M, type=c\nsize=40M, type=c\ntype=83\n"),
        QList<int>{1, 2});
    QVERIFY2(disk_->ok(), qPrintable(disk_->error));
    mounted_ = disk_->partition(1);
    unmounted_ = disk_->partition(2);
    linuxPart_ = disk_->partition(3);
    QVERIFY2(!disk_->mount(mounted_).isEmpty(), qPrintable(disk_->error));
}

void StartChecksTest::cleanupTestCase()
{
    disk_.reset();
}

void StartChecksTest::checks_data()
{
    QTest::addColumn<QString>("target");   // typeselect text
    QTest::addColumn<QString>("drive");    // "none", "mounted", "unmounted"
    QTest::addColumn<QString>("table");    // "real", or where the system lives: "root", "boot"
    QTest::addColumn<QString>("source");   // "distro", "image", "custom"
    QTest::addColumn<QString>("distro");   // distroselect text
    QTest::addColumn<QString>("image");    // FloppyPath
    QTest::addColumn<QString>("kernel");   // KernelPath
    QTest::addColumn<QString>("initrd");   // InitrdPath
    QTest::addColumn<QString>("title");    // expected title, %1 = the drive; empty: install starts
    QTest::addColumn<bool>("warning");     // expected icon
    QTest::addColumn<QString>("textPart"); // part of the expected text, %1 = the drive

    const QString usb = QStringLiteral("USB Drive");
    const QString hdd = QStringLiteral("Hard Disk");
    const QString none = QStringLiteral("== Select Distribution ==");

    QTest::newRow("no USB drive, placeholder too: only the drive is asked for")
        << usb << "none"
        << "real"
        << "distro" << none << ""
        << ""
        << ""
        << "Insert a USB flash drive" << false
        << "No USB flash drives were found. If you have already inserted a USB drive, try "
           "reformatting it as FAT32.";
    // Mounted by Ostrakin below its own folder, then the install starts.
    QTest::newRow("listed partition not mounted") << usb << "unmounted"
                                                  << "real"
                                                  << "distro"
                                                  << "Fedora"
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "" << false << "";
    QTest::newRow("partition on the disk holding /")
        << usb << "mounted"
        << "root"
        << "distro"
        << "Debian"
        << ""
        << ""
        << ""
        << "%1 is on the system disk" << true
        << "The partition %1 lies on the disk that holds the running system. Ostrakin will not "
           "install there";
    QTest::newRow("partition on the disk holding /boot")
        << usb << "mounted"
        << "boot"
        << "custom" << none << ""
        << "/srv/vmlinuz"
        << ""
        << "%1 is on the system disk" << true << "Ostrakin will not install there";
    QTest::newRow("mounted USB partition, placeholder distribution")
        << usb << "mounted"
        << "real"
        << "distro" << none << ""
        << ""
        << ""
        << "Select a distro" << false << "You must select a distribution to load.";
    QTest::newRow("mounted USB partition, catalogue entry") << usb << "mounted"
                                                            << "real"
                                                            << "distro"
                                                            << "Fedora"
                                                            << ""
                                                            << ""
                                                            << ""
                                                            << "" << false << "";
    QTest::newRow("hard disk, placeholder distribution")
        << hdd << "none"
        << "real"
        << "distro" << none << ""
        << ""
        << ""
        << "Select a distro" << false << "You must select a distribution to load.";
    QTest::newRow("hard disk, catalogue entry") << hdd << "none"
                                                << "real"
                                                << "distro"
                                                << "Ubuntu"
                                                << ""
                                                << ""
                                                << ""
                                                << "" << false << "";
    QTest::newRow("disk image without a path")
        << hdd << "none"
        << "real"
        << "image" << none << ""
        << ""
        << ""
        << "Select a disk image file" << false << "You must select a disk image file to load.";
    QTest::newRow("disk image path typed by hand, naming no file")
        << hdd << "none"
        << "real"
        << "image" << none << "/no/such/image.iso"
        << ""
        << ""
        << "" << false << "";
    // Only a regular file or a block device is read: refused before
    // anything opens it.
    QTest::newRow("disk image that is a character device")
        << hdd << "none"
        << "real"
        << "image" << none << "/dev/null"
        << ""
        << ""
        << "/dev/null cannot be used" << true << "not a regular file";
    QTest::newRow("custom initrd that is a folder") << hdd << "none"
                                                    << "real"
                                                    << "custom" << none << ""
                                                    << "/srv/vmlinuz"
                                                    << "/"
                                                    << "/ cannot be used" << true << "is a folder";
    QTest::newRow("custom kernel without initrd") << hdd << "none"
                                                  << "real"
                                                  << "custom" << none << ""
                                                  << "/srv/vmlinuz"
                                                  << ""
                                                  << "" << false << "";
    QTest::newRow("custom initrd without kernel")
        << hdd << "none"
        << "real"
        << "custom" << none << ""
        << ""
        << "/srv/initrd.gz"
        << "Select a kernel and/or initrd file" << false
        << "You must select a kernel and/or initrd file to load.";
    QTest::newRow("mounted USB partition, custom kernel") << usb << "mounted"
                                                          << "real"
                                                          << "custom" << none << ""
                                                          << "/srv/vmlinuz"
                                                          << ""
                                                          << "" << false << "";
}

void StartChecksTest::checks()
{
    QFETCH(QString, target);
    QFETCH(QString, drive);
    QFETCH(QString, table);
    QFETCH(QString, source);
    QFETCH(QString, distro);
    QFETCH(QString, image);
    QFETCH(QString, kernel);
    QFETCH(QString, initrd);
    QFETCH(QString, title);
    QFETCH(bool, warning);
    QFETCH(QString, textPart);

    WindowHarness h;
    ostrakin w;
    auto &ui = w.ui();
    QVERIFY(waitUntilReady(w));
    h.shown.clear(); // look-up warnings of the constructor, if any tool is missing
    // Found once the window's own look-ups are done.
    systest::StandInTools tools;
    tools.addFuseMounts();

    selectText(ui.typeselect, target);
    QCOMPARE(ui.typeselect->currentText(), target);
    QString node;
    if (target == QLatin1String("USB Drive")) {
        ui.driveselect->clear();
        if (drive == QLatin1String("mounted"))
            node = mounted_;
        else if (drive == QLatin1String("unmounted"))
            node = unmounted_;
        if (!node.isEmpty())
            ui.driveselect->addItem(node, node);
    }

    // A mount table that says the system lives on the test disk; the USB
    // partition is mounted in it too.
    if (table != QLatin1String("real")) {
        const QString path = tables_.filePath(table);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QString systemLines =
            table == QLatin1String("root")
                ? QStringLiteral("%1 / ext2 rw,relatime 0 0\n").arg(linuxPart_)
                : QStringLiteral("/dev/ozk-other1 / ext4 rw 0 0\n%1 /boot ext2 rw 0 0\n")
                      .arg(linuxPart_);
        f.write((systemLines + QStringLiteral("%1 /media/usb\\040stick fuse rw 0 0\n").arg(node))
                    .toUtf8());
        f.close();
        mounttable::setTablePath(path);
    }

    ui.distroselect->setCurrentIndex(indexOfText(ui.distroselect, distro));
    ui.FloppyPath->setText(image);
    ui.KernelPath->setText(kernel);
    ui.InitrdPath->setText(initrd);
    if (source == QLatin1String("image"))
        ui.radioFloppy->setChecked(true);
    else if (source == QLatin1String("custom"))
        ui.radioManual->setChecked(true);
    else
        ui.radioDistro->setChecked(true);
    const QString versionBefore = ui.dverselect->currentText();
    const QString driveBefore = ui.driveselect->currentText();

    QTest::mouseClick(ui.okbutton, Qt::LeftButton);

    if (title.isEmpty()) {
        QVERIFY2(h.shown.isEmpty(), qPrintable(h.titles().join(QStringLiteral(" | "))));
        QCOMPARE(h.installsStarted, 1);
        if (drive == QLatin1String("unmounted")) {
            const QString at = w.locatemountpoint(node);
            QVERIFY2(at.startsWith(prepare::mountBase() + QStringLiteral("/stick-")),
                     qPrintable(at));
            QCOMPARE(w.preparedMountPoint, at);
            QVERIFY(prepare::release(w.preparedMountPoint, w.preparedUmountCommand));
            w.preparedMountPoint.clear();
        }
        return;
    }
    QCOMPARE(h.installsStarted, 0);
    QCOMPARE(h.titles(), QStringList{title.arg(node)});
    const messages::Message &m = h.shown.first();
    QVERIFY2(m.text.contains(textPart.arg(node)), qPrintable(m.text));
    QCOMPARE(m.icon, warning ? messages::Icon::Warning : messages::Icon::Information);
    QCOMPARE(m.buttons, messages::Buttons::Ok);

    // A refusal leaves everything as it was.
    QVERIFY(ui.firstlayer->isEnabled());
    QVERIFY(!ui.firstlayer->isHidden());
    QVERIFY(ui.secondlayer->isHidden());
    QCOMPARE(ui.typeselect->currentText(), target);
    QCOMPARE(ui.driveselect->currentText(), driveBefore);
    QCOMPARE(ui.distroselect->currentText(), distro);
    QCOMPARE(ui.dverselect->currentText(), versionBefore);
    QCOMPARE(ui.FloppyPath->text(), image);
    QCOMPARE(ui.KernelPath->text(), kernel);
    QVERIFY(w.engine().targetKind.isEmpty());
    QVERIFY(w.engine().targetNode.isEmpty());
    QVERIFY(w.engine().installDir.isEmpty());
}

QTEST_MAIN(StartChecksTest)
#include "test_startchecks.moc"
