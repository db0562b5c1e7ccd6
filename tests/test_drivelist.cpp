// The USB drive list: the fdisk listing parser over captured listings, and
// the window's list over real disk images on loop devices.

#include "support/fakesysfs.h"
#include "support/fatloopdisk.h"
#include "support/windowharness.h"
#include "window/combotext.h"
#include "window/drivelist.h"
#include "window/ostrakin.h"

#include <QtTest>
#include <memory>

namespace
{

// Gives an empty string when the fixture cannot be read. The callers check for that, as an empty
// listing would otherwise look like a valid one with no drives.
QString readData(const QString &name)
{
    QFile f(QStringLiteral(OSTRAKIN_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll());
}

// Candidates written as fdisk words: a trailing ":" marks a disk header.
QStringList asWords(const QList<drivelist::Candidate> &list)
{
    // A disk header for /dev/loop0 becomes "/dev/loop0:" and a partition stays "/dev/loop0p1", so
    // one string list compares nodes, their order and the header flag together.
    QStringList words;
    for (const auto &c : list)
        words.append(c.header ? c.node + QLatin1Char(':') : c.node);
    return words;
}

} // namespace

class DriveListTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void entries_data();
    void entries();
    void realDisks();
    void entryText_data();
    void entryText();
    void followsTheMachine();
};

// Each row gives a listing, the candidates expected from it, the nodes that pretend to hold vfat,
// and the drives that must remain. Candidates depend on the listing alone, so rows with the same
// listing share their words and differ in the vfat nodes.
void DriveListTest::parse_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<QStringList>("vfatDisks");
    QTest::addColumn<QStringList>("drives");

    // loop0 is GPT: its rows say nothing of the file system; loop1's MBR
    // rows name no FAT type. Every candidate is listed only when it holds vfat.
    const QString noFat = readData(QStringLiteral("fdisk-l-no-fat.txt"));
    const QStringList noFatWords{"/dev/loop0:", "/dev/loop0p1", "/dev/loop0p2", "/dev/loop1:"};
    QTest::newRow("no FAT anywhere") << noFat << noFatWords << QStringList{} << QStringList{};
    QTest::newRow("FAT on GPT found by its file system, whatever the type")
        << noFat << noFatWords << QStringList{"/dev/loop0p1"} << QStringList{"/dev/loop0p1"};
    // Here loop0 has a header and no partitions, as with a stick formatted without a table, while
    // loop1 has three partitions of FAT types.
    const QString mixed = readData(QStringLiteral("fdisk-l-whole-disk-fat-and-fat-partitions.txt"));
    const QStringList mixedWords{"/dev/loop0:", "/dev/loop1:", "/dev/loop1p1", "/dev/loop1p2",
                                 "/dev/loop1p5"};
    const QStringList fatParts{"/dev/loop1p1", "/dev/loop1p2", "/dev/loop1p5"};
    QTest::newRow("whole-disk FAT listed when its type is vfat")
        << mixed << mixedWords << QStringList{"/dev/loop0"} + fatParts
        << QStringList{"/dev/loop0"} + fatParts;
    QTest::newRow("disk header left out when its type is not vfat")
        << mixed << mixedWords << fatParts << fatParts;
    // The type in the partition table does not decide: of three partitions with FAT types, just
    // the one that holds vfat is listed.
    QTest::newRow("FAT partition types holding no vfat")
        << mixed << mixedWords << QStringList{"/dev/loop1p2"} << QStringList{"/dev/loop1p2"};
    // /dev/sdb becomes a candidate twice, once from its header and once from the remark, but it
    // may appear just once among the drives.
    QTest::newRow("remark about a disk without a valid partition table")
        << readData(QStringLiteral("fdisk-l-old-no-valid-partition-table.txt"))
        << QStringList{"/dev/sda:", "/dev/sdb:", "/dev/sdb"} << QStringList{"/dev/sdb"}
        << QStringList{"/dev/sdb"};
    // The header of /dev/sdc is a candidate as well, but the FAT lies in the partition, so the
    // partition is what gets listed.
    QTest::newRow("old listing with a FAT32 partition")
        << readData(QStringLiteral("fdisk-l-old-fat-partition.txt"))
        << QStringList{"/dev/sda:", "/dev/sdc:", "/dev/sdc1"} << QStringList{"/dev/sdc1"}
        << QStringList{"/dev/sdc1"};
    QTest::newRow("tabs separate words")
        << QStringLiteral("/dev/sdd1\t*\t63\t2013951\tb\tW95 FAT32\n") << QStringList{"/dev/sdd1"}
        << QStringList{"/dev/sdd1"} << QStringList{"/dev/sdd1"};
    // Type 7 is what large sticks ship with, formatted exFAT.
    QTest::newRow("exFAT's type names FAT but holds none")
        << QStringLiteral("/dev/sdf1        2048 125045423 125043376 59.6G  7 HPFS/NTFS/exFAT\n")
        << QStringList{"/dev/sdf1"} << QStringList{} << QStringList{};
    QTest::newRow("lower-case fat is no FAT type")
        << QStringLiteral("/dev/sde1 2048 4095 2048 1M 83 fat-looking label\n") << QStringList{}
        << QStringList{} << QStringList{};
    // /dev/sda would pass the vfat test, yet it is not in the listing: drives come from the
    // candidates, not from whatever holds vfat.
    QTest::newRow("empty listing")
        << QString() << QStringList{} << QStringList{"/dev/sda"} << QStringList{};
}

