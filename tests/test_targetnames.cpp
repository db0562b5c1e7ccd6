// Whether a name is taken on a target, by its file system's rules: on FAT
// letter case and trailing dots do not count and an 8.3 alias names its
// file; elsewhere only the exact spelling. And the image members that are
// left out for it: those at Ostrakin's own names, and the second of two
// that FAT takes as one.

#include "install/targetnames.h"
#include "unpack/nameclashes.h"

#include <QTemporaryDir>
#include <QtTest>

using targetnames::Rules;

Q_DECLARE_METATYPE(targetnames::Rules)

class TargetNamesTest : public QObject
{
    Q_OBJECT
private slots:
    void find_data()
    {
        QTest::addColumn<Rules>("rules");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        const Rules fat = Rules::Fat;
        const Rules exact = Rules::Exact;
        QTest::newRow("fat: same spelling") << fat << "Notes.txt" << "Notes.txt";
        QTest::newRow("fat: upper case") << fat << "NOTES.TXT" << "Notes.txt";
        QTest::newRow("fat: lower case") << fat << "notes.txt" << "Notes.txt";
        QTest::newRow("fat: trailing dots") << fat << "Notes.txt.." << "Notes.txt";
        QTest::newRow("fat: letters beyond ASCII") << fat << "CAFÉ.TXT" << "café.txt";
        QTest::newRow("fat: 8.3 alias") << fat << "LONGFI~1.TXT" << "LongFileName.txt";
        QTest::newRow("fat: 8.3 alias in lower case") << fat << "longfi~1.txt" << "LongFileName.txt";
        QTest::newRow("fat: the other alias") << fat << "LONGFI~2.TXT" << "LongFileOther.txt";
        QTest::newRow("fat: an alias that is not there") << fat << "LONGFI~3.TXT" << "";
        QTest::newRow("fat: a name only once in a folder") << fat << "Docs" << "docs";
        QTest::newRow("fat: another name") << fat << "Notes.md" << "";
        QTest::newRow("fat: a longer name") << fat << "Notes.txt.bak" << "";
        QTest::newRow("exact: same spelling") << exact << "Notes.txt" << "Notes.txt";
        QTest::newRow("exact: upper case") << exact << "NOTES.TXT" << "";
        QTest::newRow("exact: trailing dot") << exact << "Notes.txt." << "";
        // An alias names a file on the kernel's vfat only.
        QTest::newRow("exact: 8.3 alias") << exact << "LONGFI~1.TXT" << "";
    }
    void find()
    {
        QFETCH(Rules, rules);
        QFETCH(QString, asked);
        const targetnames::FolderNames names(rules, {{"Notes.txt", "NOTES.TXT"},
                                                     {"LongFileName.txt", "LONGFI~1.TXT"},
                                                     {"LongFileOther.txt", "LONGFI~2.TXT"},
                                                     {"café.txt", ""},
                                                     {"docs", "DOCS"}});
        QTEST(names.find(asked), "found");
        QCOMPARE(names.contains(asked), !names.find(asked).isEmpty());
    }

    void samePaths()
    {
        QVERIFY(targetnames::same(Rules::Fat, u"boot/grub/GRUB.CFG", u"Boot/Grub/grub.cfg"));
        QVERIFY(targetnames::same(Rules::Fat, u"OZKKERN", u"ozkkern"));
        QVERIFY(!targetnames::same(Rules::Fat, u"boot/grub.cfg", u"boot/grub/grub.cfg"));
        QVERIFY(!targetnames::same(Rules::Fat, u"a/b", u"ab"));
        QVERIFY(!targetnames::same(Rules::Exact, u"OZKKERN", u"ozkkern"));
        QVERIFY(targetnames::same(Rules::Exact, u"ozkkern", u"ozkkern"));
    }

    // A folder of this machine (no FAT here) is read by readdir: exact.
    void readsAFolder()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("Notes.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(targetnames::rulesAt(dir.path()), Rules::Exact);
        const auto exact = targetnames::readFolder(dir.path(), Rules::Exact);
        QVERIFY(exact);
        QVERIFY(exact->contains(u"Notes.txt"));
        QVERIFY(!exact->contains(u"NOTES.TXT"));
        QVERIFY(!exact->contains(u"."));
        const auto fat = targetnames::readFolder(dir.path(), Rules::Fat);
        QVERIFY(fat);
        QCOMPARE(fat->find(u"NOTES.TXT"), QStringLiteral("Notes.txt"));
        QVERIFY(!targetnames::readFolder(dir.filePath("none"), Rules::Fat));
    }

    void clashes_data()
    {
        QTest::addColumn<Rules>("rules");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QStringList>("twins");
        const QStringList ownFiles{"ozkkern", "ozkinit", "ozkfilel.txt", "ozkboot/syslinux.cfg"};
        QTest::newRow("fat: own names in any case")
            << Rules::Fat << QStringList{"OZKKERN", "live/ozkkern", "OzkBoot/SYSLINUX.CFG", "k"}
            << QStringList{"live/ozkkern", "k"}
            << QStringList{"OZKKERN", "OzkBoot/SYSLINUX.CFG"} << QStringList();
        QTest::newRow("fat: twins, the first stays")
            << Rules::Fat << QStringList{"a.txt", "b", "A.TXT", "docs/x", "DOCS/X", "a.txt."}
            << QStringList{"a.txt", "b", "docs/x"} << QStringList()
            << QStringList{"A.TXT", "DOCS/X", "a.txt."};
        QTest::newRow("fat: a file at a folder's name")
            << Rules::Fat << QStringList{"live/k", "LIVE"} << QStringList{"live/k"}
            << QStringList() << QStringList{"LIVE"};
        QTest::newRow("exact: only own names as spelled")
            << Rules::Exact << QStringList{"ozkkern", "OZKKERN", "a.txt", "A.TXT"}
            << QStringList{"OZKKERN", "a.txt", "A.TXT"} << QStringList{"ozkkern"} << QStringList();
    }
    void clashes()
    {
        QFETCH(Rules, rules);
        QFETCH(QStringList, files);
        QStringList sizes;
        for (qsizetype i = 0; i < files.size(); ++i)
            sizes << QString::number(i);
        ArchiveListing listing{{files, sizes}, {"docs", "DOCS", "live"}};
        const QStringList ownFiles{"ozkkern", "ozkinit", "ozkfilel.txt", "ozkboot/syslinux.cfg"};
        const unpack::NameClashes c = unpack::leaveOutClashes(&listing, ownFiles, rules);
        QTEST(listing.first.first, "kept");
        QTEST(c.ownFiles, "own");
        QTEST(c.twins, "twins");
        // Each size stays with its file.
        for (qsizetype i = 0; i < listing.first.first.size(); ++i)
            QCOMPARE(listing.first.second.at(i),
                     QString::number(files.indexOf(listing.first.first.at(i))));
        if (rules == Rules::Fat)
            QCOMPARE(listing.second, (QStringList{"docs", "live"}));
        const QString note = unpack::clashNote(c);
        for (const QString &f : c.ownFiles + c.twins)
            QVERIFY2(note.contains(f), qPrintable(note));
    }
};

QTEST_MAIN(TargetNamesTest)
#include "test_targetnames.moc"
