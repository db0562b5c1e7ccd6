// What the check after writing compares each file with: an image's member
// from one stream of the image (empty members and members in several
// folders keeping their order), a member rewritten after the unpack by what
// was written in its place, a copy of a member by that member, and a file
// made from data by that data. Real 7z and xorriso on a folder; the reads
// from a real stick are in test_stickcheck.

#include "install/fileops.h"
#include "install/stickcheck.h"
#include "support/unpackimages.h"
#include "unpack/sevenzip.h"
#include "unpack/sevenziplisting.h"
#include "unpack/targetpaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

const QString sevenZip = QStringLiteral("/usr/bin/7z");

bool overwrite(const QString &path, qint64 at, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.seek(at) && f.write(bytes) == bytes.size();
}

} // namespace

class StickLedgerTest : public QObject
{
    Q_OBJECT

private slots:
    void comparesWithWhatWasMeant()
    {
        QTemporaryDir work;
        const QString tree = work.filePath(QStringLiteral("tree"));
        QByteArray big(3 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = char(i * 7 + i / 4096);
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/a/empty"), QByteArray()));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/a/vmlinuz"), "kernel bytes\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/b/isolinux.cfg"),
                                      "append root=live:CDLABEL=X\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/c/filesystem.squashfs"), big));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/z"), "last\n"));
        const QString iso = work.filePath(QStringLiteral("image.iso"));
        QCOMPARE(unpacktest::buildIso(tree, iso, QStringLiteral("LEDGER")), QString());

        const QString root = work.filePath(QStringLiteral("stick")) + u'/';
        QVERIFY(QDir().mkpath(root));
        stickcheck::Ledger ledger;
        const stickcheck::Recording recording(ledger);
        unpack::ParsedListing parsed;
        QVERIFY(unpack::listArchive(sevenZip, iso, &parsed));
        const ArchiveListing listing = unpack::toArchiveListing(parsed);
        const unpack::TargetRoot target(root);
        unpack::makeFolders(target, unpack::foldersToCreate(listing));
        const unpack::UnpackResult unpacked =
            unpack::unpackFiles(sevenZip, iso, target, listing.first.first, work.path());
        QVERIFY2(unpacked.outcome, qPrintable(unpacked.outcome.reason));
        QCOMPARE(unpacked.created.size(), 5);
        ledger.unpacked(iso, parsed, root, unpacked.created);
        // After the unpack: a configuration rewritten in place, a copy of a
        // member, and a file of the install's own.
        QVERIFY(fileops::writeFile(root + QStringLiteral("b/isolinux.cfg"),
                                   "append root=UUID=1234-ABCD\n", QStringLiteral("rewrite")));
        QVERIFY(fileops::copyFile(root + QStringLiteral("a/vmlinuz"),
                                  root + QStringLiteral("ozkkern"), QStringLiteral("copy")));
        QVERIFY(fileops::writeFile(root + QStringLiteral("syslinux.cfg"), "kernel /ozkkern\n",
                                   QStringLiteral("cfg")));
        // Written elsewhere: not the stick's.
        QVERIFY(fileops::writeFile(work.filePath(QStringLiteral("elsewhere")), "x",
                                   QStringLiteral("other")));

        stickcheck::Setup setup;
        setup.sevenZip = sevenZip;
        setup.root = root;
        const stickcheck::Ledger::Plan plan = ledger.planBelow(root);
        QCOMPARE(plan.files.size(), 7);
        const stickcheck::Result passed = stickcheck::check(plan, setup);
        QVERIFY2(passed.outcome, qPrintable(passed.outcome.reason));
        QCOMPARE(passed.files, 7);

        // Each file that differs from what was meant is found, by name: a
        // member, a rewritten member, a copy of a member, a file made here.
        const QList<QPair<QString, qint64>> spoiled{
            {QStringLiteral("c/filesystem.squashfs"), 2 << 20},
            {QStringLiteral("b/isolinux.cfg"), 0},
            {QStringLiteral("ozkkern"), 3},
            {QStringLiteral("syslinux.cfg"), 1},
            {QStringLiteral("z"), 0}};
        for (const auto &[name, at] : spoiled) {
            const QString path = root + name;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray was = f.readAll();
            f.close();
            QVERIFY(overwrite(path, at, "#"));
            const stickcheck::Result failed = stickcheck::check(plan, setup);
            QVERIFY2(!failed.outcome, qPrintable(name));
            QCOMPARE(failed.outcome.reason, stickcheck::differentText(name));
            QVERIFY(overwrite(path, 0, was));
        }
        QVERIFY(stickcheck::check(plan, setup).outcome);
    }
};

QTEST_GUILESS_MAIN(StickLedgerTest)
#include "test_stickledger.moc"
