// Reading 7z's technical listing: captured output of real images, and the
// size texts shown beside each file.

#include "unpack/fatlimit.h"
#include "unpack/sevenziplisting.h"
#include "unpack/sevenzipreport.h"
#include "unpack/toplevel.h"

#include <QFile>
#include <QtTest>

using namespace unpack;

namespace
{

// Returns the whole capture as raw bytes, so the parser decodes it just as it would decode 7z's
// own output. QVERIFY is no use here: on failure it returns without a value, which a function with
// a result cannot do.
QByteArray capture(const char *name)
{
    // OSTRAKIN_TEST_DATA has to expand to a string literal, because the compiler joins it to "/"
    // before QStringLiteral sees it.
    QFile f(QStringLiteral(OSTRAKIN_TEST_DATA "/") + QLatin1String(name));
    // qFatal ends the whole run. An empty array returned instead would show up later as a puzzling
    // mismatch in some parser test.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing capture %s", name);
    return f.readAll();
}

} // namespace

// Qt Test pairs slots by name: a slot X with an X_data beside it runs once for each row that
// X_data adds, and a slot without one runs once. Renaming one of a pair means renaming the other.
class UnpackListingTest : public QObject
{
    Q_OBJECT
private slots:
    void isoListing()
    {
        const ParsedListing parsed =
            parseTechnicalListing(capture("7z-slt-listing-iso-boot-sizes.txt"));
        QVERIFY(parsed.sawMembers);
        QCOMPARE(parsed.archiveType, QStringLiteral("Iso"));
        QVERIFY(parsed.refused.isEmpty());
        // The result is a nested pair: first.first holds the file names, first.second their size
        // texts at the same indexes, and second the folders.
        const ArchiveListing l = toArchiveListing(parsed);

        // The archive block's "Path = capture.iso" is not a member, and the
        // El Torito image under [BOOT] is left out.
        const QStringList files = l.first.first;
        QVERIFY(!files.contains(QStringLiteral("capture.iso")));
        for (const QString &f : files)
            QVERIFY2(!f.contains(QStringLiteral("[BOOT]")), qPrintable(f));
        // The whole list is compared, so order counts as well as content: "docs" stands before
        // "docs/empty".
        QCOMPARE(l.second, (QStringList{"docs", "docs/empty", "isolinux", "sizes"}));
        // Names and size texts are matched by index alone, so the lookup further down means
        // something only while both lists are equally long.
        QCOMPARE(files.size(), l.first.second.size());
        QCOMPARE(files.mid(0, 5), (QStringList{QStringLiteral("docs/café.txt"), "isolinux/boot.cat",
                                               "isolinux/isolinux.bin", "isolinux/isolinux.cfg",
                                               "isolinux/ldlinux.c32"}));

        // Size texts of the captured files, by name.
        const QList<QPair<QString, QString>> expected{
            {"sizes/s0", "0 B"},
            {"sizes/s9999", "9999 B"},
            {"sizes/s10000", "9 KB"},
            {"sizes/s1048575", "1023 KB"},
            {"sizes/s9999999", "9765 KB"},
            {"sizes/s10000000", "9 MB"},
            {"sizes/s734003200", "700 MB"},
            {"sizes/s2684354560", "2560 MB"},
            {"isolinux/ldlinux.c32", "116 KB"},
        };
        for (const auto &[name, text] : expected) {
            const qsizetype i = files.indexOf(name);
            // indexOf gives -1 for a name that is not listed; stopping here keeps that -1 from
            // being used as an index on the next line.
            QVERIFY2(i >= 0, qPrintable(name));
            QCOMPARE(l.first.second.at(i), text);
        }
    }

