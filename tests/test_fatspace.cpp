// The free space of FAT file systems, read from their tables, against what
// mtools' mdir counts on the same image, for each FAT width.

#include "support/fatloopdisk.h"
#include "system/fatspace.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class FatSpaceTest : public QObject
{
    Q_OBJECT
private slots:
    void matchesMtools_data()
    {
        QTest::addColumn<QString>("fatBits");
        QTest::addColumn<QString>("size");
        QTest::newRow("FAT12") << "12"
                               << "4M";
        QTest::newRow("FAT16") << "16"
                               << "32M";
        QTest::newRow("FAT32") << "32"
                               << "64M";
    }
    void matchesMtools()
    {
        QFETCH(QString, fatBits);
        QFETCH(QString, size);
        QTemporaryDir dir;
        const QString image = dir.filePath("fat.img");
        const QString file = dir.filePath("a.bin");
        QString failure;
        FatLoopDisk::run("truncate", {"-s", size, image}, &failure);
        FatLoopDisk::run("mkfs.vfat", {"-F", fatBits, image}, &failure);
        FatLoopDisk::run("truncate", {"-s", "300001", file}, &failure);
        FatLoopDisk::run("mcopy", {"-i", image, file, "::a.bin"}, &failure);
        FatLoopDisk::run("mmd", {"-i", image, "::sub"}, &failure);
        const QString listing = FatLoopDisk::run("mdir", {"-i", image, "::"}, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QRegularExpressionMatch m = QRegularExpression("([\\d ]+) bytes free").match(listing);
        QVERIFY2(m.hasMatch(), qPrintable(listing));
        const qint64 expected = m.captured(1).remove(u' ').toLongLong();
        QVERIFY(expected > 0);
        QCOMPARE(fatspace::freeBytesOn(image), expected);
    }

    void notFat()
    {
        QTemporaryDir dir;
        const QString image = dir.filePath("zero.img");
        QString failure;
        FatLoopDisk::run("truncate", {"-s", "1M", image}, &failure);
        QCOMPARE(fatspace::freeBytesOn(image), qint64(-1));
        QCOMPARE(fatspace::freeBytesOn(dir.filePath("missing")), qint64(-1));
        // A boot sector whose FAT is cut short.
        QByteArray boot(512, '\0');
        boot[11] = 0x00;
        boot[12] = 0x02; // 512 bytes a sector
        boot[13] = 1;
        boot[14] = 1;
        boot[16] = 2;
        boot[19] = char(0x00);
        boot[20] = 0x08; // 2048 sectors
        boot[22] = 6;
        boot[510] = char(0x55);
        boot[511] = char(0xAA);
        QCOMPARE(fatspace::freeBytes(boot, QByteArray(100, '\0')), qint64(-1));
        QVERIFY(fatspace::freeBytes(boot, QByteArray(6 * 512, '\0')) > 0);
    }
};

QTEST_MAIN(FatSpaceTest)
#include "test_fatspace.moc"
