// A partition that keeps a live system's changes: the layout sfdisk is
// given, checked as sfdisk itself reads it back; the partition found among
// a stick's; the kernel option in the live system's lines; the file system
// made with persistence.conf, and persistence.conf added to one without it,
// read back with debugfs.

#include "install/persistpartition.h"
#include "support/runtool.h"
#include "support/testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using persistence::System;

namespace
{

constexpr qint64 mib = qint64(1) << 20;

// A tool's standard output alone.
QByteArray outputOf(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

QByteArray debugfsCat(const QString &image, const QString &path)
{
    return outputOf(QStringLiteral("/usr/sbin/debugfs"),
                    {QStringLiteral("-R"), QStringLiteral("cat ") + path, image});
}

prepare::Partition part(const char *node, const char *fs, const char *label)
{
    prepare::Partition p;
    p.node = QString::fromLatin1(node);
    p.fsType = QString::fromLatin1(fs);
    p.label = QString::fromLatin1(label);
    return p;
}

} // namespace

class PersistPartitionTest : public QObject
{
    Q_OBJECT
private slots:
    void layoutAsSfdiskReadsIt_data()
    {
        QTest::addColumn<qint64>("diskBytes");
        QTest::addColumn<qint64>("persistBytes");
        QTest::newRow("8 GiB, 4 GiB kept") << 8192 * mib << 4096 * mib;
        QTest::newRow("1 GiB, 256 MiB kept") << 1024 * mib << 256 * mib;
        // A disk that ends inside a MiB, and a size that is no whole MiB.
        QTest::newRow("odd sizes")
            << qint64(1000) * 1000 * 1000 + 512 << qint64(300) * 1000 * 1000 + 7;
    }
    void layoutAsSfdiskReadsIt()
    {
        QFETCH(qint64, diskBytes);
        QFETCH(qint64, persistBytes);
        const QString script = persistpartition::layoutScript(diskBytes, persistBytes);
        QVERIFY(!script.isEmpty());
        QTemporaryDir dir;
        const QString disk = dir.filePath(QStringLiteral("disk.img"));
        QFile f(disk);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(diskBytes));
        f.close();
        const QString scriptFile = dir.filePath(QStringLiteral("layout.sfdisk"));
        testfiles::write(scriptFile, script.toLatin1());
        QString out;
        QVERIFY2(runTool(QStringLiteral("sh"),
                         {QStringLiteral("-c"), QStringLiteral("sfdisk -q \"$0\" < \"$1\""), disk,
                          scriptFile},
                         &out),
                 qPrintable(out));
        const QJsonArray parts = QJsonDocument::fromJson(outputOf(
            QStringLiteral("/usr/sbin/sfdisk"),
            {QStringLiteral("--json"), disk}))["partitiontable"]["partitions"]
                                     .toArray();
        QCOMPARE(parts.size(), 2);
        const qint64 s1 = parts[0]["start"].toInteger(), n1 = parts[0]["size"].toInteger();
        const qint64 s2 = parts[1]["start"].toInteger(), n2 = parts[1]["size"].toInteger();
        QCOMPARE(parts[0]["type"].toString(), QStringLiteral("c"));
        QCOMPARE(parts[1]["type"].toString(), QStringLiteral("83"));
        QCOMPARE(s1, qint64(2048));
        for (const qint64 v : {s1, n1, s2, n2})
            QCOMPARE(v % 2048, qint64(0));
        QVERIFY(n2 * 512 >= persistBytes);
        QVERIFY(n2 * 512 < persistBytes + mib);
        QVERIFY(s1 + n1 <= s2);
        QVERIFY((s2 + n2) * 512 <= diskBytes);
    }

    void noLayoutWithoutRoom()
    {
        QCOMPARE(persistpartition::layoutScript(512 * mib, 500 * mib), QString());
        QCOMPARE(persistpartition::layoutScript(8192 * mib, 0), QString());
        QVERIFY(!persistpartition::sizeLimits(256 * mib, 0));
        const auto l = persistpartition::sizeLimits(8192 * mib, 1200 * mib);
        QVERIFY(l);
        QCOMPARE(l->suggested, qint64(4096));
        // The boot partition keeps room for the image beside the reserve.
        QVERIFY(!persistpartition::layoutScript(8192 * mib, l->most * mib).isEmpty());
        QVERIFY(l->most * mib + 1200 * mib < 8192 * mib);
        const auto small = persistpartition::sizeLimits(2048 * mib, 1200 * mib);
        QVERIFY(small && small->suggested == small->most && small->most < 2048 - 1200);
    }

    void partitionFound_data()
    {
        QTest::addColumn<QList<prepare::Partition>>("partitions");
        QTest::addColumn<QString>("found");
        QTest::newRow("FAT and persistence")
            << QList<prepare::Partition>{part("/dev/sdb1", "vfat", "OSTRAKIN"),
                                         part("/dev/sdb2", "ext4", "persistence")}
            << "/dev/sdb2";
        QTest::newRow("ext2 too") << QList<prepare::Partition>{part("/dev/sdb2", "ext2",
                                                                    "persistence")}
                                  << "/dev/sdb2";
        QTest::newRow("label in other letters: not live-boot's")
            << QList<prepare::Partition>{part("/dev/sdb2", "ext4", "Persistence")} << QString();
        QTest::newRow("a FAT named persistence")
            << QList<prepare::Partition>{part("/dev/sdb2", "vfat", "persistence")} << QString();
        QTest::newRow("two: the live system would take either")
            << QList<prepare::Partition>{part("/dev/sdb2", "ext4", "persistence"),
                                         part("/dev/sdb3", "ext4", "persistence")}
            << QString();
        QTest::newRow("none") << QList<prepare::Partition>{part("/dev/sdb1", "vfat", "")}
                              << QString();
    }
    void partitionFound()
    {
        QFETCH(QList<prepare::Partition>, partitions);
        QFETCH(QString, found);
        const auto p = persistpartition::findOn(partitions);
        QCOMPARE(p ? p->node : QString(), found);
    }