    // The number of digits picks the unit, and the division drops the remainder. Up to four digits
    // stay bytes; five to seven are divided by 1024, so 10000 / 1024 = 9.8 gives "9 KB"; from
    // eight on the divisor is 1048576, so 10000000 gives 9.5 and shows as "9 MB". The rows sit on
    // both sides of each switch.
    void sizeTexts_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << "0"
                              << "0 B";
        QTest::newRow("four digits") << "9999"
                                     << "9999 B";
        QTest::newRow("five digits") << "10000"
                                     << "9 KB";
        QTest::newRow("under a MiB") << "1048575"
                                     << "1023 KB";
        QTest::newRow("seven digits") << "9999999"
                                      << "9765 KB";
        QTest::newRow("eight digits") << "10000000"
                                      << "9 MB";
        QTest::newRow("700 MiB") << "734003200"
                                 << "700 MB";
        // 2147483648 is 2^31, one more than a signed 32-bit integer holds, and the next row is
        // beyond 2^32, so both need 64-bit arithmetic. They also show that MB is the largest unit:
        // 4831838208 / 1048576 = 4608.
        QTest::newRow("2 GiB") << "2147483648"
                               << "2048 MB";
        QTest::newRow("4.5 GiB") << "4831838208"
                                 << "4608 MB";
        QTest::newRow("no size") << ""
                                 << " B";
    }
    void sizeTexts()
    {
        QFETCH(QString, digits);
        QFETCH(QString, text);
        QCOMPARE(sizeText(digits), text);
    }

    // Older 7z wrote "Folder = 1"; a member without a Folder line is a file.
    void folderMarks()
    {
        // Four blocks, four ways to mark the kind: "1" and "+" make a folder, "0" and a missing
        // line make a file. The last block has no Size line either, which a folder does not need.
        const QByteArray out = "--\nPath = x.iso\nType = Iso\n\n----------\n"
                               "Path = a\nFolder = 1\nSize = \n\n"
                               "Path = a/b\nFolder = 0\nSize = 12\n\n"
                               "Path = c\nSize = 123456\n\n"
                               "Path = d\nFolder = +\n\n";
        const ArchiveListing l = toArchiveListing(parseTechnicalListing(out));
        QCOMPARE(l.second, (QStringList{"a", "d"}));
        QCOMPARE(l.first.first, (QStringList{"a/b", "c"}));
        // Only the two files have size texts. 123456 has six digits, so it is divided by 1024:
        // 120.6, cut to "120 KB".
        QCOMPARE(l.first.second, (QStringList{"12 B", "120 KB"}));
    }

    // What 7z prints for a file it cannot open holds no member list.
    void unreadableArchive()
    {
        // This output has neither the dashed line that comes before the members nor any "Path = "
        // line; "Listing archive: x.iso" must not be taken for one.
        const QByteArray out = "\n7-Zip [64] 26.02\n\nScanning the drive for archives:\n"
                               "1 file, 5 bytes\n\nListing archive: x.iso\n\n"
                               "ERROR: x.iso : Can not open the file as archive\n";
        const ParsedListing parsed = parseTechnicalListing(out);
        // sawMembers is what tells a caller that 7z never got as far as a member list; an empty
        // member list alone would not say why it is empty.
        QVERIFY(!parsed.sawMembers);
        QVERIFY(parsed.members.isEmpty());
    }

    // A tar listing with "../escape", a link and a file below the link: none
    // of them is listed.
    void hostileMembersRefused()
    {
        const ParsedListing parsed =
            parseTechnicalListing(capture("7z-slt-listing-tar-hostile.txt"));
        const ArchiveListing l = toArchiveListing(parsed);
        QCOMPARE(l.first.first, (QStringList{"vmlinuz", "ok/fine"}));
        QCOMPARE(l.second, QStringList{});
        // Refused names are kept in a list of their own, so a caller can report them.
        // "lnk/through" is there because unpacking it after "lnk" would write wherever the link
        // points; "ok/../../esc2" goes into ok, back out, and then one level above the target.
        QCOMPARE(parsed.refused,
                 (QStringList{"../escape", "/abs", "lnk", "lnk/through", "ok/../../esc2"}));
    }

    // A name given twice: installed once, and not at all when one of its
    // blocks is a link (7z would take that block too); a file named like a
    // folder above other members keeps them out, even given after them.
    void namesGivenTwice()
    {
        // Order matters in this input: the link block for "bad" comes after a plain file block of
        // that name, and "d/e/f" comes before the file "d/e" that rules it out. The parser
        // therefore has to take back members it has already accepted.
        const QByteArray out = "--\nPath = x.tar\nType = tar\n\n----------\n"
                               "Path = twice\nFolder = -\nSize = 1\n\n"
                               "Path = twice\nFolder = -\nSize = 2\n\n"
                               "Path = bad\nFolder = -\nSize = 1\n\n"
                               "Path = bad\nFolder = -\nSize = 0\nSymbolic Link = /etc\n\n"
                               "Path = d/e/f\nFolder = -\nSize = 3\n\n"
                               "Path = d/e\nFolder = -\nSize = 4\n\n";
        const ParsedListing parsed = parseTechnicalListing(out);
        const ArchiveListing l = toArchiveListing(parsed);
        QCOMPARE(l.first.first, (QStringList{"twice", "d/e"}));
        // "1 B" comes from the first "twice" block; the second one, with size 2, adds neither a
        // name nor a size.
        QCOMPARE(l.first.second, (QStringList{"1 B", "4 B"}));
        // "bad" has two blocks but is reported once.
        QCOMPARE(parsed.refused, (QStringList{"bad", "d/e/f"}));
    }

    // 7z's output reaches the reader in pieces cut anywhere (inside a key,
    // between "\r" and "\n", after the last line break): read so, a listing
    // gives what it gives read whole.
    void piecesAsWhole()
    {
        QByteArray crlf = capture("7z-slt-listing-tar-hostile.txt");
        // With "\r\n" line ends, the one-byte pieces below are sure to part each "\r" from its
        // "\n".
        crlf.replace("\n", "\r\n");
        const QList<QByteArray> outputs{capture("7z-slt-listing-iso-boot-sizes.txt"),
                                        capture("7z-slt-listing-tar-hostile.txt"), crlf,
                                        "--\nType = tar\n\n----------\nPath = last\nSize = 7"};
        for (const QByteArray &out : outputs) {
            const ParsedListing whole = parseTechnicalListing(out);
            // Without these two checks, a parser that found nothing at all would pass, since two
            // empty results compare equal.
            QVERIFY(whole.sawMembers);
            QVERIFY(!whole.members.isEmpty());
            // One byte at a time cuts at every possible place, 2 and 7 cut at places that shift
            // from line to line, and 4096 puts many lines into one call.
            for (const qsizetype piece : {1, 2, 7, 4096}) {
                // The reader carries unfinished lines and blocks from one feed to the next, so
                // each piece size needs a new one.
                TechnicalListingReader reader;
                for (qsizetype at = 0; at < out.size(); at += piece)
                    reader.feed(out.constData() + at, qMin(piece, out.size() - at));
                // finish() also has to take in what is still pending, here a last line without a
                // line break and the member block it belongs to.
                const ParsedListing read = reader.finish();
                QCOMPARE(read.archiveType, whole.archiveType);
                QCOMPARE(read.sawMembers, whole.sawMembers);
                QCOMPARE(read.refused, whole.refused);
                // The counts must agree before the loop, which uses one index for both lists.
                QCOMPARE(read.members.size(), whole.members.size());
                for (qsizetype i = 0; i < read.members.size(); ++i) {
                    const ArchiveMember &a = read.members.at(i), &b = whole.members.at(i);
                    QCOMPARE(a.path, b.path);
                    QCOMPARE(a.folder, b.folder);
                    QCOMPARE(a.size, b.size);
                    QCOMPARE(a.sized, b.sized);
                }
            }
        }
        // The last line needs no line break.
        const ParsedListing last =
            parseTechnicalListing("--\nType = tar\n\n----------\nPath = last\nSize = 7");
        // The count comes first because first() on an empty list is not allowed.
        QCOMPARE(last.members.size(), 1);
        // "Size = 7" is the unended line; any other value here would mean it was dropped.
        QCOMPARE(last.members.first().size, 7);
    }

    // A path is judged by its components, not by searching for "..": "a/..b/c..d" passes because
    // no component is exactly "..". A leading slash, an empty path and line break characters are
    // refused too.
    void safePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "isolinux/isolinux.cfg" << true;
        QTest::newRow("dots in a name") << "a/..b/c..d" << true;
        QTest::newRow("parent") << "../escape" << false;
        QTest::newRow("parent inside") << "a/../../b" << false;
        // "a/.." would still end inside the target, yet it is refused: one ".." component is
        // enough, wherever the path leads.
        QTest::newRow("trailing parent") << "a/.." << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent alone") << ".." << false;
        QTest::newRow("parent last after dots") << "a.b/.." << false;
        QTest::newRow("three dots") << "a/.../b" << true;
        QTest::newRow("dot last") << "a/b." << true;
        QTest::newRow("dots around a name") << "..a/b.." << true;
        // The install manifests are read back line by line, so a name like "a/b\nc" would come
        // back as two entries, "a/b" and "c".
        QTest::newRow("line break") << "a/b\nc" << false;
        QTest::newRow("carriage return") << "a\r/b" << false;
    }
    void safePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, safe);
        QCOMPARE(isSafeMemberPath(path), safe);
    }

    // Folders to create: parents before children, also when only a file's
    // path names them.
    // Unpacking into "/": only names new at the top go in; the system's own
    // folder names never, even where the system lacks them.
    void newTopLevelsOnly_data()
    {
        // The verdict depends on the first component of the path alone, which is why
        // "casper/.keep" stays although ".disk/info" does not.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("verdict"); // keep, system, hidden, existing
        QTest::newRow("new folder") << "casper/vmlinuz"
                                    << "keep";
        QTest::newRow("new file at the top") << "md5sum.txt"
                                             << "keep";
        // "etc" is also among the existing names in the test below, so this row fixes the order of
        // the checks: a system name is reported as system even when it is already there.
        QTest::newRow("etc") << "etc/cron.d/x"
                             << "system";
        QTest::newRow("root's home") << "root/.ssh/authorized_keys"
                                     << "system";
        QTest::newRow("boot") << "boot/grub/custom.cfg"
                              << "system";
        QTest::newRow("usr, absent on this system") << "usr/bin/x"
                                                    << "system";
        QTest::newRow("folder there before") << "data/x"
                                             << "existing";
        QTest::newRow("file there before") << "notes.txt"
                                           << "existing";
        // "live" exists too, but it is also passed as a folder of a recorded install, and that
        // outweighs its being there.
        QTest::newRow("folder of a recorded install") << "live/filesystem.squashfs"
                                                      << "keep";
        // Names are compared with letter case, so "Etc" is a new name beside "etc".
        QTest::newRow("letter case differs") << "Etc/x"
                                             << "keep";
        QTest::newRow("hidden file at the top") << ".autorelabel"
                                                << "hidden";
        QTest::newRow("hidden folder at the top") << ".disk/info"
                                                  << "hidden";
        QTest::newRow("hidden name further down") << "casper/.keep"
                                                  << "keep";
    }
    void newTopLevelsOnly()
    {
        QFETCH(QString, path);
        QFETCH(QString, verdict);
        ArchiveListing listing;
        listing.first.first = {path, QStringLiteral("other/file")};
        listing.first.second = {QStringLiteral("1 B"), QStringLiteral("2 B")};
        // The folder list gets the top component, "casper" for "casper/vmlinuz"; a file at the top
        // leaves it empty.
        if (path.contains(u'/'))
            listing.second = {path.section(u'/', 0, 0)};
        const QSet<QString> existing{QStringLiteral("data"), QStringLiteral("notes.txt"),
                                     QStringLiteral("live"), QStringLiteral("etc")};
        // The listing is changed in place, and what was taken out is returned, sorted by reason.
        const unpack::LeftOut out =
            unpack::keepNewTopLevels(&listing, existing, {QStringLiteral("live")});
        const bool kept = listing.first.first.contains(path);
        // These four comparisons run for every row, so a path must turn up in the one place its
        // verdict names and be absent from the other three.
        QCOMPARE(kept, verdict == u"keep");
        QCOMPARE(out.systemFiles.contains(path), verdict == u"system");
        QCOMPARE(out.existingFiles.contains(path), verdict == u"existing");
        QCOMPARE(out.hiddenFiles.contains(path), verdict == u"hidden");
        // No folder may remain in two cases: the path had none, as with "md5sum.txt", or its file
        // was left out, as with "data/x", whose folder "data" must go with it.
        QCOMPARE(listing.second.isEmpty(), !path.contains(u'/') || !kept);
        // The other member and its size stay, in step.
        QCOMPARE(listing.first.first.last(), QStringLiteral("other/file"));
        QCOMPARE(listing.first.second.last(), QStringLiteral("2 B"));
        // The checks on the last entries alone would miss a size text left behind: with one name
        // and two texts, the last text would still be "2 B".
        QCOMPARE(listing.first.first.size(), listing.first.second.size());
    }

    // casper checks .disk/casper-uuid* against its initrd's: where the hard
    // disk keeps that file off "/", the entry tells casper not to check.
    void casperUuidLeftOut_data()
    {
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("expected");
        const QString casper = QStringLiteral("boot=casper quiet splash ---");
        // The word goes at the very end, after the "---", and the options before it stay as they
        // were.
        QTest::newRow("uuid file left out")
            << QStringList{".disk/info", ".disk/casper-uuid-generic"} << casper
            << casper + QStringLiteral(" ignore_uuid");
        QTest::newRow("already told")
            << QStringList{".disk/casper-uuid-generic"} << "boot=casper ignore_uuid"
            << "boot=casper ignore_uuid";
        QTest::newRow("no options") << QStringList{".disk/casper-uuid"} << ""
                                    << "ignore_uuid";
        // A hidden .disk folder is not enough; only a file whose name begins with
        // .disk/casper-uuid changes the options.
        QTest::newRow("only Debian's .disk/info") << QStringList{".disk/info"} << "boot=live"
                                                  << "boot=live";
        // The search is for a whole word between spaces. "ignore_uuid=0x" merely begins with it,
        // so the word is still added.
        QTest::newRow("a word that only looks alike")
            << QStringList{".disk/casper-uuid-generic"} << "ignore_uuid=0x"
            << "ignore_uuid=0x ignore_uuid";
    }
    void casperUuidLeftOut()
    {
        QFETCH(QStringList, hidden);
        QFETCH(QString, options);
        QFETCH(QString, expected);
        // Only hiddenFiles is filled, the list in which keepNewTopLevels puts names under .disk.
        unpack::LeftOut out;
        out.hiddenFiles = hidden;
        QCOMPARE(unpack::withoutCasperUuidCheck(options, out), expected);
    }

    // What real 7z runs printed: on fusefat (a name it refuses, a full
    // stick), on a file size limit, on damaged data, and an older 7z's words.
    void unpackErrors_data()
    {
        // Each error line ends in one place: names for a file or folder that could not be created,
        // full or tooLarge for a cause that concerns the whole stick or a size limit, and others
        // for the rest.
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("tooLarge");
        QTest::addColumn<int>("others");
        // The é is written as its two UTF-8 bytes, as 7z prints it. The "\xa9" escape ends at the
        // dot because a dot is no hex digit; a following letter from a to f would be swallowed.
        const QByteArray nonAscii =
            "ERROR: Cannot open output file : errno=1 : Operation not permitted : "
            "/media/s/docs/caf\xc3\xa9.txt\n";
        QTest::newRow("a name fusefat refuses")
            << nonAscii << QStringList{"docs/café.txt"} << false << false << 0;
        // The last line has an errno but no path, so it counts as one of the others. full stays
        // false: errno 1 does not say that space ran out, even though it had.
        QTest::newRow("full fusefat stick")
            << nonAscii + "ERROR: Cannot create folder : errno=1 : Operation not permitted : "
                          "/media/s/docs/sub\n\nERROR: errno=1 : Operation not permitted\n"
            << QStringList{"docs/café.txt", "docs/sub"} << false << false << 1;
        QTest::newRow("file size limit") << QByteArray("\nERROR: errno=27 : File too large\n")
                                         << QStringList() << false << true << 0;
        // The line does name a file, but errno 28 is about the stick and not about that name, so
        // names stays empty.
        QTest::newRow("no room for the file's entry")
            << QByteArray("ERROR: Cannot open output file : errno=28 : No space left on device : "
                          "/media/s/pool/a.deb\n")
            << QStringList() << true << false << 0;
        // There is no errno number in this wording, so the cause has to be recognised from its
        // text.
        QTest::newRow("older 7z, no room")
            << QByteArray("ERROR: Can not open output file : No space left on device : "
                          "/media/s/pool/a.deb\n")
            << QStringList() << true << false << 0;
        QTest::newRow("older 7z, a name too long")
            << QByteArray("ERROR: Can not open output file : File name too long : "
                          "/media/s/d/long\n")
            << QStringList{"d/long"} << false << false << 0;
        QTest::newRow("damaged data") << QByteArray("ERROR: CRC Failed : d/bad.txt\n")
                                      << QStringList() << false << false << 1;
        // The path does not begin with the target folder, so it cannot be turned into a member
        // name, and the error is only counted.
        QTest::newRow("outside the target")
            << QByteArray("ERROR: Cannot open output file : errno=22 : Invalid argument : "
                          "/elsewhere/x\n")
            << QStringList() << false << false << 1;
    }
    void unpackErrors()
    {
        QFETCH(QByteArray, err);
        QFETCH(QStringList, names);
        QFETCH(bool, full);
        QFETCH(bool, tooLarge);
        QFETCH(int, others);
        // Every row gets the same standard output. Its "Archives with Errors: 1" must not count as
        // an error itself, or the rows expecting no others would fail.
        const QByteArray out = "- docs/ok.txt\n\nArchives with Errors: 1\n";
        const UnpackErrors e = readUnpackErrors(out, err, QStringLiteral("/media/s/"));
        QCOMPARE(e.names, names);
        QCOMPARE(e.full, full);
        QCOMPARE(e.tooLarge, tooLarge);
        QCOMPARE(e.others.size(), others);
    }

    // FAT32's limit, 4 GiB less a byte: the first member beyond it that is
    // written is refused, named with its size; one already on the stick is
    // not written, and a boot member is copied whether or not its tree is.
    void fatLimit()
    {
        ParsedListing l;
        auto member = [](const char *path, qint64 size) {
            return ArchiveMember{QString::fromLatin1(path), false, size, true};
        };
        // The first size is exactly the limit and must pass; 1 << 32 is 4294967296, one byte more.
        // The qint64 casts are needed because these shifts do not fit a 32-bit int.
        l.members = {member("live/fits.img", fatLargestFile),
                     member("live/filesystem.squashfs", qint64(1) << 32),
                     member("live/there.img", qint64(5) << 30),
                     member("boot/initrd.img", qint64(6) << 30)};
        const QStringList all{"live/fits.img", "live/filesystem.squashfs", "live/there.img"};
        // The third argument names what is already on the stick, the fourth the boot members. Two
        // files in the list are too large, and the first is the one reported: 4294967296 bytes is
        // 4.29 in units of 10^9, shown as "4.3 GB".
        const Outcome refused = fitsOnFat(l, all, {}, {});
        QVERIFY(!refused.ok());
        QCOMPARE(refused.reason,
                 QStringLiteral("live/filesystem.squashfs is 4.3 GB; a FAT32 stick holds files "
                                "up to 4 GB."));
        // there.img has 5 GiB and would be refused, but it passes here because it is named as
        // already present.
        QVERIFY(fitsOnFat(l, {"live/fits.img", "live/there.img"}, {"live/there.img"}, {}).ok());
        // The boot member is missing from the list of files to write and is still checked. 6 << 30
        // is 6442450944 bytes, hence "6.4 GB".
        const Outcome boot = fitsOnFat(l, {"live/fits.img"}, {}, {"boot/initrd.img"});
        QVERIFY2(boot.reason.startsWith("boot/initrd.img is 6.4 GB"), qPrintable(boot.reason));
        // Sizes come back in the order asked for. An unknown name gives -1, since 0 is the size of
        // a real, empty file.
        QCOMPARE(listedSizes(l, {"live/there.img", "nowhere"}),
                 (QList<qint64>{qint64(5) << 30, -1}));
    }

    // Listed folders come first, then those that only file paths imply. "top.txt" adds none,
    // "x/y/z.txt" adds "x" and then "x/y", and "a/b/c/f" adds only "a/b/c", as "a" and "a/b" are
    // there already. Going through the result in order, each folder finds its parent made, and
    // none is made twice.
    void folderOrder()
    {
        ArchiveListing l;
        l.first.first = {"top.txt", "x/y/z.txt", "a/b/c/f"};
        l.first.second = {"1 B", "1 B", "1 B"};
        l.second = {"a", "a/b"};
        QCOMPARE(foldersToCreate(l), (QStringList{"a", "a/b", "x", "x/y", "a/b/c"}));
    }
};

// The guiless main creates a QCoreApplication, so these tests run without a display; a test that
// opens a widget would need QTEST_MAIN. The moc file is included below because the Q_OBJECT class
// is defined in a source file.
QTEST_GUILESS_MAIN(UnpackListingTest)
#include "test_unpacklisting.moc"
