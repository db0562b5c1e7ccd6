// ctest: RESOURCE_GROUPS boots:1
// Preparing a stick that holds no FAT: the drive list offers it, the dialog
// names what will be erased, Cancel and Escape leave the disk byte for byte,
// and "Erase and prepare" gives one FAT32 partition that a custom-kernel
// install then starts in QEMU. Failing steps are told with the tool's words.
// The program mounts with "mount -t vfat"; here a stand-in mount hands that
// to fusefat, as this kernel has no vfat.

#include "install/partitiontable.h"
#include "install/prepare.h"
#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/namespacemount.h"
#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "system/diskidentity.h"
#include "system/mounttable.h"
#include "window/combotext.h"
#include "window/ostrakin.h"
#include "window/preparedialog.h"

#include <QCryptographicHash>
#include <QPushButton>
#include <QtTest>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace
{

const QString diDir =
    QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64/");

QByteArray digest(const QString &path)
{
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Sha256);
    return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result().toHex() : QByteArray();
}

QString probe(const QString &node, const QString &tag)
{
    QString failure;
    return FatLoopDisk::run(QStringLiteral("blkid"),
                            {QStringLiteral("-p"), QStringLiteral("-o"), QStringLiteral("value"),
                             QStringLiteral("-s"), tag, node},
                            &failure)
        .trimmed();
}

// The index of the "Prepare" entry of disk in the drive list, or -1.
int prepareEntry(ostrakin &w, const QString &disk)
{
    QComboBox *list = w.ui().driveselect;
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemData(i).toString() == disk)
            return i;
    }
    return -1;
}

void chooseCustomKernel(ostrakin &w)
{
    Ui::ostrakinui &ui = w.ui();
    ui.radioManual->setChecked(true);
    ui.KernelPath->setText(diDir + QStringLiteral("linux"));
    ui.InitrdPath->setText(diDir + QStringLiteral("initrd.gz"));
    ui.OptionEnter->setText(QStringLiteral("console=ttyS0"));
}

// A disk image with one partition holding fsType (labelled OLDDATA).
std::unique_ptr<FatLoopDisk> foreignDisk(const QString &fsType)
{
    auto disk = std::make_unique<FatLoopDisk>(
        96, QStringLiteral("label: gpt\nstart=2048, size=60M\n"), QList<int>{});
    if (!disk->ok())
        return disk;
    const QStringList options =
        fsType == QLatin1String("ext4")
            ? QStringList{QStringLiteral("-q"), QStringLiteral("-L"), QStringLiteral("OLDDATA")}
        : fsType == QLatin1String("ntfs")
            ? QStringList{QStringLiteral("-Q"), QStringLiteral("-F"), QStringLiteral("-L"),
                          QStringLiteral("OLDDATA")}
            : QStringList{QStringLiteral("-L"), QStringLiteral("OLDDATA")};
    disk->format(1, fsType, options);
    return disk;
}

} // namespace

class PrepareStickTest : public QObject
{
    Q_OBJECT
    installtest::SettingsSandbox store_;
    QTemporaryDir runDir_;

private slots:
    void initTestCase()
    {
        qputenv("BLKID_FILE", "/dev/null");
        prepare::setMountBase(runDir_.filePath(QStringLiteral("ostrakin")));
    }
    void cleanup() { PrepareDialog::setAnswerer({}); }

    void labels_data()
    {
        QTest::addColumn<QString>("imageLabel"); // "-": none
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << "-"
                              << "OSTRAKIN";
        QTest::newRow("the image's valid label") << "ARCH_202112"
                                                 << "ARCH_202112";
        QTest::newRow("too long for FAT") << "Fedora-WS-Live-41"
                                          << "OSTRAKIN";
        QTest::newRow("lower case") << "ubuntu"
                                    << "OSTRAKIN";
        QTest::newRow("a character FAT forbids") << "A.B"
                                                 << "OSTRAKIN";
        QTest::newRow("not ASCII") << QString::fromUtf8("ÄPFEL") << "OSTRAKIN";
        QTest::newRow("empty") << ""
                               << "OSTRAKIN";
    }
    void labels()
    {
        QFETCH(QString, imageLabel);
        QFETCH(QString, label);
        const std::optional<QString> given =
            imageLabel == QLatin1String("-") ? std::nullopt : std::optional<QString>(imageLabel);
        QCOMPARE(prepare::labelFor(given), label);
    }

