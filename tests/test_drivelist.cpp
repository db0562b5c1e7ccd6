// The USB drive list: the fdisk listing parser over captured listings, and
// the window's list over real disk images on loop devices.

#include "support/fatloopdisk.h"
#include "support/windowharness.h"
#include "window/combotext.h"
#include "window/drivelist.h"
#include "window/ostrakin.h"

#include <QtTest>
#include <memory>

namespace
{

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
    QStringList words;
    for (const auto &c : list)
        words.append(c.needsTypeTest ? c.node + QLatin1Char(':') : c.node);
    return words;
}

} // namespace

class DriveListTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void realDisks();
};

void DriveListTest::parse_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<QStringList>("vfatDisks");
    QTest::addColumn<QStringList>("drives");

    QTest::newRow("no FAT anywhere")
        << readData(QStringLiteral("fdisk-l-no-fat.txt"))
        << QStringList{"/dev/loop0:", "/dev/loop1:"} << QStringList{} << QStringList{};
    const QString mixed = readData(QStringLiteral("fdisk-l-whole-disk-fat-and-fat-partitions.txt"));
    const QStringList mixedWords{"/dev/loop0:", "/dev/loop1:", "/dev/loop1p1", "/dev/loop1p2",
                                 "/dev/loop1p5"};
    QTest::newRow("whole-disk FAT listed when its type is vfat")
        << mixed << mixedWords << QStringList{"/dev/loop0"}
        << QStringList{"/dev/loop0", "/dev/loop1p1", "/dev/loop1p2", "/dev/loop1p5"};
    QTest::newRow("disk header left out when its type is not vfat")
        << mixed << mixedWords << QStringList{}
        << QStringList{"/dev/loop1p1", "/dev/loop1p2", "/dev/loop1p5"};
    QTest::newRow("remark about a disk without a valid partition table")
        << readData(QStringLiteral("fdisk-l-old-no-valid-partition-table.txt"))
        << QStringList{"/dev/sda:", "/dev/sdb:", "/dev/sdb"} << QStringList{}
        << QStringList{"/dev/sdb"};
    QTest::newRow("old listing with a FAT32 partition")
        << readData(QStringLiteral("fdisk-l-old-fat-partition.txt"))
        << QStringList{"/dev/sda:", "/dev/sdc:", "/dev/sdc1"} << QStringList{}
        << QStringList{"/dev/sdc1"};
    QTest::newRow("tabs separate words")
        << QStringLiteral("/dev/sdd1\t*\t63\t2013951\tb\tW95 FAT32\n") << QStringList{"/dev/sdd1"}
        << QStringList{} << QStringList{"/dev/sdd1"};
    QTest::newRow("lower-case fat is no FAT type")
        << QStringLiteral("/dev/sde1 2048 4095 2048 1M 83 fat-looking label\n") << QStringList{}
        << QStringList{} << QStringList{};
    QTest::newRow("empty listing")
        << QString() << QStringList{} << QStringList{"/dev/sda"} << QStringList{};
}

void DriveListTest::parse()
{
    QFETCH(QString, listing);
    QFETCH(QStringList, candidates);
    QFETCH(QStringList, vfatDisks);
    QFETCH(QStringList, drives);
    if (QTest::currentDataTag() != QLatin1String("empty listing"))
        QVERIFY2(!listing.isEmpty(), "fixture missing");

    const auto found = drivelist::candidates(listing);
    QCOMPARE(asWords(found), candidates);

    QStringList tested;
    const QStringList listed = drivelist::drives(found, [&](const QString &node) {
        tested.append(node);
        return vfatDisks.contains(node);
    });
    QCOMPARE(listed, drives);
    // Only disk headers are type-tested.
    QStringList headers;
    for (const auto &c : found) {
        if (c.needsTypeTest)
            headers.append(c.node);
    }
    QCOMPARE(tested, headers);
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
    const auto items = [&] {
        QStringList list;
        for (int i = 0; i < ui.driveselect->count(); ++i)
            list.append(ui.driveselect->itemText(i));
        return list;
    };
    QStringList listed = items();
    QVERIFY2(listed.contains(partitioned.partition(1)), qPrintable(listed.join(' ')));
    QVERIFY2(listed.contains(whole.device), qPrintable(listed.join(' ')));
    QVERIFY(!listed.contains(partitioned.device));
    QVERIFY(!listed.contains(partitioned.partition(2)));
    QVERIFY(!listed.contains(plain.device));
    QVERIFY(h.shown.isEmpty() || h.titles().join(' ').contains(QStringLiteral("not found")));

    // The list is rebuilt on every switch.
    selectText(ui.typeselect, QStringLiteral("Hard Disk"));
    QCOMPARE(items(), QStringList{QStringLiteral("/")});
    selectText(ui.typeselect, QStringLiteral("USB Drive"));
    QVERIFY(waitUntilReady(w));
    // Other tests may attach FAT loop devices meanwhile: compare this test's own.
    const auto own = [&](QStringList list) {
        const QStringList mine{partitioned.device, partitioned.partition(1),
                               partitioned.partition(2), whole.device, plain.device};
        list.removeIf([&](const QString &d) { return !mine.contains(d); });
        return list;
    };
    QCOMPARE(own(items()), own(listed));
}

QTEST_MAIN(DriveListTest)
#include "test_drivelist.moc"
