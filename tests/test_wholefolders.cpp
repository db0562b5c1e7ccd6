// Which folders go to 7z by name: only those this install made and below
// which every member of the image is written, and the names that then
// select exactly the planned files.

#include "unpack/wholefolders.h"

#include <QtTest>

#include <algorithm>

using namespace unpack;

namespace
{

// Members as "path" for a file and "path/" for a folder.
ParsedListing listingOf(const QStringList &members, const QStringList &refused = {},
                        const QString &type = QStringLiteral("Iso"))
{
    ParsedListing l;
    l.archiveType = type;
    l.sawMembers = true;
    for (const QString &m : members) {
        ArchiveMember a;
        a.folder = m.endsWith(u'/');
        a.path = a.folder ? m.chopped(1) : m;
        a.size = a.folder ? 0 : 1;
        a.sized = !a.folder;
        l.members.append(a);
    }
    l.refused = refused;
    return l;
}

QStringList filesOf(const ParsedListing &l, const QStringList &leftOut)
{
    QStringList files;
    for (const ArchiveMember &m : l.members) {
        if (!m.folder && !leftOut.contains(m.path))
            files << m.path;
    }
    return files;
}

QStringList sorted(const QSet<QString> &set)
{
    QStringList l(set.cbegin(), set.cend());
    std::sort(l.begin(), l.end());
    return l;
}

WholeFolders wholeOf(const QStringList &folders)
{
    WholeFolders w;
    w.archiveType = QStringLiteral("Iso");
    w.folders = QSet<QString>(folders.cbegin(), folders.cend());
    return w;
}

} // namespace

class WholeFoldersTest : public QObject
{
    Q_OBJECT
private slots:
    void wholeFolders_data()
    {
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QStringList>("leftOut"); // files of the image not to be written
        QTest::addColumn<QStringList>("created"); // folders this install made
        QTest::addColumn<QStringList>("expected");

        const QStringList tree{"a/",  "a/x", "a/b/", "a/b/c/", "a/b/c/y", "a/d/", "a/d/z", "e/",
                               "e/w", "ab/", "ab/v", "top",    "f/",      "f/g/", "f/g/h/"};
        const QStringList made{"a", "a/b", "a/b/c", "a/d", "e", "ab", "f", "f/g", "f/g/h"};

        QTest::newRow("all written") << tree << QStringList() << QStringList() << made << made;
        // A top-level file left out (the install's own kernel, say) is in no
        // folder.
        QTest::newRow("top-level file left out")
            << tree << QStringList() << QStringList{"top"} << made << made;
        QTest::newRow("deep file left out")
            << tree << QStringList() << QStringList{"a/b/c/y"} << made
            << QStringList{"a/d", "ab", "e", "f", "f/g", "f/g/h"};
        QTest::newRow("file left out next to folders")
            << tree << QStringList() << QStringList{"a/x"} << made
            << QStringList{"a/b", "a/b/c", "a/d", "ab", "e", "f", "f/g", "f/g/h"};
        // "ab" is no folder of "a".
        QTest::newRow("left out in a folder named like another's start")
            << tree << QStringList() << QStringList{"ab/v"} << made
            << QStringList{"a", "a/b", "a/b/c", "a/d", "e", "f", "f/g", "f/g/h"};
        // The listing refuses links and what lies below a file; 7z would
        // write them all the same when given the folder.
        QTest::newRow("refused link deep")
            << tree << QStringList{"f/g/h/lnk"} << QStringList() << made
            << QStringList{"a", "a/b", "a/b/c", "a/d", "ab", "e"};
        QTest::newRow("refused below a file")
            << tree << QStringList{"e/w/under"} << QStringList() << made
            << QStringList{"a", "a/b", "a/b/c", "a/d", "ab", "f", "f/g", "f/g/h"};
        QTest::newRow("refused climbing out")
            << tree << QStringList{"a/../../etc/x"} << QStringList() << made
            << QStringList{"a/b", "a/b/c", "a/d", "ab", "e", "f", "f/g", "f/g/h"};
        // A folder already on the target may hold files of the user's that
        // the image would replace or add to; its own made subfolders may
        // still be whole.
        QTest::newRow("folder not made here")
            << tree << QStringList() << QStringList() << QStringList{"a/b", "a/b/c", "a/d", "f/g"}
            << QStringList{"a/b", "a/b/c", "a/d", "f/g"};
        QTest::newRow("nothing made")
            << tree << QStringList() << QStringList() << QStringList() << QStringList();
    }
    void wholeFolders()
    {
        QFETCH(QStringList, members);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, leftOut);
        QFETCH(QStringList, created);
        QFETCH(QStringList, expected);
        const ParsedListing l = listingOf(members, refused);
        const WholeFolders w = unpack::wholeFolders(l, filesOf(l, leftOut), created);
        std::sort(expected.begin(), expected.end());
        QCOMPARE(sorted(w.folders), expected);
        QCOMPARE(w.isEmpty(), expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(w.archiveType, QStringLiteral("Iso"));
    }