    void optionInTheLiveSystemsLines_data()
    {
        QTest::addColumn<int>("system");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("live-boot: after boot=live, not the installer's")
            << int(System::LiveBoot)
            << "label live\n  append boot=live components quiet\n"
               "label install\n  append vga=788 --- quiet\n"
            << "label live\n  append boot=live persistence components quiet\n"
               "label install\n  append vga=788 --- quiet\n";
        QTest::newRow("live-boot: already there")
            << int(System::LiveBoot) << "linux /live/vmlinuz boot=live persistence quiet"
            << "linux /live/vmlinuz boot=live persistence quiet";
        QTest::newRow("archiso: after its last own word")
            << int(System::Archiso)
            << "linux /arch/boot/x86_64/vmlinuz-linux archisobasedir=arch archisolabel=ARCH_202701 "
               "quiet"
            << "linux /arch/boot/x86_64/vmlinuz-linux archisobasedir=arch archisolabel=ARCH_202701 "
               "cow_label=persistence quiet";
        QTest::newRow("neither: unchanged")
            << int(System::LiveBoot) << "linux /vmlinuz root=/dev/sda1"
            << "linux /vmlinuz root=/dev/sda1";
    }
    void optionInTheLiveSystemsLines()
    {
        QFETCH(int, system);
        QFETCH(QString, in);
        const System s = System(system);
        QVERIFY(persistpartition::takesPartition(s));
        QTEST(persistence::withOption(in, s, persistpartition::option(s)), "out");
    }

    // mkfs.ext4 puts persistence.conf in the new file system; a partition
    // without one gets it, and nothing else on it changes; one the user wrote
    // stays as it is.
    void confOnTheFileSystem()
    {
        QTemporaryDir dir;
        const QString conf = dir.filePath(QStringLiteral("conf"));
        testfiles::write(conf + QStringLiteral("/persistence.conf"), persistpartition::confText());
        const QString made = dir.filePath(QStringLiteral("made.img"));
        QFile f(made);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(64 * mib));
        f.close();
        const prepare::Step mkfs =
            persistpartition::mkfsStep(made, QStringLiteral("/usr/sbin/mkfs.ext4"), conf);
        Outcome o = prepare::runStep(mkfs, nullptr);
        QVERIFY2(o, qPrintable(o.reason));
        QCOMPARE(outputOf(QStringLiteral("/usr/sbin/blkid"),
                          {QStringLiteral("-o"), QStringLiteral("value"), QStringLiteral("-s"),
                           QStringLiteral("LABEL"), made})
                     .trimmed(),
                 QByteArray("persistence"));
        QString out;
        QCOMPARE(debugfsCat(made, QStringLiteral("/persistence.conf")), QByteArray("/ union\n"));

        // The user's partition: a file of theirs, no persistence.conf.
        const QString users = dir.filePath(QStringLiteral("users.img"));
        const QString content = dir.filePath(QStringLiteral("content"));
        testfiles::write(content + QStringLiteral("/home/notes.txt"), "mine\n");
        QVERIFY2(runTool(QStringLiteral("/usr/sbin/mkfs.ext4"),
                         {QStringLiteral("-F"), QStringLiteral("-q"), QStringLiteral("-L"),
                          QStringLiteral("persistence"), QStringLiteral("-d"), content, users,
                          QStringLiteral("32M")},
                         &out),
                 qPrintable(out));
        o = persistpartition::addConfIfMissing(users, QStringLiteral("/usr/sbin/debugfs"),
                                               dir.path());
        QVERIFY2(o, qPrintable(o.reason));
        QCOMPARE(debugfsCat(users, QStringLiteral("/persistence.conf")), QByteArray("/ union\n"));
        QCOMPARE(debugfsCat(users, QStringLiteral("/home/notes.txt")), QByteArray("mine\n"));

        // Once there, it is the user's: a second run leaves it.
        testfiles::write(conf + QStringLiteral("/persistence.conf"), "/home union\n");
        const QString own = dir.filePath(QStringLiteral("own.img"));
        QVERIFY(runTool(QStringLiteral("/usr/sbin/mkfs.ext4"),
                        {QStringLiteral("-F"), QStringLiteral("-q"), QStringLiteral("-d"), conf,
                         own, QStringLiteral("32M")},
                        &out));
        o = persistpartition::addConfIfMissing(own, QStringLiteral("/usr/sbin/debugfs"),
                                               dir.path());
        QVERIFY2(o, qPrintable(o.reason));
        QCOMPARE(debugfsCat(own, QStringLiteral("/persistence.conf")), QByteArray("/home union\n"));
    }
};

QTEST_GUILESS_MAIN(PersistPartitionTest)
#include "test_persistpartition.moc"
