// Installing real ISO images built with xorriso into folders: what lands on
// the target, what the manifests say, and what a hostile image cannot do.

#include "support/unpackimages.h"
#include "support/windowharness.h"
#include "system/command.h"
#include "system/commandlog.h"
#include "system/messages.h"
#include "unpack/fatlimit.h"
#include "unpack/sevenzip.h"
#include "unpack/sevenziplisting.h"
#include "unpack/targetpaths.h"
#include "unpack/wholefolders.h"
#include "window/ostrakin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>

using namespace unpacktest;

namespace
{

const QString sevenZip = QStringLiteral("/usr/bin/7z");

// A target root, an install folder and a scratch folder, all private.
struct Target {
    QTemporaryDir top;
    QString root;    // the target root, ending in "/"
    QString scratch; // ending in "/"
    Target()
    {
        QDir(top.path()).mkpath("root");
        QDir(top.path()).mkpath("scratch");
        root = top.filePath("root") + u'/';
        scratch = top.filePath("scratch") + u'/';
    }
};

void aimAt(ostrakin &w, const Target &t)
{
    w.engine().sevenzipCommand = sevenZip;
    w.engine().targetRoot = t.root;
    w.engine().installDir = t.root;
    w.engine().scratchDir = t.scratch;
    w.engine().targetVolumeId = QStringLiteral("UUID=1234-ABCD");
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The tree's files and folders in 7z's listing order, as the image names them.
unpack::ParsedListing listingOf(const QString &iso)
{
    unpack::ParsedListing parsed;
    const Outcome o = unpack::listArchive(sevenZip, iso, &parsed);
    if (!o)
        qWarning("%s", qPrintable(o.reason));
    return parsed;
}

} // namespace

class UnpackExtractTest : public QObject
{
    Q_OBJECT