    // On FAT one folder may come in two spellings of the image (docs and
    // DOCS): 7z given "docs" would write only what the image spells so, and
    // what it writes into it for "DOCS/b" looks like a stranger. A folder
    // above both is whole: it takes every spelling below it.
    void fatSpellings_data()
    {
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QStringList>("leftOut");
        QTest::addColumn<QStringList>("created");
        QTest::addColumn<QStringList>("exact");
        QTest::addColumn<QStringList>("fat");
        QTest::newRow("two spellings of one folder")
            << QStringList{"docs/", "docs/a", "DOCS/b", "x/", "x/y"} << QStringList()
            << QStringList{"docs", "x"} << QStringList{"docs", "x"} << QStringList{"x"};
        QTest::newRow("folder above two spellings")
            << QStringList{"p/", "p/docs/", "p/docs/a", "p/DOCS/b"} << QStringList()
            << QStringList{"p", "p/docs"} << QStringList{"p", "p/docs"} << QStringList{"p"};
        // The second of two files that are one on FAT is not written.
        QTest::newRow("file twin left out, spelled in another folder")
            << QStringList{"Live/", "Live/k", "LIVE/k"} << QStringList{"LIVE/k"}
            << QStringList{"Live"} << QStringList{"Live"} << QStringList();
    }
    void fatSpellings()
    {
        QFETCH(QStringList, members);
        QFETCH(QStringList, leftOut);
        QFETCH(QStringList, created);
        const ParsedListing l = listingOf(members);
        const QStringList toWrite = filesOf(l, leftOut);
        QFETCH(QStringList, exact);
        QFETCH(QStringList, fat);
        QCOMPARE(sorted(unpack::wholeFolders(l, toWrite, created).folders), exact);
        QCOMPARE(sorted(unpack::wholeFolders(l, toWrite, created, targetnames::Rules::Fat).folders),
                 fat);
    }

    // Without the reader's name 7z could not be held to it: nothing is
    // whole, however much the install made.
    void nothingWholeWithoutReader()
    {
        const ParsedListing l = listingOf({"a/", "a/x"}, {}, QString());
        const WholeFolders w = unpack::wholeFolders(l, {"a/x"}, {"a"});
        QVERIFY(w.isEmpty());
        QCOMPARE(unpack::namesForSevenZip({"a/x"}, w), QStringList{"a/x"});
    }

