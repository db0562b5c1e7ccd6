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

// Makes Rules known to Qt's metatype system, through which QTest stores column values and QFETCH
// gets them back. It has to stand at file scope, before the first use in a data table.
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
        const struct {
            const char *row;
            Rules rules;
            const char *asked;
            const char *found; // the entry's own name, or "" for none
        } cases[] = {
            {"fat: same spelling", Rules::Fat, "Notes.txt", "Notes.txt"},
            {"fat: upper case", Rules::Fat, "NOTES.TXT", "Notes.txt"},
            {"fat: lower case", Rules::Fat, "notes.txt", "Notes.txt"},
            {"fat: trailing dots", Rules::Fat, "Notes.txt..", "Notes.txt"},
            {"fat: letters beyond ASCII", Rules::Fat, "CAFÉ.TXT", "café.txt"},
            {"fat: 8.3 alias", Rules::Fat, "LONGFI~1.TXT", "LongFileName.txt"},
            {"fat: 8.3 alias in lower case", Rules::Fat, "longfi~1.txt", "LongFileName.txt"},
            {"fat: the other alias", Rules::Fat, "LONGFI~2.TXT", "LongFileOther.txt"},
            {"fat: an alias that is not there", Rules::Fat, "LONGFI~3.TXT", ""},
            {"fat: a folder", Rules::Fat, "Docs", "docs"},
            {"fat: another name", Rules::Fat, "Notes.md", ""},
            {"fat: a longer name", Rules::Fat, "Notes.txt.bak", ""},
            {"exact: same spelling", Rules::Exact, "Notes.txt", "Notes.txt"},
            {"exact: upper case", Rules::Exact, "NOTES.TXT", ""},
            {"exact: trailing dot", Rules::Exact, "Notes.txt.", ""},
            // An alias names a file on the kernel's vfat only.
            {"exact: 8.3 alias", Rules::Exact, "LONGFI~1.TXT", ""},
        };
        // The names are decoded as UTF-8 because of the é in one row. An expected "" becomes an
        // empty string, which is what find gives for no match.
        for (const auto &c : cases)
            QTest::newRow(c.row) << c.rules << QString::fromUtf8(c.asked)
                                 << QString::fromUtf8(c.found);
    }
    void find()
    {
        QFETCH(Rules, rules);
        QFETCH(QString, asked);
        // Each pair is an entry's name and its 8.3 alias, empty where it has none. Asked for
        // longfi~1.txt, the Fat rules match the alias LONGFI~1.TXT and give back LongFileName.txt,
        // the entry's own name. The Exact rules get the same pairs and must take no notice of the
        // aliases.
        const targetnames::FolderNames names(rules, {{"Notes.txt", "NOTES.TXT"},
                                                     {"LongFileName.txt", "LONGFI~1.TXT"},
                                                     {"LongFileOther.txt", "LONGFI~2.TXT"},
                                                     {"café.txt", ""},
                                                     {"docs", "DOCS"}});
        QTEST(names.find(asked), "found");
        QCOMPARE(names.contains(asked), !names.find(asked).isEmpty());
    }

    // Whole paths are compared, so letter case is ignored in the folder parts too under Fat, but
    // the slashes still count: a/b is not ab.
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
        // Holds only while the temporary folder is not on a FAT file system.
        QCOMPARE(targetnames::rulesAt(dir.path()), Rules::Exact);
        const auto exact = targetnames::readFolder(dir.path(), Rules::Exact);
        QVERIFY(exact);
        QVERIFY(exact->contains(u"Notes.txt"));
        QVERIFY(!exact->contains(u"NOTES.TXT"));
        // readdir also returns the folder's own "." entry, which must not count as a taken name.
        QVERIFY(!exact->contains(u"."));
        // The rules passed in decide how names are compared, whatever the file system is, so FAT
        // matching can be tried here without a FAT disk.
        const auto fat = targetnames::readFolder(dir.path(), Rules::Fat);
        QVERIFY(fat);
        QCOMPARE(fat->find(u"NOTES.TXT"), QStringLiteral("Notes.txt"));
        // A folder that cannot be read gives no result at all, which a caller can tell from an
        // empty folder where every name is free.
        QVERIFY(!targetnames::readFolder(dir.filePath("none"), Rules::Fat));
    }

    void clashes_data()
    {
        QTest::addColumn<Rules>("rules");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QStringList>("twins");
        // A file where syslinux's folder goes would stop every install too.
        // The image's own syslinux.cfg is read for its options, and set
        // aside when ours is written.
        QTest::newRow("fat: own names in any case")
            << Rules::Fat
            << QStringList{"OZKKERN",      "live/ozkkern", "OzkBoot/SYSLINUX.CFG", "k",
                           "SYSLINUX.CFG", "OZKBOOT",      "OZKFILEL.TXT"}
            << QStringList{"live/ozkkern", "k", "SYSLINUX.CFG"}
            << QStringList{"OZKKERN", "OzkBoot/SYSLINUX.CFG", "OZKBOOT", "OZKFILEL.TXT"}
            << QStringList();
        // The order of the members decides: a.txt comes first and stays, so A.TXT and a.txt. are
        // left out as its twins. Paths are matched whole, which makes DOCS/X a twin of docs/x.
        QTest::newRow("fat: twins, the first stays")
            << Rules::Fat << QStringList{"a.txt", "b", "A.TXT", "docs/x", "DOCS/X", "a.txt."}
            << QStringList{"a.txt", "b", "docs/x"} << QStringList()
            << QStringList{"A.TXT", "DOCS/X", "a.txt."};
        // No folder is listed as a member here: live/k alone implies the folder live, and a file
        // LIVE could not be written beside it.
        QTest::newRow("fat: a file at a folder's name")
            << Rules::Fat << QStringList{"live/k", "LIVE"} << QStringList{"live/k"} << QStringList()
            << QStringList{"LIVE"};
        // With exact spelling OZKKERN is not Ostrakin's ozkkern, and a.txt and A.TXT can both
        // exist, so only one member goes.
        QTest::newRow("exact: only own names as spelled")
            << Rules::Exact << QStringList{"ozkkern", "OZKKERN", "a.txt", "A.TXT"}
            << QStringList{"OZKKERN", "a.txt", "A.TXT"} << QStringList{"ozkkern"} << QStringList();
    }
    void clashes()
    {
        QFETCH(Rules, rules);
        QFETCH(QStringList, files);
        // Each size is the member's index in files, so that a size shifted to another file shows.
        // In the twins row a.txt, b and docs/x must keep 0, 1 and 3. This needs the names within a
        // row to be distinct.
        QStringList sizes;
        for (qsizetype i = 0; i < files.size(); ++i)
            sizes << QString::number(i);
        ArchiveListing listing{{files, sizes}, {"docs", "DOCS", "live"}};
        const QStringList ownFiles = unpack::installFilesBelow("/stick/", "/stick/");
        // Changes the listing in place, dropping a member's name and size together, and returns
        // the dropped names sorted by cause: at an own name, or second of two twins.
        const unpack::NameClashes c = unpack::leaveOutClashes(&listing, ownFiles, rules);
        QTEST(listing.first.first, "kept");
        QTEST(c.ownFiles, "own");
        QTEST(c.twins, "twins");
        // Each size stays with its file.
        for (qsizetype i = 0; i < listing.first.first.size(); ++i)
            QCOMPARE(listing.first.second.at(i),
                     QString::number(files.indexOf(listing.first.first.at(i))));
        // The folder list loses its twins as well: DOCS goes because docs came before it. The
        // parentheses keep the macro from splitting the braced list at its comma.
        if (rules == Rules::Fat)
            QCOMPARE(listing.second, (QStringList{"docs", "live"}));
        // The note has to name every member left out, from both lists.
        const QString note = unpack::clashNote(c);
        for (const QString &f : c.ownFiles + c.twins)
            QVERIFY2(note.contains(f), qPrintable(note));
    }
};

QTEST_MAIN(TargetNamesTest)
#include "test_targetnames.moc"
