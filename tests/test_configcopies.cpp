// The image's boot configurations taken out in one 7z run: which members are
// taken, the limits a hostile image meets, and when the run started beside
// the listing may be used.

#include "support/testfiles.h"
#include "support/unpackimages.h"
#include "unpack/configcopies.h"
#include "unpack/sevenzip.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace unpack;

namespace
{

const QString sevenZip = QStringLiteral("/usr/bin/7z");

ArchiveMember file(const QString &path, qint64 size)
{
    ArchiveMember m;
    m.path = path;
    m.size = size;
    m.sized = true;
    return m;
}

ArchiveMember folder(const QString &path)
{
    ArchiveMember m;
    m.path = path;
    m.folder = true;
    return m;
}

} // namespace

class ConfigCopiesTest : public QObject
{
    Q_OBJECT
    QTemporaryDir images;

    // Lists the image with 7z, as the install does.
    static ParsedListing listed(const QString &iso)
    {
        ParsedListing parsed;
        if (!listArchive(sevenZip, iso, &parsed))
            qWarning("7z cannot list %s", qPrintable(iso));
        return parsed;
    }

    QString makeIso(const QString &name, const QMap<QString, QByteArray> &files)
    {
        const QString tree = images.filePath(name);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (!unpacktest::writeFile(tree + u'/' + it.key(), it.value()))
                return {};
        }
        const QString iso = images.filePath(name + QStringLiteral(".iso"));
        const QString complaint = unpacktest::buildIso(tree, iso, QStringLiteral("CFG"));
        if (!complaint.isEmpty())
            qWarning("%s", qPrintable(complaint));
        return complaint.isEmpty() ? iso : QString();
    }