    void dropFoldersAbove_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("deep file") << QStringList{"a/b/c/f"} << QStringList{"a/d", "ab", "e"};
        QTest::newRow("file in a top folder")
            << QStringList{"a/f"} << QStringList{"a/b", "a/b/c", "a/d", "ab", "e"};
        QTest::newRow("folder named like another's start")
            << QStringList{"ab/f"} << QStringList{"a", "a/b", "a/b/c", "a/d", "e"};
        QTest::newRow("top-level file")
            << QStringList{"f"} << QStringList{"a", "a/b", "a/b/c", "a/d", "ab", "e"};
        // A file in a folder that is not whole still takes the whole
        // folders above it out.
        QTest::newRow("below a folder that is not whole")
            << QStringList{"e/x/y/f"} << QStringList{"a", "a/b", "a/b/c", "a/d", "ab"};
        QTest::newRow("several") << QStringList{"a/d/f", "e/f", "a/b/c/g"} << QStringList{"ab"};
    }
    void dropFoldersAbove()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, expected);
        WholeFolders w = wholeOf({"a", "a/b", "a/b/c", "a/d", "ab", "e"});
        unpack::dropFoldersAbove(&w, paths);
        QCOMPARE(sorted(w.folders), expected);
    }

    // Once every folder is out, 7z gets the files by name again.
    void allDroppedNamesFiles()
    {
        WholeFolders w = wholeOf({"a"});
        unpack::dropFoldersAbove(&w, {"a/x"});
        QVERIFY(w.isEmpty());
        QCOMPARE(unpack::namesForSevenZip({"a/y", "a/z"}, w), (QStringList{"a/y", "a/z"}));
    }

    void namesForSevenZip_data()
    {
        QTest::addColumn<QStringList>("planned");
        QTest::addColumn<QStringList>("whole");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing whole") << QStringList{"a/x", "top", "a/b/y"} << QStringList()
                                       << QStringList{"a/x", "top", "a/b/y"};
        QTest::newRow("top-most whole folder once")
            << QStringList{"top", "a/x", "a/b/y", "a/b/c/z", "a/w", "end"}
            << QStringList{"a", "a/b", "a/b/c"} << QStringList{"top", "a", "end"};
        // 7z matches a name without a folder at the top only: a whole
        // folder below one that is not whole goes by its own path.
        QTest::newRow("whole below not whole")
            << QStringList{"a/x", "a/b/y", "a/b/c/z", "a/w"} << QStringList{"a/b", "a/b/c"}
            << QStringList{"a/x", "a/b", "a/w"};
        QTest::newRow("same name at the top and deeper")
            << QStringList{"d0/x", "a/d0/y", "a/d0/z", "a/k"} << QStringList{"d0", "a/d0"}
            << QStringList{"d0", "a/d0", "a/k"};
        QTest::newRow("whole in the middle of the path")
            << QStringList{"a/b/c/d/x", "a/b/e"} << QStringList{"a/b/c"}
            << QStringList{"a/b/c", "a/b/e"};
        QTest::newRow("whole is the file's own deep folder")
            << QStringList{"a/b/c/x", "a/b/c/y"} << QStringList{"a/b/c"} << QStringList{"a/b/c"};
        QTest::newRow("folder named like another's start")
            << QStringList{"ab/x", "a/y", "abc"} << QStringList{"a"}
            << QStringList{"ab/x", "a", "abc"};
        // Files need not come folder by folder.
        QTest::newRow("folders interleaved")
            << QStringList{"a/x", "b/y", "a/z", "c/v", "b/w"} << QStringList{"a", "b"}
            << QStringList{"a", "b", "c/v"};
        QTest::newRow("same file folder after a whole one")
            << QStringList{"a/b/x", "c/b/y", "c/b/z"} << QStringList{"a"}
            << QStringList{"a", "c/b/y", "c/b/z"};
    }
    void namesForSevenZip()
    {
        QFETCH(QStringList, planned);
        QFETCH(QStringList, whole);
        QFETCH(QStringList, expected);
        QCOMPARE(unpack::namesForSevenZip(planned, wholeOf(whole)), expected);
    }

    // How many planned files each whole folder named holds: what the disk
    // is compared with after the run, so a count too high would hide a file
    // that a changed image added.
    void filesBelowWholeFolders()
    {
        QHash<QString, qsizetype> below;
        const QStringList names =
            unpack::namesForSevenZip({"a/x", "a/b/y", "top", "c/z", "a/w", "c/d/v", "e/u"},
                                     wholeOf({"a", "a/b", "c", "c/d"}), &below);
        QCOMPARE(names, (QStringList{"a", "top", "c", "e/u"}));
        QCOMPARE(below, (QHash<QString, qsizetype>{{"a", 3}, {"c", 2}}));
    }
};

QTEST_GUILESS_MAIN(WholeFoldersTest)
#include "test_wholefolders.moc"