void DriveListTest::parse()
{
    QFETCH(QString, listing);
    QFETCH(QStringList, candidates);
    QFETCH(QStringList, vfatDisks);
    QFETCH(QStringList, drives);
    // Only this row may have an empty listing; in the others it means that the fixture could not
    // be read.
    if (QTest::currentDataTag() != QLatin1String("empty listing"))
        QVERIFY2(!listing.isEmpty(), "fixture missing");

    const auto found = drivelist::candidates(listing);
    QCOMPARE(asWords(found), candidates);

    // Records which nodes are asked about, and in what order, so that the calls can be checked as
    // well as the result.
    QStringList tested;
    const QStringList listed = drivelist::drives(found, [&](const QString &node) {
        tested.append(node);
        return vfatDisks.contains(node);
    });
    QCOMPARE(listed, drives);
    // Every candidate is type-tested, a fdisk type name being no proof.
    QStringList words = asWords(found);
    // Turns the candidates into the expected calls: "/dev/sda:", "/dev/sdb:", "/dev/sdb" become
    // "/dev/sda", "/dev/sdb". A node found twice must therefore be tested once, in the place where
    // it first appeared.
    words.replaceInStrings(QStringLiteral(":"), QString());
    words.removeDuplicates();
    QCOMPARE(tested, words);
}

// The rows share one listing and vary the answers of the probes. The expected order matters too:
// drives that can be used come first and the Prepare entries after them.
void DriveListTest::entries_data()
{
    QTest::addColumn<QStringList>("vfat");         // nodes that hold vfat
    QTest::addColumn<QStringList>("sticks");       // disks that are sticks
    QTest::addColumn<QStringList>("otherMounted"); // nodes whose disk has another mount
    QTest::addColumn<QStringList>("preparable");   // disks that may be prepared
    QTest::addColumn<QStringList>("expected");     // "+disk" for a Prepare entry

    // fdisk-l-whole-disk-fat-and-fat-partitions: loop0 (no table), loop1
    // with FAT partitions p1, p2, p5.
    const QStringList both{"/dev/loop0", "/dev/loop1"};
    const QStringList fatParts{"/dev/loop1p1", "/dev/loop1p2", "/dev/loop1p5"};
    QTest::newRow("FAT on sticks") << QStringList{"/dev/loop0"} + fatParts << both << QStringList{}
                                   << both << QStringList{"/dev/loop0"} + fatParts;
    // Although loop1 may be prepared here, it is not a stick, so it gets neither a drive entry nor
    // a Prepare entry.
    QTest::newRow("a fixed disk's FAT is never offered, nor prepared")
        << QStringList{"/dev/loop0"} << QStringList{"/dev/loop0"} << QStringList{} << both
        << QStringList{"/dev/loop0"};
    // The Prepare entry for loop0 comes last even though loop0 is the first disk in the listing.
    QTest::newRow("a stick without FAT is offered for preparing")
        << fatParts << both << QStringList{} << both << fatParts + QStringList{"+/dev/loop0"};
    // Three unusable partitions on loop1 lead to one Prepare entry, since preparing concerns the
    // whole disk.
    QTest::newRow("FAT partition types holding exFAT or NTFS: offered for preparing")
        << QStringList{} << both << QStringList{} << both
        << QStringList{"+/dev/loop0", "+/dev/loop1"};
    QTest::newRow("not when it may not be prepared (system disk, busy)")
        << fatParts << both << QStringList{} << QStringList{"/dev/loop1"} << fatParts;
    // The mounted partition is p1. It stays in the list because no other partition of its disk is
    // mounted, while p2 and p5 are dropped. Preparing would wipe the mounted partition too, so
    // loop1 is not offered for it, even though mayPrepare allows it.
    QTest::newRow("a partition beside a mounted one is left out, and its disk not prepared")
        << fatParts << both << QStringList{"/dev/loop1p2", "/dev/loop1p5"} << both
        << QStringList{"/dev/loop1p1", "+/dev/loop0"};
}