private slots:
    // The start file first, then what lies beside it; never a file in a
    // folder below, one over 1 MiB, more than 64 files or more than 4 MiB.
    void membersToCopy()
    {
        ParsedListing l;
        l.archiveType = QStringLiteral("Iso");
        l.members << folder("isolinux") << file("isolinux/menu.cfg", 100)
                  << file("isolinux/isolinux.cfg", 50) << file("isolinux/isolinux.bin", 40000)
                  << file("isolinux/big.cfg", (1 << 20) + 1) << file("isolinux/LIVE.CONF", 10)
                  << folder("isolinux/sub") << file("isolinux/sub/deep.cfg", 10)
                  << file("boot/grub/grub.cfg", 300) << file("readme.cfg", 5);
        QCOMPARE(configMembersToCopy(l, "isolinux/isolinux.cfg", {}),
                 (QStringList{"isolinux/isolinux.cfg", "isolinux/menu.cfg", "isolinux/LIVE.CONF"}));
        QCOMPARE(configMembersToCopy(l, {}, {"boot/grub/grub.cfg"}),
                 QStringList{"boot/grub/grub.cfg"});

        // A hostile image with a great many configuration files beside the
        // start file: the start file and at most 64 in all; then one of
        // 900 KiB after another, up to 4 MiB.
        ParsedListing many;
        many.members << file("isolinux/isolinux.cfg", 50);
        for (int i = 0; i < 200; ++i)
            many.members << file(QStringLiteral("isolinux/m%1.cfg").arg(i), 10);
        const QStringList manyPicked = configMembersToCopy(many, "isolinux/isolinux.cfg", {});
        QCOMPARE(manyPicked.size(), 64);
        QCOMPARE(manyPicked.first(), QStringLiteral("isolinux/isolinux.cfg"));
        ParsedListing heavy;
        heavy.members << file("isolinux/isolinux.cfg", 50);
        for (int i = 0; i < 10; ++i)
            heavy.members << file(QStringLiteral("isolinux/h%1.cfg").arg(i), 900 << 10);
        QCOMPARE(configMembersToCopy(heavy, "isolinux/isolinux.cfg", {}).size(), 5);
    }

    void guessedPlaces_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("taken");
        QTest::newRow("isolinux start") << "isolinux/isolinux.cfg" << true;
        QTest::newRow("plain ISO 9660 case") << "ISOLINUX/MENU.CFG" << true;
        QTest::newRow("beside, .conf") << "boot/syslinux/live.conf" << true;
        QTest::newRow("start at the top") << "syslinux.cfg" << true;
        QTest::newRow("GRUB, any case") << "EFI/BOOT/GRUB.CFG" << true;
        QTest::newRow("folder below") << "isolinux/sub/deep.cfg" << false;
        QTest::newRow("not a configuration") << "isolinux/isolinux.bin" << false;
        QTest::newRow("other folder") << "docs/syslinux.cfg" << false;
        QTest::newRow("other file at the top") << "readme.cfg" << false;
        QTest::newRow("name ends elsewhere") << "isolinux/menu.cfg.orig" << false;
    }
    void guessedPlaces()
    {
        QFETCH(QString, member);
        QFETCH(bool, taken);
        QCOMPARE(ConfigCopies::guessTakes(member), taken);
    }

    // A Debian-like isolinux folder: the run started before the listing
    // takes the start file and those it includes, with their contents.
    void guessedRunServes()
    {
        const QString iso = makeIso("debianlike", {{"ISOLINUX/ISOLINUX.CFG", "include menu.cfg\n"},
                                                   {"ISOLINUX/menu.cfg", "include txt.cfg\n"},
                                                   {"ISOLINUX/txt.cfg", "label x\n kernel /k\n"},
                                                   {"k", "kernel"}});
        QVERIFY(!iso.isEmpty());
        QTemporaryDir scratch;
        auto copies = ConfigCopies::guessed(sevenZip, iso, scratch.path());
        const ParsedListing parsed = listed(iso);
        QStringList names;
        for (const ArchiveMember &m : parsed.members)
            names << m.path;
        const QString start = QStringLiteral("ISOLINUX/ISOLINUX.CFG");
        QVERIFY2(names.contains(start), qPrintable(names.join(u' ')));
        const QStringList wanted = configMembersToCopy(parsed, start, {});
        QCOMPARE(wanted.size(), 3);
        QVERIFY(copies->serves(wanted, parsed));
        QCOMPARE(testfiles::read(copies->copyOf(start)), QByteArray("include menu.cfg\n"));
        QCOMPARE(testfiles::read(copies->copyOf("ISOLINUX/txt.cfg")),
                 QByteArray("label x\n kernel /k\n"));
        QVERIFY(copies->copyOf("k").isEmpty()); // never asked for
    }

    // Where the listing shows that the early run takes more than the limits
    // allow (a folder named like a configuration, which 7z takes whole, or a
    // file over 1 MiB), it is stopped and not used; an exact run still
    // gives the wanted files.
    void guessedRunStopped_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<int>("size");
        QTest::newRow("folder named .cfg") << "isolinux/evil.cfg/payload" << 1000;
        QTest::newRow("file over 1 MiB") << "isolinux/huge.cfg" << (2 << 20);
    }
    void guessedRunStopped()
    {
        QFETCH(QString, extra);
        QFETCH(int, size);
        const QString iso =
            makeIso(QStringLiteral("hostile%1").arg(QTest::currentDataTag()).remove(u' '),
                    {{"isolinux/isolinux.cfg", "label x\n kernel /k\n"},
                     {extra, QByteArray(size, 'x')},
                     {"k", "kernel"}});
        QVERIFY(!iso.isEmpty());
        QTemporaryDir scratch;
        auto guessed = ConfigCopies::guessed(sevenZip, iso, scratch.path());
        const ParsedListing parsed = listed(iso);
        const QStringList wanted = configMembersToCopy(parsed, "isolinux/isolinux.cfg", {});
        QVERIFY(!wanted.contains(extra));
        QVERIFY(!guessed->serves(wanted, parsed));
        QVERIFY(guessed->copyOf("isolinux/isolinux.cfg").isEmpty());
        guessed.reset();

        auto exact = ConfigCopies::exact(sevenZip, iso, wanted, scratch.path(), nullptr);
        QVERIFY(exact->serves(wanted, parsed));
        QCOMPARE(testfiles::read(exact->copyOf("isolinux/isolinux.cfg")),
                 QByteArray("label x\n kernel /k\n"));
    }

    // An image that is not ISO 9660 (a tar here) is read by the early run as
    // ISO 9660 only, and so never served from it.
    void notIso()
    {
        const QString tree = images.filePath("tartree");
        QVERIFY(unpacktest::writeFile(tree + "/isolinux/isolinux.cfg", "label x\n"));
        const QString tar = images.filePath("image.iso");
        QProcess p;
        p.start("/usr/bin/tar", {"-cf", tar, "-C", tree, "isolinux"});
        QVERIFY(p.waitForFinished() && p.exitCode() == 0);
        QTemporaryDir scratch;
        auto copies = ConfigCopies::guessed(sevenZip, tar, scratch.path());
        const ParsedListing parsed = listed(tar);
        QCOMPARE(parsed.archiveType.toLower(), QStringLiteral("tar"));
        QVERIFY(!copies->serves({"isolinux/isolinux.cfg"}, parsed));
    }
};

QTEST_MAIN(ConfigCopiesTest)
#include "test_configcopies.moc"