    void refusals_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("reason"); // empty: may be prepared
        QTest::newRow("64 GB stick") << qint64(64000000000) << "";
        QTest::newRow("exactly 2 TiB") << (qint64(1) << 41) << "";
        QTest::newRow("above 2 TiB") << (qint64(1) << 41) + 512 << "too big for an MBR";
        QTest::newRow("too small for FAT32") << (qint64(16) << 20) << "too little";
    }
    void refusals()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, reason);
        prepare::Facts f;
        f.disk.node = QStringLiteral("/dev/sdz");
        f.disk.bytes = bytes;
        const QString why = prepare::refusal(f);
        if (reason.isEmpty())
            QVERIFY2(why.isEmpty(), qPrintable(why));
        else
            QVERIFY2(why.contains(reason), qPrintable(why));
    }

    // What tells the disk shown from the one under its node now.
    void identityDifferences_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("told"); // empty: the same disk
        QTest::newRow("the same") << ""
                                  << "";
        QTest::newRow("another sequence number") << "diskseq"
                                                 << "sequence number was 7, now 9";
        QTest::newRow("another file system UUID") << "uuid"
                                                  << "The UUID of /dev/sdz1 was";
        QTest::newRow("a partition more") << "added"
                                          << "/dev/sdz2 has appeared";
        QTest::newRow("gone") << "gone"
                              << "/dev/sdz is no longer there";
    }
    void identityDifferences()
    {
        QFETCH(QString, change);
        QFETCH(QString, told);
        diskidentity::Identity shown;
        shown.node = QStringLiteral("/dev/sdz");
        shown.diskseq = QStringLiteral("7");
        shown.serial = QStringLiteral("4C530001");
        shown.bytes = qint64(64) << 30;
        shown.partitions = {{QStringLiteral("/dev/sdz1"),
                             QStringLiteral("1234-ABCD"),
                             {},
                             QStringLiteral("exfat"),
                             QStringLiteral("STICK")}};
        diskidentity::Identity now = shown;
        if (change == QLatin1String("diskseq"))
            now.diskseq = QStringLiteral("9");
        else if (change == QLatin1String("uuid"))
            now.partitions[0].uuid = QStringLiteral("5678-ABCD");
        else if (change == QLatin1String("added"))
            now.partitions.append({QStringLiteral("/dev/sdz2"), {}, {}, {}, {}});
        else if (change == QLatin1String("gone"))
            now = {};
        const QString d = diskidentity::differences(shown, now);
        if (told.isEmpty())
            QVERIFY2(d.isEmpty(), qPrintable(d));
        else
            QVERIFY2(d.contains(told), qPrintable(d));
    }

    void nestedMountsUnmountInnerFirst()
    {
        prepare::Facts f;
        f.partitions = {{QStringLiteral("/dev/sdz1"), {}, {}, QStringLiteral("/media/a")},
                        {QStringLiteral("/dev/sdz2"), {}, {}, {}},
                        {QStringLiteral("/dev/sdz3"), {}, {}, QStringLiteral("/media/a/b")}};
        QStringList order;
        for (const prepare::Step &s : prepare::unmountSteps(f, {}))
            order << s.args;
        QCOMPARE(order, (QStringList{"/media/a/b", "/media/a"}));
    }

    void offeredOnlyWhenFree_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("offered");
        QTest::newRow("mounted but idle") << "idle" << true;
        QTest::newRow("a file open in its mount") << "busy" << false;
        QTest::newRow("the system disk") << "system" << false;
        QTest::newRow("mounted in another mount namespace") << "elsewhere" << false;
    }
    void offeredOnlyWhenFree()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QFETCH(QString, state);
        QFETCH(bool, offered);
        auto disk = foreignDisk(QStringLiteral("ext4"));
        QVERIFY2(disk->ok(), qPrintable(disk->error));
        std::unique_ptr<NamespaceMount> elsewhere;
        if (state == QLatin1String("elsewhere")) {
            elsewhere = std::make_unique<NamespaceMount>(disk->partition(1));
            QVERIFY2(elsewhere->ok(), qPrintable(elsewhere->error));
        }
        const QString mounted = elsewhere ? elsewhere->folder() : disk->mount(disk->partition(1));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk->error));
        QFile open(mounted + QStringLiteral("/held"));
        if (state == QLatin1String("busy"))
            QVERIFY(open.open(QIODevice::WriteOnly));
        QTemporaryDir tables;
        const QString oldTable = mounttable::tablePath();
        const auto restore = qScopeGuard([&] { mounttable::setTablePath(oldTable); });
        if (state == QLatin1String("system")) {
            const QString path = tables.filePath(QStringLiteral("mounts"));
            QFile t(path);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write((disk->partition(1) + QStringLiteral(" / ext4 rw 0 0\n")).toUtf8());
            t.close();
            mounttable::setTablePath(path);
        }
        systest::MessageRecorder shown;
        ostrakin w;
        waitUntilReady(w);
        QCOMPARE(prepareEntry(w, disk->device) >= 0, offered);
        open.close();
    }

    void cancelLeavesDiskAsItWas_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelLeavesDiskAsItWas()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QFETCH(bool, escape);
        auto disk = foreignDisk(QStringLiteral("ext4"));
        QVERIFY2(disk->ok(), qPrintable(disk->error));
        const QByteArray before = digest(disk->imagePath());
        int asked = 0;
        PrepareDialog::setAnswerer([&](PrepareDialog &d) {
            ++asked;
            [&] {
                QVERIFY(d.cancelButton()->isDefault());
                QVERIFY(!d.eraseButton()->isDefault());
                if (escape)
                    QTest::keyClick(&d, Qt::Key_Escape);
                else
                    QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
            }();
            return d.result();
        });
        systest::MessageRecorder shown;
        {
            ostrakin w;
            waitUntilReady(w);
            const int i = prepareEntry(w, disk->device);
            QVERIFY2(i >= 0, "the disk is not offered for preparing");
            w.ui().driveselect->setCurrentIndex(i);
            chooseCustomKernel(w);
            QTest::mouseClick(w.ui().okbutton, Qt::LeftButton);
            QCOMPARE(asked, 1);
            QVERIFY2(shown.shown.isEmpty(), qPrintable(shown.titles().join(',')));
            QVERIFY(w.ui().firstlayer->isVisibleTo(&w));
            QVERIFY(w.engine().installDir.isEmpty());
        }
        disk->detach();
        QCOMPARE(digest(disk->imagePath()), before);
    }

    // What happens to the disk while the dialog is open is seen before
    // anything is erased: neither the disk shown nor the one now under its
    // node changes.
    void changesUnderTheDialog_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("told");
        QTest::newRow("another disk, alike in all but its sequence number, takes the node")
            << "swap"
            << "now holds another disk";
        QTest::newRow("a partition mounted in another mount namespace")
            << "elsewhere"
            << "in another mount namespace";
        QTest::newRow("a partition held open exclusively")
            << "exclusive"
            << "held open exclusively by another program";
    }
    void changesUnderTheDialog()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QFETCH(QString, change);
        QFETCH(QString, told);
        auto disk = foreignDisk(QStringLiteral("ext4"));
        QVERIFY2(disk->ok(), qPrintable(disk->error));
        QTemporaryDir otherDir;
        const QString other = otherDir.filePath(QStringLiteral("other.img"));
        QVERIFY(QFile::copy(disk->imagePath(), other));
        const QByteArray before = digest(disk->imagePath());
        const QByteArray otherBefore = digest(other);

        std::unique_ptr<NamespaceMount> elsewhere;
        int held = -1;
        const auto close = qScopeGuard([&] {
            if (held >= 0)
                ::close(held);
        });
        QString failure;
        PrepareDialog::setAnswerer([&](PrepareDialog &d) {
            if (change == QLatin1String("swap")) {
                // The stick is pulled and another disk comes under its node.
                FatLoopDisk::run(QStringLiteral("losetup"), {QStringLiteral("-d"), disk->device},
                                 &failure);
                FatLoopDisk::run(QStringLiteral("losetup"), {disk->device, other}, &failure);
                QString ignored;
                FatLoopDisk::run(QStringLiteral("partx"), {QStringLiteral("-d"), disk->device},
                                 &ignored);
                FatLoopDisk::run(QStringLiteral("partx"), {QStringLiteral("-a"), disk->device},
                                 &ignored);
            } else if (change == QLatin1String("elsewhere")) {
                elsewhere = std::make_unique<NamespaceMount>(disk->partition(1));
                failure = elsewhere->error;
            } else {
                held = ::open(QFile::encodeName(disk->partition(1)).constData(),
                              O_RDONLY | O_EXCL | O_CLOEXEC);
                if (held < 0)
                    failure = QStringLiteral("no exclusive open");
            }
            d.eraseButton()->click();
            return d.result();
        });
        systest::MessageRecorder shown;
        {
            ostrakin w;
            waitUntilReady(w);
            systest::StandInTools tools;
            systest::addPrepareTools(tools);
            const int i = prepareEntry(w, disk->device);
            QVERIFY2(i >= 0, "the disk is not offered for preparing");
            w.ui().driveselect->setCurrentIndex(i);
            chooseCustomKernel(w);
            QTest::mouseClick(w.ui().okbutton, Qt::LeftButton);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(shown.shown.size(), 1);
            QCOMPARE(shown.shown.first().title,
                     QStringLiteral("Preparing %1 failed").arg(disk->device));
            for (const QString &t : {told, QStringLiteral("Nothing was changed on")})
                QVERIFY2(shown.shown.first().text.contains(t),
                         qPrintable(shown.shown.first().text));
            QVERIFY(w.engine().installDir.isEmpty());
        }
        elsewhere.reset();
        disk->detach();
        QCOMPARE(digest(other), otherBefore);
        QCOMPARE(digest(disk->imagePath()), before);
    }

    void failuresAreTold_data()
    {
        QTest::addColumn<QString>("failing"); // the stand-in that fails
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("erased");
        QTest::newRow("a partition that will not unmount")
            << "umount"
            << QStringList{"umount exit status 32: umount: target is busy",
                           "is in use and would not unmount", "Nothing was erased"}
            << false;
        // sfdisk stops before it writes: what was unmounted comes back.
        QTest::newRow("sfdisk fails, the table unchanged")
            << "sfdisk"
            << QStringList{"sfdisk exit status 1: no table today",
                           "Nothing was erased: the partition table of", "is unchanged",
                           "was mounted back at"}
            << false;
        QTest::newRow("mkfs.vfat fails")
            << "mkfs.vfat"
            << QStringList{"Making a FAT32 file system on", "mkfs.vfat exit status 1: no luck",
                           "half-prepared"}
            << true;
    }
    void failuresAreTold()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QFETCH(QString, failing);
        QFETCH(QStringList, told);
        QFETCH(bool, erased);
        auto disk = foreignDisk(QStringLiteral("ext4"));
        QVERIFY2(disk->ok(), qPrintable(disk->error));
        const QString old = disk->mount(disk->partition(1));
        QVERIFY2(!old.isEmpty(), qPrintable(disk->error));
        PrepareDialog::setAnswerer([](PrepareDialog &d) {
            d.eraseButton()->click();
            return d.result();
        });
        systest::MessageRecorder shown;
        auto w = std::make_unique<ostrakin>();
        waitUntilReady(*w);
        systest::StandInTools tools;
        systest::addPrepareTools(
            tools, failing == QLatin1String("umount")
                       ? QStringLiteral("echo 'umount: target is busy.' >&2\nexit 32\n")
                       : QString());
        if (failing == QLatin1String("mkfs.vfat"))
            tools.addScript(QStringLiteral("mkfs.vfat"),
                            QStringLiteral("echo no luck >&2\nexit 1\n"));
        if (failing == QLatin1String("sfdisk")) {
            tools.addScript(QStringLiteral("sfdisk"),
                            QStringLiteral("echo no table today >&2\nexit 1\n"));
            w->engine().sfdiskCommand = tools.binDir() + QStringLiteral("/sfdisk");
        }
        const int i = prepareEntry(*w, disk->device);
        QVERIFY(i >= 0);
        w->ui().driveselect->setCurrentIndex(i);
        chooseCustomKernel(*w);
        QTest::mouseClick(w->ui().okbutton, Qt::LeftButton);
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown.first().title,
                 QStringLiteral("Preparing %1 failed").arg(disk->device));
        for (const QString &t : told)
            QVERIFY2(shown.shown.first().text.contains(t), qPrintable(shown.shown.first().text));
        if (failing == QLatin1String("umount")) // the partition is named
            QVERIFY(shown.shown.first().text.contains(disk->partition(1) +
                                                      QStringLiteral(" is in use")));
        if (failing == QLatin1String("sfdisk"))
            QCOMPARE(mounttable::mountPointOf(mounttable::read(), disk->partition(1)), old);
        QVERIFY(w->engine().installDir.isEmpty());
        w.reset();
        QCOMPARE(probe(disk->partition(1), QStringLiteral("TYPE")),
                 erased ? QString() : QStringLiteral("ext4"));
    }

    void preparedStickBoots_data()
    {
        QTest::addColumn<QString>("fsType");
        QTest::addColumn<bool>("boot"); // one boot shows the prepared layout starts
        QTest::newRow("ext4, mounted") << "ext4" << true;
        QTest::newRow("exFAT") << "exfat" << false;
        QTest::newRow("NTFS") << "ntfs" << false;
    }
    void preparedStickBoots()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QFETCH(QString, fsType);
        QFETCH(bool, boot);
        auto disk = foreignDisk(fsType);
        QVERIFY2(disk->ok(), qPrintable(disk->error));
        if (fsType == QLatin1String("ext4"))
            QVERIFY2(!disk->mount(disk->partition(1)).isEmpty(), qPrintable(disk->error));
        QString dialogText;
        PrepareDialog::setAnswerer([&](PrepareDialog &d) {
            dialogText = d.text();
            QTest::mouseClick(d.eraseButton(), Qt::LeftButton);
            return d.result();
        });

        systest::MessageRecorder shown;
        auto w = std::make_unique<ostrakin>();
        waitUntilReady(*w);
        systest::StandInTools tools;
        systest::addPrepareTools(tools);
        const int i = prepareEntry(*w, disk->device);
        QVERIFY2(i >= 0, "the disk is not offered for preparing");
        QVERIFY2(w->ui().driveselect->itemText(i).startsWith(
                     QStringLiteral("Prepare %1 (disk image, 101 MB)").arg(disk->device)),
                 qPrintable(w->ui().driveselect->itemText(i)));
        w->ui().driveselect->setCurrentIndex(i);
        chooseCustomKernel(*w);
        QTest::mouseClick(w->ui().okbutton, Qt::LeftButton);
        QVERIFY2(shown.shown.isEmpty(), qPrintable(shown.shown.value(0).text));
        for (const QString &part :
             {disk->device, disk->partition(1), fsType, QStringLiteral("\"OLDDATA\""),
              QStringLiteral("erases everything")})
            QVERIFY2(dialogText.contains(part), qPrintable(dialogText));

        // The new partition is chosen and the install went onto it.
        const QString node = disk->partition(1);
        QCOMPARE(w->chosenDrive(), node);
        QVERIFY(w->ui().frebootbutton->isEnabled());
        const QString mountPoint = w->preparedMountPoint;
        QVERIFY2(mountPoint.startsWith(prepare::mountBase() + QStringLiteral("/")),
                 qPrintable(mountPoint));
        QCOMPARE(w->engine().installDir, mountPoint + QLatin1Char('/'));
        QVERIFY(QFileInfo::exists(mountPoint + QStringLiteral("/ozkkern")));
        // The mount goes with the program.
        w.reset();
        QVERIFY(!QFileInfo::exists(mountPoint));
        QVERIFY(!mounttable::read().contains(mountPoint));

        QString failure;
        const partitiontable::Table table = partitiontable::parseSfdiskJson(
            FatLoopDisk::run(QStringLiteral("sfdisk"), {QStringLiteral("--json"), disk->device},
                             &failure)
                .toUtf8());
        QCOMPARE(table.label, QStringLiteral("dos"));
        QCOMPARE(table.attrs.keys(), QList<int>{1});
        const QString dump = FatLoopDisk::run(QStringLiteral("sfdisk"),
                                              {QStringLiteral("--dump"), disk->device}, &failure);
        QVERIFY2(dump.contains(node + QStringLiteral(" : start=        2048, size=")) &&
                     dump.contains(QStringLiteral("type=c")),
                 qPrintable(dump));
        // The kernel sees the new partition, not the old one that also
        // started at 1 MiB, and the file system fills it.
        QFile sectors(QStringLiteral("/sys/class/block/%1/size").arg(QFileInfo(node).fileName()));
        QVERIFY(sectors.open(QIODevice::ReadOnly));
        QCOMPARE(sectors.readAll().trimmed(), QByteArray("194560"));
        QFile raw(disk->device);
        QVERIFY(raw.open(QIODevice::ReadOnly) && raw.seek((1 << 20) + 0x20));
        const QByteArray total = raw.read(4);
        const quint32 fatSectors = quint8(total[0]) | quint8(total[1]) << 8 |
                                   quint8(total[2]) << 16 | quint32(quint8(total[3])) << 24;
        QCOMPARE(fatSectors, quint32(194560));
        QCOMPARE(probe(node, QStringLiteral("TYPE")), QStringLiteral("vfat"));
        QCOMPARE(probe(node, QStringLiteral("VERSION")), QStringLiteral("FAT32"));
        QCOMPARE(probe(node, QStringLiteral("LABEL")), QStringLiteral("OSTRAKIN"));
        if (!boot)
            return;
        disk->detach();
        QString log;
        QVERIFY2(installtest::bootUntil(
                     disk->imagePath(),
                     {QStringLiteral("SYSLINUX"), QStringLiteral("Linux version")}, 240000, &log),
                 qPrintable(log.right(3000)));
    }
};

QTEST_MAIN(PrepareStickTest)
#include "test_preparestick.moc"