void DriveListTest::entries()
{
    QFETCH(QStringList, vfat);
    QFETCH(QStringList, sticks);
    QFETCH(QStringList, otherMounted);
    QFETCH(QStringList, preparable);
    QFETCH(QStringList, expected);
    const QString listing =
        readData(QStringLiteral("fdisk-l-whole-disk-fat-and-fat-partitions.txt"));
    QVERIFY(!listing.isEmpty());
    const auto disk = [](const QString &node) {
        return node.startsWith(QLatin1String("/dev/loop1")) ? QStringLiteral("/dev/loop1")
                                                            : QStringLiteral("/dev/loop0");
    };
    drivelist::Probes probes;
    probes.isVfat = [&](const QString &n) { return vfat.contains(n); };
    probes.isStick = [&](const QString &n) { return sticks.contains(disk(n)); };
    probes.otherMounted = [&](const QString &n) { return otherMounted.contains(n); };
    probes.wholeDisk = disk;
    probes.mayPrepare = [&](const QString &d) { return preparable.contains(d); };
    probes.prepareText = [](const QString &d) { return QStringLiteral("Prepare ") + d; };
    QStringList got;
    for (const drivelist::Entry &e :
         drivelist::usbEntries(drivelist::candidates(listing), probes)) {
        if (e.prepareDisk.isEmpty()) {
            QCOMPARE(e.node, e.text);
            got.append(e.text);
        } else {
            QCOMPARE(e.text, QStringLiteral("Prepare ") + e.prepareDisk);
            got.append(QLatin1Char('+') + e.prepareDisk);
        }
    }
    QCOMPARE(got, expected);
}