    QTemporaryDir images;
    QString netbootIso;
    QString netbootTree;
    QStringList shown; // messages that would have been boxes

private slots:
    void initTestCase()
    {
        messages::setPresenter([this](const messages::Message &m) {
            shown << m.text;
            return messages::Reply::Ok;
        });
        if (!bootFiles().complete())
            QSKIP("debian-installer-12-netboot-amd64, isolinux or syslinux-common is missing");
        netbootTree = images.filePath("netboot");
        QVERIFY(makeNetbootTree(netbootTree, "OZKNETBOOT"));
        netbootIso = images.filePath("netboot.iso");
        const QString err = buildIso(netbootTree, netbootIso, "OZKNETBOOT");
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // The whole image lands on an empty target: kernel and initrd under
    // their fixed names, options fitted to the target, manifests exact.
    void installsIntoEmptyTarget()
    {
        Target t;
        ostrakin w;
        waitUntilReady(w);
        aimAt(w, t);
        w.engine().report.plan({engine::Step::CopyingFiles, engine::Step::InstallingBootLoader});
        const Outcome o = w.extractiso(netbootIso, t.root);
        QVERIFY2(o.ok(), qPrintable(o.step + ": " + o.reason));

        const BootFiles b = bootFiles();
        QCOMPARE(contents(t.root + "ozkkern"), contents(b.kernel));
        QCOMPARE(contents(t.root + "ozkinit"), contents(b.initrd));
        // The blank left where the initrd= option was stays, as in the image.
        QCOMPARE(w.engine().bootArgs,
                 QStringLiteral("root=UUID=1234-ABCD rootfstype=auto console=ttyS0 panic=-1"));
        QCOMPARE(w.engine().report.current(), std::optional(engine::Step::CopyingFiles));

        // Every file of the tree is there, byte for byte, under its own name
        // (non-ASCII names included).
        QMap<QString, QString> before = snapshotTree(netbootTree);
        QMap<QString, QString> after = snapshotTree(t.root);
        for (const char *fixed : {"ozkkern", "ozkinit", "ozkfilel.txt", "ozkpathl.txt"})
            QVERIFY(after.remove(fixed) == 1);
        // xorriso adds the boot catalogue and writes the boot information
        // table into isolinux.bin.
        before.insert("isolinux/boot.cat", after.value("isolinux/boot.cat"));
        QCOMPARE(after.value("isolinux/isolinux.bin").section(u':', 0, 1),
                 before.value("isolinux/isolinux.bin").section(u':', 0, 1));
        before.insert("isolinux/isolinux.bin", after.value("isolinux/isolinux.bin"));
        QCOMPARE(after, before);

        const unpack::ParsedListing parsed = listingOf(netbootIso);
        const ArchiveListing listing = unpack::toArchiveListing(parsed);
        QCOMPARE(readLines(t.root + "ozkfilel.txt"), listing.first.first);
        QVERIFY(listing.first.first.contains(QStringLiteral("docs/日本語/ß.txt")));
        QVERIFY(readLines(t.root + "ozkfilel.txt").contains(QStringLiteral("docs/café.txt")));
        QStringList folders = unpack::foldersToCreate(listing);
        std::reverse(folders.begin(), folders.end());
        QCOMPARE(readLines(t.root + "ozkpathl.txt"), folders);
        QCOMPARE(readLines(t.root + "ozkpathl.txt").last(), QStringLiteral("docs"));
        // Deepest first: each folder comes before its parent.
        const QStringList deepestFirst = readLines(t.root + "ozkpathl.txt");
        QVERIFY(deepestFirst.indexOf(QStringLiteral("docs/日本語")) < deepestFirst.indexOf("docs"));
        QVERIFY(QDir(t.scratch).isEmpty());
        QVERIFY(shown.isEmpty());
    }

    // Files and folders already on the target stay as they are and are not
    // counted as this install's.
    void leavesExistingFilesAlone()
    {
        Target t;
        QVERIFY(writeFile(t.root + "docs/readme.txt", "mine\n"));
        QVERIFY(writeFile(t.root + "isolinux/isolinux.cfg", "my own\n"));
        QVERIFY(writeFile(t.root + "install.amd/vmlinuz", "my own kernel\n"));
        ostrakin w;
        waitUntilReady(w);
        aimAt(w, t);
        const Outcome o = w.extractiso(netbootIso, t.root);
        QVERIFY2(o.ok(), qPrintable(o.reason));
        // The boot files are the image's, not the files in the way.
        QCOMPARE(contents(t.root + "install.amd/vmlinuz"), QByteArray("my own kernel\n"));
        QCOMPARE(contents(t.root + "ozkkern"), contents(bootFiles().kernel));
        QCOMPARE(contents(t.root + "docs/readme.txt"), QByteArray("mine\n"));
        QCOMPARE(contents(t.root + "isolinux/isolinux.cfg"), QByteArray("my own\n"));
        const QStringList files = readLines(t.root + "ozkfilel.txt");
        QVERIFY(!files.contains("docs/readme.txt"));
        QVERIFY(!files.contains("isolinux/isolinux.cfg"));
        QVERIFY(files.contains("isolinux/isolinux.bin"));
        const QStringList folders = readLines(t.root + "ozkpathl.txt");
        QVERIFY(!folders.contains("docs"));
        QVERIFY(!folders.contains("isolinux"));
        QVERIFY(folders.contains("docs/empty"));
        QVERIFY(!folders.contains("install.amd"));
        // The options still come from the image, not from the file in the way.
        QVERIFY(w.engine().bootArgs.contains("console=ttyS0"));
    }

    // A second install over the first finds everything there: nothing is
    // counted, nothing changes.
    void secondInstallCountsNothing()
    {
        Target t;
        ostrakin w;
        waitUntilReady(w);
        aimAt(w, t);
        QVERIFY(w.extractiso(netbootIso, t.root).ok());
        QFile::remove(t.root + "ozkkern");
        QFile::remove(t.root + "ozkinit");
        const QMap<QString, QString> first = snapshotTree(t.root);
        QVERIFY(w.extractiso(netbootIso, t.root).ok());
        QCOMPARE(readLines(t.root + "ozkfilel.txt"), QStringList());
        QCOMPARE(readLines(t.root + "ozkpathl.txt"), QStringList());
        QFile::remove(t.root + "ozkkern");
        QFile::remove(t.root + "ozkinit");
        QMap<QString, QString> second = snapshotTree(t.root);
        for (const char *changed : {"ozkfilel.txt", "ozkpathl.txt"})
            second.insert(changed, first.value(changed));
        QCOMPARE(second, first);
    }

    // The kernel goes in under ozkkern also when a file named like the
    // image's kernel sits in the install folder.
    void kernelDeliveredBesideSameNamedFile()
    {
        Target t;
        QTemporaryDir boot;
        QVERIFY(writeFile(boot.filePath("vmlinuz"), "the machine's own kernel\n"));
        ostrakin w;
        waitUntilReady(w);
        aimAt(w, t);
        const QString dir = boot.path() + u'/';
        QVERIFY(w.extractkernel(netbootIso, dir + "ozkkern", {"install.amd/vmlinuz"}));
        QCOMPARE(contents(dir + "vmlinuz"), QByteArray("the machine's own kernel\n"));
        QCOMPARE(contents(dir + "ozkkern"), contents(bootFiles().kernel));
        // An ozkkern already there is not replaced.
        QVERIFY(!w.extractkernel(netbootIso, dir + "ozkkern", {"install.amd/vmlinuz"}));
    }

    // An image's own "ozkkern" or manifest at the top does not take the
    // place of the install's files when the install folder is the root.
    void installFilesAreNotTheImages()
    {
        Target t;
        const QString tree = images.filePath("clash");
        QVERIFY(writeFile(tree + "/vmlinuz", "the kernel\n"));
        QVERIFY(writeFile(tree + "/ozkkern", "not the kernel\n"));
        QVERIFY(writeFile(tree + "/ozkfilel.txt", "../../etc/passwd\n"));
        QVERIFY(writeFile(tree + "/docs/a.txt", "a\n"));
        const QString iso = images.filePath("clash.iso");
        QCOMPARE(buildIso(tree, iso, "CLASH"), QString());
        ostrakin w;
        waitUntilReady(w);
        aimAt(w, t);
        const Outcome o = w.extractiso(iso, t.root);
        QVERIFY2(o.ok(), qPrintable(o.reason));
        QCOMPARE(contents(t.root + "ozkkern"), QByteArray("the kernel\n"));
        QCOMPARE(readLines(t.root + "ozkfilel.txt"), (QStringList{"docs/a.txt", "vmlinuz"}));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reasonHolds");
        QTest::newRow("not an image") << "garbage"
                                      << "cannot read";
        QTest::newRow("no kernel") << "nokernel"
                                   << "no Linux kernel";
        QTest::newRow("7z missing") << "no7z"
                                    << "cannot read";
        QTest::newRow("member of 4 GiB onto a stick")
            << "fat4g"
            << "live/filesystem.squashfs is 4.3 GB; a FAT32 stick holds files up to 4 GB.";
    }
    // A failure is told as one, with the target left as it was and the
    // manifests written empty.
    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reasonHolds);
        Target t;
        ostrakin w;
        waitUntilReady(w);
        aimAt(w, t);
        QString image = images.filePath(kind + ".iso");
        if (kind == u"garbage") {
            QVERIFY(writeFile(image, QByteArray(100000, 'x')));
        } else if (kind == u"nokernel") {
            const QString tree = images.filePath("nokernel");
            QVERIFY(writeFile(tree + "/docs/readme.txt", "no kernel here\n"));
            QVERIFY(writeFile(tree + "/boot/initrd.gz", "initrd\n"));
            QCOMPARE(buildIso(tree, image, "NOKERNEL"), QString());
        } else if (kind == u"fat4g") {
            image = images.filePath("fat4g.tar");
            QVERIFY(writeSparseTar(
                image, {{"live/vmlinuz", 7}, {"live/filesystem.squashfs", qint64(1) << 32}}));
            w.engine().targetKind = QStringLiteral("USB Drive");
        } else {
            image = netbootIso;
            w.engine().sevenzipCommand = QStringLiteral("/nonexistent/7z");
        }
        const Outcome o = w.extractiso(image, t.root);
        QVERIFY(!o.ok());
        QVERIFY2(o.reason.contains(reasonHolds), qPrintable(o.reason));
        QCOMPARE(readLines(t.root + "ozkfilel.txt"), QStringList());
        QCOMPARE(readLines(t.root + "ozkpathl.txt"), QStringList());
        QCOMPARE(QDir(t.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"ozkfilel.txt", "ozkpathl.txt"}));
    }

    // "../escape", "/abs", "ok/../../esc2" and a link followed by a file
    // below it: none is written, and the rest installs.
    void hostileImageStaysInside()
    {
        Target t;
        const QString outside = t.top.filePath("outside");
        QVERIFY(QDir().mkpath(outside));
        const QString tar = images.filePath("hostile.tar");
        const CommandResult made =
            runCommand("/bin/sh", {QStringLiteral(OSTRAKIN_TEST_SCRIPTS "/make-hostile-tar.sh"),
                                   tar, outside});
        QVERIFY2(made.succeeded(), made.err.constData());
        QVERIFY(!QFileInfo::exists("/abs"));

        ostrakin w;
        waitUntilReady(w);
        aimAt(w, t);
        const Outcome o = w.extractiso(tar, t.root);
        QVERIFY2(o.ok(), qPrintable(o.reason));
        QVERIFY(QDir(outside).isEmpty());
        QVERIFY(!QFileInfo::exists("/abs"));
        QCOMPARE(QDir(t.top.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"outside", "root", "scratch"}));
        QCOMPARE(readLines(t.root + "ozkfilel.txt"), (QStringList{"vmlinuz", "ok/fine"}));
        QCOMPARE(readLines(t.root + "ozkpathl.txt"), QStringList{"ok"});
        QVERIFY(!QFileInfo(t.root + "lnk").isSymLink());
        QCOMPARE(contents(t.root + "ok/fine"), QByteArray("fine\n"));
    }

    // A link on the target that leads out of it is not written through.
    void existingLinkOutOfTarget()
    {
        Target t;
        const QString outside = t.top.filePath("outside");
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QFile::link(outside, t.root + "docs"));
        ostrakin w;
        waitUntilReady(w);
        aimAt(w, t);
        const Outcome o = w.extractiso(netbootIso, t.root);
        QVERIFY(!o.ok());
        QVERIFY2(o.reason.contains("outside"), qPrintable(o.reason));
        QVERIFY(QDir(outside).isEmpty());
        for (const QString &f : readLines(t.root + "ozkfilel.txt"))
            QVERIFY2(!f.startsWith("docs/"), qPrintable(f));
        // The rest of the image is there.
        QCOMPARE(contents(t.root + "install.amd/vmlinuz"), contents(bootFiles().kernel));
    }

    // A target too small for the image is refused before anything is
    // written; one that runs out of room mid-way (here: of inodes, which no
    // size check foresees) ends the install with a message, and the manifest
    // names what is on the target (and nothing that was there before).
    void targetFillsUp_data()
    {
        QTest::addColumn<QByteArray>("tmpfsOptions");
        QTest::addColumn<bool>("refusedBefore");
        QTest::newRow("too small") << QByteArray("size=12m") << true;
        QTest::newRow("runs out mid-way") << QByteArray("size=128m,nr_inodes=12") << false;
    }
    void targetFillsUp()
    {
        QFETCH(QByteArray, tmpfsOptions);
        QFETCH(bool, refusedBefore);
        Target t;
        const QByteArray root = QFile::encodeName(t.root);
        // A small tmpfs on the private target folder, unmounted in a guard.
        if (::mount("ozktest", root.constData(), "tmpfs", 0, tmpfsOptions.constData()) != 0)
            QSKIP("cannot mount a tmpfs here");
        struct Unmount {
            QByteArray at;
            ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
        } guard{root};
        QVERIFY(writeFile(t.root + "docs/readme.txt", "mine\n"));

        ostrakin w;
        waitUntilReady(w);
        aimAt(w, t);
        w.engine().installDir = t.scratch; // the manifests are written whatever happens
        const Outcome o = w.extractiso(netbootIso, t.scratch);
        QVERIFY(!o.ok());
        if (refusedBefore) {
            QVERIFY2(
                o.reason.contains(QRegularExpression("needs \\d+ MiB.*only \\d+ MiB are free")),
                qPrintable(o.reason));
            QCOMPARE(snapshotTree(t.root).keys(), (QStringList{"docs", "docs/readme.txt"}));
            return;
        }
        QVERIFY2(o.reason.contains("full"), qPrintable(o.reason));
        const QStringList files = readLines(t.scratch + "ozkfilel.txt");
        QVERIFY(!files.contains("docs/readme.txt"));
        QVERIFY(!files.isEmpty());
        // Everything written below the root is in a manifest.
        const QStringList folders = readLines(t.scratch + "ozkpathl.txt");
        const QMap<QString, QString> onTarget = snapshotTree(t.root);
        for (auto it = onTarget.cbegin(); it != onTarget.cend(); ++it) {
            if (it.key() == u"docs" || it.key() == u"docs/readme.txt")
                continue;
            QVERIFY2(files.contains(it.key()) || folders.contains(it.key()),
                     it.key().toUtf8().constData());
        }
    }

    // Progress reaches the page at most about ten times a second, names
    // files of the image and ends on the last one.
    void progressIsThrottled()
    {
        Target t;
        const QString tree = images.filePath("many");
        QStringList names;
        for (int i = 0; i < 3000; ++i) {
            const QString n = QStringLiteral("d%1/f%2.txt").arg(i / 100).arg(i);
            names << n;
            QVERIFY(writeFile(tree + u'/' + n, QByteArray::number(i)));
        }
        const QString iso = images.filePath("many.iso");
        QCOMPARE(buildIso(tree, iso, "MANY"), QString());
        const ArchiveListing listing = unpack::toArchiveListing(listingOf(iso));
        unpack::makeFolders(unpack::TargetRoot(t.root), unpack::foldersToCreate(listing));

        QElapsedTimer clock;
        clock.start();
        QList<int> dones;
        int lastIndex = -1;
        const unpack::UnpackResult r =
            unpack::unpackFiles(sevenZip, iso, unpack::TargetRoot(t.root), listing.first.first,
                                t.scratch, [&](int index, int done, int total) {
                                    QCOMPARE(total, 3000);
                                    dones << done;
                                    lastIndex = index;
                                });
        const qint64 ms = clock.elapsed();
        QVERIFY2(r.outcome.ok(), qPrintable(r.outcome.reason));
        QCOMPARE(r.created.size(), 3000);
        QVERIFY(!dones.isEmpty());
        QVERIFY2(dones.size() <= ms / 100 + 2, qPrintable(QString::number(dones.size())));
        QCOMPARE(dones.last(), 2999);
        QCOMPARE(lastIndex, 2999);
        QVERIFY(std::is_sorted(dones.begin(), dones.end()));
    }

    // Folders this install made go to 7z by name. What lands is exactly
    // what was asked for: a file already there stays, a file left out is
    // not written even in a folder of the same name as a whole one, and a
    // made folder that now leads out of the target (replaced by a link
    // after it was made) is not written through.
    void wholeFoldersWriteWhatIsAsked_data()
    {
        QTest::addColumn<bool>("linkOut");
        QTest::newRow("as made") << false;
        QTest::newRow("made folder turned into a link out") << true;
    }
    void wholeFoldersWriteWhatIsAsked()
    {
        QFETCH(bool, linkOut);
        const QString tree = images.filePath("whole");
        const QString iso = images.filePath("whole.iso");
        if (!QFileInfo::exists(iso)) {
            for (const char *f :
                 {"d0/f1", "d0/sub/f2", "a/k", "a/d0/h", "a/d0/skip.txt", "a/d1/g", "b/mine.txt",
                  "b/other.txt", "b/c/x", "l/o", "l/sub/x", "top.txt"})
                QVERIFY(writeFile(tree + u'/' + f, QByteArray("image's ") + f));
            QCOMPARE(buildIso(tree, iso, "WHOLE"), QString());
        }
        Target t;
        const QString outside = t.top.filePath("outside");
        QVERIFY(QDir().mkpath(outside));
        const unpack::TargetRoot root(t.root);
        const unpack::ParsedListing parsed = listingOf(iso);
        ArchiveListing listing = unpack::toArchiveListing(parsed);
        unpack::leaveOut(&listing, {"a/d0/skip.txt"});
        const QStringList files = listing.first.first;
        const QStringList made = unpack::makeFolders(root, unpack::foldersToCreate(listing));
        QVERIFY(made.contains("b"));
        QVERIFY(writeFile(t.root + "b/mine.txt", "mine\n"));
        if (linkOut) {
            QVERIFY(QDir(t.root).rmdir("l/sub"));
            QVERIFY(QFile::link(outside, t.root + "l/sub"));
        }
        const unpack::WholeFolders whole = unpack::wholeFolders(parsed, files, made);
        // "b" and "l" are whole as far as the image goes; only the target
        // tells otherwise.
        for (const char *w : {"d0", "a/d1", "b", "b/c", "l"})
            QVERIFY2(whole.folders.contains(w), w);
        QVERIFY(!whole.folders.contains("a"));
        QVERIFY(!whole.folders.contains("a/d0"));

        const unpack::UnpackResult r =
            unpack::unpackFiles(sevenZip, iso, root, files, t.scratch, {}, nullptr, whole);
        QCOMPARE(r.existed, QStringList{"b/mine.txt"});
        QCOMPARE(contents(t.root + "b/mine.txt"), QByteArray("mine\n"));
        QVERIFY(QDir(outside).isEmpty());
        QStringList expectedCreated = files;
        expectedCreated.removeAll("b/mine.txt");
        QMap<QString, QString> expectedTree = snapshotTree(tree);
        expectedTree.remove("a/d0/skip.txt");
        expectedTree.insert("b/mine.txt", snapshotTree(t.root).value("b/mine.txt"));
        if (linkOut) {
            QVERIFY(!r.outcome.ok());
            QVERIFY2(r.outcome.reason.contains("outside"), qPrintable(r.outcome.reason));
            QCOMPARE(r.refused, QStringList{"l/sub/x"});
            expectedCreated.removeAll("l/sub/x");
            expectedTree.remove("l/sub/x");
            expectedTree.insert("l/sub", "l:" + outside);
        } else {
            QVERIFY2(r.outcome.ok(), qPrintable(r.outcome.reason));
            QVERIFY(r.refused.isEmpty());
        }
        QStringList created = r.created;
        created.sort();
        expectedCreated.sort();
        QCOMPARE(created, expectedCreated);
        QCOMPARE(snapshotTree(t.root), expectedTree);
    }

    // The image is replaced between its listing and the unpack by one that
    // holds more in a whole folder: what 7z wrote from it is on record, and
    // the run fails.
    void imageChangedWhileUnpacked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("extra");
        QTest::newRow("file in an ISO image") << "iso"
                                              << "d/sub/extra.txt";
        // 7z names no link it writes; the reader of ISO images shows none.
        QTest::newRow("link in a tar archive") << "tar"
                                               << "d/sub/lnk";
    }
    void imageChangedWhileUnpacked()
    {
        QFETCH(QString, kind);
        QFETCH(QString, extra);
        const QString a = images.filePath("changing-a-" + kind);
        const QString b = images.filePath("changing-b-" + kind);
        for (const QString &tree : {a, b}) {
            QVERIFY(writeFile(tree + "/d/f1", "f1\n"));
            QVERIFY(writeFile(tree + "/d/sub/f2", "f2\n"));
            QVERIFY(writeFile(tree + "/top.txt", "top\n"));
        }
        if (kind == u"iso")
            QVERIFY(writeFile(b + u'/' + extra, "extra\n"));
        else
            QVERIFY(QFile::link("f2", b + u'/' + extra));
        auto build = [&](const QString &tree, const QString &image) {
            if (kind == u"iso")
                return buildIso(tree, image, "CHANGING");
            const CommandResult r = runCommand(
                "tar", {"-cf", image, "-C", tree, "--owner=0", "--group=0", "d", "top.txt"});
            return r.succeeded() ? QString() : QString::fromLocal8Bit(r.err);
        };
        const QString image = images.filePath("changing." + kind);
        const QString replacement = images.filePath("changing-b." + kind);
        QCOMPARE(build(a, image), QString());
        QCOMPARE(build(b, replacement), QString());

        Target t;
        const unpack::TargetRoot root(t.root);
        const unpack::ParsedListing parsed = listingOf(image);
        const ArchiveListing listing = unpack::toArchiveListing(parsed);
        QVERIFY(parsed.refused.isEmpty());
        const QStringList files = listing.first.first;
        const QStringList made = unpack::makeFolders(root, unpack::foldersToCreate(listing));
        const unpack::WholeFolders whole = unpack::wholeFolders(parsed, files, made);
        QVERIFY(whole.folders.contains("d"));
        QVERIFY(QFile::remove(image));
        QVERIFY(QFile::rename(replacement, image));
        CommandLog::instance().clear();

        const unpack::UnpackResult r =
            unpack::unpackFiles(sevenZip, image, root, files, t.scratch, {}, nullptr, whole);
        QVERIFY(!r.outcome.ok());
        QVERIFY2(r.outcome.reason.contains("changed while it was unpacked"),
                 qPrintable(r.outcome.reason));
        QVERIFY2(r.outcome.reason.contains(extra), qPrintable(r.outcome.reason));
        QVERIFY2(r.created.contains(extra), qPrintable(r.created.join(", ")));
        for (const QString &f : files)
            QVERIFY2(r.created.contains(f), qPrintable(f));
        QVERIFY(CommandLog::instance().text().contains("without being listed: " + extra));
        // Everything on the target is on record, as made or created.
        const QMap<QString, QString> onTarget = snapshotTree(t.root);
        for (auto it = onTarget.cbegin(); it != onTarget.cend(); ++it)
            QVERIFY2(r.created.contains(it.key()) || made.contains(it.key()), qPrintable(it.key()));
    }

    // 7z that does not finish, fails to write, or reports more than names
    // fails the run: no file it left unwritten counts as a name the target
    // cannot hold, and whatever it left on the disk (a cut-short file too)
    // is counted as created, so that it is taken back. A name the target
    // cannot hold, told by a 7z that ran to its end, leaves that file out.
    void sevenZipFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reasonHolds"); // empty: the run succeeds
        QTest::newRow("killed mid-run") << "killed"
                                        << "7z crashed before it had unpacked every file";
        QTest::newRow("file too large (EFBIG)") << "efbig"
                                                << "a/big.bin is larger than the target";
        QTest::newRow("exit 2: damaged data beside a name too long") << "damaged"
                                                                     << "CRC Failed : d/bad.txt";
        QTest::newRow("a name too long, nothing else") << "longname"
                                                       << "";
        QTest::newRow("image changed: a file of another size") << "resized"
                                                               << "holds 14 bytes, but the disk "
                                                                  "image lists 3";
    }
    void sevenZipFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reasonHolds);
        QTemporaryDir work;
        const QString tree = work.filePath("tree");
        const QString longName = "d/" + QString(300, u'n');
        QString image = work.filePath("image.iso");
        QString sevenZipHere = sevenZip;
        if (kind == u"damaged" || kind == u"longname") {
            // Real 7z makes the zip archive and gives a member a name longer
            // than any file system takes; one member's stored data is then
            // damaged, so that its CRC fails.
            QVERIFY(writeFile(tree + "/d/good.txt", "good\n"));
            QVERIFY(writeFile(tree + "/d/long", "long\n"));
            QVERIFY(writeFile(tree + "/d/bad.txt", kind == u"damaged" ? "0123456789\n" : "ok\n"));
            image = work.filePath("image.zip");
            const CommandResult made = runCommand(
                "/bin/sh", {"-c",
                            "cd \"$1\" && \"$2\" a -tzip -mx0 \"$3\" d && \"$2\" rn \"$3\" "
                            "d/long \"$4\"",
                            "sh", tree, sevenZip, image, longName});
            QVERIFY2(made.succeeded(), made.err.constData());
            if (kind == u"damaged") {
                QFile zip(image);
                QVERIFY(zip.open(QIODevice::ReadWrite));
                QByteArray bytes = zip.readAll();
                const qsizetype at = bytes.indexOf("0123456789");
                QVERIFY(at > 0);
                bytes[at] = 'X';
                QVERIFY(zip.seek(0));
                QCOMPARE(zip.write(bytes), bytes.size());
            }
        } else {
            // A large file first, then many small ones that 7z writes later.
            QByteArray big(16 << 20, 0);
            for (qsizetype i = 0; i < big.size(); i += 4096)
                big[i] = char(i >> 12);
            QVERIFY(writeFile(tree + "/a/big.bin", big));
            for (int i = 0; i < 30; ++i)
                QVERIFY(writeFile(tree + QStringLiteral("/b/f%1.txt").arg(i, 2, 10, QChar(u'0')),
                                  "small\n"));
            QVERIFY(writeFile(tree + "/c/grows.txt", "3b\n"));
            QCOMPARE(buildIso(tree, image, "FAILURES"), QString());
        }
        const QString script = work.filePath("7z");
        if (kind == u"killed") {
            // Runs the real 7z with a file size limit whose signal is not
            // ignored, so the kernel kills it in the large file, whatever
            // the machine's speed; then the stand-in kills itself.
            QVERIFY(writeFile(script, "#!/bin/sh\nulimit -f 1024\n" + QFile::encodeName(sevenZip) +
                                          " \"$@\"\nkill -9 $$\n"));
            sevenZipHere = script;
        } else if (kind == u"efbig") {
            // The kernel's own EFBIG: a file size limit, its signal ignored.
            QVERIFY(writeFile(script, "#!/bin/sh\ntrap '' XFSZ\nulimit -f 1024\nexec " +
                                          QFile::encodeName(sevenZip) + " \"$@\"\n"));
            sevenZipHere = script;
        }
        if (sevenZipHere == script)
            QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner));

        const unpack::ParsedListing parsed = listingOf(image);
        const QStringList files = unpack::toArchiveListing(parsed).first.first;
        if (kind == u"resized") {
            // The image is made anew between its listing and the unpack.
            QVERIFY(writeFile(tree + "/c/grows.txt", "now 14 bytes\n\n"));
            QVERIFY(QFile::remove(image));
            QCOMPARE(buildIso(tree, image, "FAILURES"), QString());
        }
        Target t;
        const unpack::TargetRoot root(t.root);
        unpack::makeFolders(root, unpack::foldersToCreate(unpack::toArchiveListing(parsed)));
        const unpack::UnpackResult r =
            unpack::unpackFiles(sevenZipHere, image, root, files, t.scratch, {}, nullptr, {},
                                unpack::listedSizes(parsed, files));

        if (reasonHolds.isEmpty()) {
            QVERIFY2(r.outcome.ok(), qPrintable(r.outcome.reason));
            QCOMPARE(r.unwritable, QStringList{longName});
            QCOMPARE(contents(t.root + "d/good.txt"), QByteArray("good\n"));
            return;
        }
        QVERIFY(!r.outcome.ok());
        QVERIFY2(r.outcome.reason.contains(reasonHolds), qPrintable(r.outcome.reason));
        QVERIFY2(r.unwritable.isEmpty(), qPrintable(r.unwritable.join(", ")));
        // Everything on the target is on record.
        const QMap<QString, QString> onTarget = snapshotTree(t.root);
        for (auto it = onTarget.cbegin(); it != onTarget.cend(); ++it) {
            if (!it.value().startsWith("d"))
                QVERIFY2(r.created.contains(it.key()), qPrintable(it.key()));
        }
        if (kind == u"killed" || kind == u"efbig") {
            // Stopped in the large file: the small ones after it were not written.
            QVERIFY(r.created.contains("a/big.bin"));
            QVERIFY(!onTarget.contains("b/f29.txt"));
        }
    }

    void cleanupTestCase() { messages::setPresenter({}); }
};

QTEST_MAIN(UnpackExtractTest)
#include "test_unpackextract.moc"