void DriveListTest::realDisks()
{
    if (!canUseLoopDevices())
        QSKIP("needs root and loop devices");
    FatLoopDisk partitioned(
        64, QStringLiteral("label: dos\nstart=2048, size=40M, type=c\ntype=83\n"), {1});
    QVERIFY2(partitioned.ok(), qPrintable(partitioned.error));
    FatLoopDisk whole(32, QString(), {0});
    QVERIFY2(whole.ok(), qPrintable(whole.error));
    FatLoopDisk plain(16, QString(), {});
    QVERIFY2(plain.ok(), qPrintable(plain.error));
    // A FAT partition of type "Microsoft basic data" on GPT.
    FatLoopDisk gpt(48, FatLoopDisk::Table::Gpt);
    QVERIFY2(gpt.ok(), qPrintable(gpt.error));
    // An internal disk with a FAT partition, and a stick whose other
    // partition is mounted.
    FatLoopDisk fixed(48, FatLoopDisk::Table::Mbr);
    QVERIFY2(fixed.ok(), qPrintable(fixed.error));
    FatLoopDisk twoFat(96, QStringLiteral("label: dos\nstart=2048, size=40M, type=c\ntype=c\n"),
                       {1, 2});
    QVERIFY2(twoFat.ok(), qPrintable(twoFat.error));
    QVERIFY2(!twoFat.mount(twoFat.partition(1)).isEmpty(), qPrintable(twoFat.error));
    // A large stick as it ships: type 7, exFAT. fdisk calls the type
    // "HPFS/NTFS/exFAT".
    FatLoopDisk exfat(48, QStringLiteral("label: dos\nstart=2048, type=7\n"), {});
    QVERIFY2(exfat.ok(), qPrintable(exfat.error));
    QVERIFY2(exfat.format(1, QStringLiteral("exfat")), qPrintable(exfat.error));
    // A FAT stick attached read-only, as every snap's image is.
    QString failure;
    const QString readOnly = FatLoopDisk::run(QStringLiteral("losetup"),
                                              {QStringLiteral("-r"), QStringLiteral("-f"),
                                               QStringLiteral("--show"), whole.imagePath()},
                                              &failure)
                                 .trimmed();
    QVERIFY2(failure.isEmpty() && !readOnly.isEmpty(), qPrintable(failure));
    const auto detachReadOnly = qScopeGuard([&] {
        QString ignored;
        FatLoopDisk::run(QStringLiteral("losetup"), {QStringLiteral("-d"), readOnly}, &ignored);
    });

    FakeSysfs sysfs;
    using A = FakeSysfs::Attachment;
    QVERIFY(sysfs.addDisk(partitioned.device, A::Loop));
    QVERIFY(sysfs.addDisk(whole.device, A::Usb));
    QVERIFY(sysfs.addDisk(plain.device, A::Removable, QStringLiteral("Test Stick")));
    QVERIFY(sysfs.addDisk(gpt.device, A::Usb));
    QVERIFY(sysfs.addDisk(fixed.device, A::Fixed));
    QVERIFY(sysfs.addDisk(twoFat.device, A::Loop));
    QVERIFY(sysfs.addDisk(exfat.device, A::Usb, QStringLiteral("Big Stick")));
    QVERIFY(sysfs.addDisk(readOnly, A::Usb));

    // blkid trusts its cache file for two seconds; a loop device that another
    // test just freed would still carry that test's file-system type there.
    const QByteArray oldCache = qgetenv("BLKID_FILE");
    qputenv("BLKID_FILE", "/dev/null");
    const auto restore = qScopeGuard([&] {
        if (oldCache.isNull())
            qunsetenv("BLKID_FILE");
        else
            qputenv("BLKID_FILE", oldCache);
    });

    WindowHarness h;
    ostrakin w;
    auto &ui = w.ui();
    QCOMPARE(ui.typeselect->currentText(), QStringLiteral("USB Drive"));
    QVERIFY(waitUntilReady(w));
    // Each entry's text, with its node (the item's data) first.
    const auto items = [&] {
        QStringList list;
        for (int i = 0; i < ui.driveselect->count(); ++i) {
            const QString text = ui.driveselect->itemText(i);
            const QString node = ui.driveselect->itemData(i).toString();
            const bool bare = text.startsWith(QLatin1String("Prepare ")) || node.isEmpty();
            list.append(bare ? text : node + QLatin1Char('|') + text);
        }
        return list;
    };
    // Only this test's disks are in the sysfs it shows: other loop devices
    // count as unknown, fixed disks. FAT drives are named with their size
    // and their disk's model.
    const auto fat = [](const QString &node, const QString &what) {
        return node + QLatin1Char('|') + node + QLatin1Char(' ') + what;
    };
    const QStringList expected{
        fat(partitioned.partition(1), QStringLiteral("42 MB, disk image")),
        fat(whole.device, QStringLiteral("34 MB, unknown model")),
        fat(gpt.partition(1), QStringLiteral("48 MB, unknown model")),
        fat(twoFat.partition(1), QStringLiteral("42 MB, disk image")),
        QStringLiteral("Prepare %1 (Big Stick, 50 MB)...").arg(exfat.device),
        QStringLiteral("Prepare %1 (Test Stick, 17 MB)...").arg(plain.device)};
    QStringList listed = items();
    listed.sort();
    QStringList sorted = expected;
    sorted.sort();
    QCOMPARE(listed, sorted);
    const int prepareAt = ui.driveselect->findText(expected.last());
    QCOMPARE(ui.driveselect->itemData(prepareAt).toString(), plain.device);
    QVERIFY(h.shown.isEmpty() || h.titles().join(' ').contains(QStringLiteral("not found")));

    // The list is rebuilt on every switch.
    selectText(ui.typeselect, QStringLiteral("Hard Disk"));
    QCOMPARE(items(), QStringList{QStringLiteral("/")});
    selectText(ui.typeselect, QStringLiteral("USB Drive"));
    QVERIFY(waitUntilReady(w));
    listed = items();
    listed.sort();
    QCOMPARE(listed, sorted);
}

void DriveListTest::entryText_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("text");
    QTest::newRow("as a person knows it")
        << "KINGSTON" << qint64(31024349184) << "Kingston DataTraveler"
        << "/dev/sdb1 \"KINGSTON\" 31 GB, Kingston DataTraveler";
    // No label is an empty one; a stick the user named "None" is shown so.
    QTest::newRow("a label that reads None") << "None" << qint64(8e9) << "SanDisk Ultra"
                                             << "/dev/sdb1 \"None\" 8.0 GB, SanDisk Ultra";
    QTest::newRow("empty label, size unknown") << "" << qint64(0) << "disk image"
                                               << "/dev/sdb1 disk image";
    QTest::newRow("label with spaces") << "MY STICK" << qint64(512e6) << "unknown model"
                                       << "/dev/sdb1 \"MY STICK\" 512 MB, unknown model";
}

void DriveListTest::entryText()
{
    QFETCH(QString, label);
    QFETCH(qint64, bytes);
    QFETCH(QString, model);
    QFETCH(QString, text);
    QCOMPARE(drivelist::fatEntryText(QStringLiteral("/dev/sdb1"), label, bytes, model), text);
}

// The shown window's list follows sticks attached and detached, keeps the
// user's choice while that drive is there and chooses nothing in place of
// one that went; an erasing list of several sticks preselects none.
void DriveListTest::followsTheMachine()
{
    if (!canUseLoopDevices())
        QSKIP("needs root and loop devices");
    FatLoopDisk a(64, QStringLiteral("label: dos\nstart=2048, size=40M, type=c\n"), {});
    QVERIFY2(a.ok(), qPrintable(a.error));
    QVERIFY2(a.format(1, QStringLiteral("vfat"), {QStringLiteral("-n"), QStringLiteral("STICKA")}),
             qPrintable(a.error));
    FatLoopDisk b(16, QString(), {}); // no FAT: offered for preparing
    QVERIFY2(b.ok(), qPrintable(b.error));
    FakeSysfs sysfs;
    QVERIFY(sysfs.addDisk(a.device, FakeSysfs::Attachment::Loop));
    QVERIFY(sysfs.addDisk(b.device, FakeSysfs::Attachment::Usb, QStringLiteral("Test Stick")));
    qputenv("BLKID_FILE", "/dev/null");

    WindowHarness h;
    ostrakin w;
    auto &ui = w.ui();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(waitUntilReady(w));
    const QString nodeA = a.partition(1);
    QCOMPARE(ui.driveselect->findData(nodeA), 0);
    QCOMPARE(ui.driveselect->itemText(0),
             QStringLiteral("%1 \"STICKA\" 42 MB, disk image").arg(nodeA));
    QVERIFY(ui.driveselect->findData(b.device) > 0);
    // The FAT drive is chosen first: it erases nothing.
    QCOMPARE(w.chosenDrive(), nodeA);
    QVERIFY(!w.prepareChosen());

    // A stick plugged in shows up; the choice stays.
    auto c = std::make_unique<FatLoopDisk>(48, FatLoopDisk::Table::Mbr);
    QVERIFY2(c->ok(), qPrintable(c->error));
    QVERIFY(sysfs.addDisk(c->device, FakeSysfs::Attachment::Usb));
    const QString nodeC = c->partition(1);
    QVERIFY(QTest::qWaitFor([&] { return ui.driveselect->findData(nodeC) >= 0; }, 20000));
    QCOMPARE(w.chosenDrive(), nodeA);

    // Chosen, then pulled out: it goes, and nothing is chosen in its place.
    ui.driveselect->setCurrentIndex(ui.driveselect->findData(nodeC));
    const QString deviceC = c->device;
    c.reset();
    QVERIFY(QTest::qWaitFor([&] { return ui.driveselect->findData(nodeC) < 0; }, 20000));
    QCOMPARE(ui.driveselect->currentIndex(), -1);
    QCOMPARE(w.chosenDrive(), QString());
    QVERIFY(ui.driveselect->findData(nodeA) >= 0);
    // Nor at the next change of the machine.
    FatLoopDisk d(48, FatLoopDisk::Table::Mbr);
    QVERIFY2(d.ok(), qPrintable(d.error));
    // The kernel may hand out the loop device just freed, which the sysfs
    // shown here still holds.
    QVERIFY(d.device == deviceC || sysfs.addDisk(d.device, FakeSysfs::Attachment::Usb));
    QVERIFY(QTest::qWaitFor([&] { return ui.driveselect->findData(d.partition(1)) >= 0; }, 20000));
    QCOMPARE(ui.driveselect->currentIndex(), -1);
    // OK asks for a choice rather than saying there is no stick.
    ui.radioManual->setChecked(true);
    ui.KernelPath->setText(QStringLiteral("/srv/vmlinuz"));
    QTest::mouseClick(ui.okbutton, Qt::LeftButton);
    QCOMPARE(h.titles(), QStringList{QStringLiteral("Choose a USB drive")});
    QCOMPARE(h.installsStarted, 0);

    // Written whole, both sticks would be erased: neither is preselected.
    ui.radioFloppy->setChecked(true);
    selectText(ui.diskimagetypeselect, QStringLiteral("Whole stick"));
    QVERIFY(waitUntilReady(w));
    QVERIFY(ui.driveselect->findData(a.device) >= 0);
    QVERIFY(ui.driveselect->findData(b.device) >= 0);
    QCOMPARE(ui.driveselect->currentIndex(), -1);
}

QTEST_MAIN(DriveListTest)
#include "test_drivelist.moc"
