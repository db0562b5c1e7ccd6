// Uninstalling keeps what the user changed after the install: the menu is
// restored from the backup only while it is exactly what the install left;
// otherwise only Ostrakin's entry goes. Links stay links, and nothing is
// removed through one.

#include "install/grubmenu.h"
#include "install/hddmenu.h"
#include "install/settings.h"
#include "install/uninstaller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Checks the removal of the install's boot entry twice over: as bytes in and bytes out of
// grubmenu::withoutEntry, and as a real edit and uninstall under a temporary root. The menu
// constants depend on each other: adding entry() to oldMenu must give exactly editedOld +
// ourBlock, and the menus expected after an uninstall are built from the same pieces. The digest
// of the bytes written decides whether the backup returns or just the entry is cut out. Files are
// compared byte for byte, and one that cannot be opened reads as "<missing>", so it is not
// mistaken for an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Makes the parent folders first, as opening a file does not create them. The file is closed on
// return, so the data is on disk for the next step. A failed QVERIFY leaves only this helper, and
// the calling test goes on.
void writeAll(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// The menu before the install. The edit turns timeout 5 into 15 and comments out hiddenmenu, and
// both changes remain when only the entry is removed.
const QByteArray oldMenu("default\t\t0\ntimeout\t\t5\nhiddenmenu\n\n"
                         "title\t\tDebian GNU/Linux, kernel 6.1.0-12\nroot\t\t(hd0,0)\n"
                         "kernel\t\t/vmlinuz-6.1.0-12-amd64 root=/dev/sda2 ro\n"
                         "initrd\t\t/initrd.img-6.1.0-12-amd64\n");

// The lines of oldMenu as the install edits them.
const QByteArray editedOld("default\t\t0\ntimeout\t\t15\n#hiddenmenu\n\n"
                           "title\t\tDebian GNU/Linux, kernel 6.1.0-12\nroot\t\t(hd0,0)\n"
                           "kernel\t\t/vmlinuz-6.1.0-12-amd64 root=/dev/sda2 ro\n"
                           "initrd\t\t/initrd.img-6.1.0-12-amd64\n");

// These values must agree with ourBlock below, which is this entry as it is written to the menu.
grubmenu::Entry entry()
{
    grubmenu::Entry e;
    e.root = QStringLiteral("(hd0,0)");
    e.kernelCmdWord = QStringLiteral("kernel");
    e.kernelFilePath = QStringLiteral("/ozkkern");
    e.bootArgs = QStringLiteral("console=ttyS0");
    e.initrdCmdWord = QStringLiteral("initrd");
    e.initrdFilePath = QStringLiteral("/ozkinit");
    return e;
}

// The leading blank line is part of the block, and so are the double space after kernel and the
// space after /ozkinit. The comparison is exact, so spacing counts.
const QByteArray ourBlock("\ntitle Ostrakin\nroot (hd0,0)\nkernel  /ozkkern console=ttyS0\n"
                          "initrd /ozkinit \nboot\n");

} // namespace

class MenuRemovalTest : public QObject
{
    Q_OBJECT
private slots:
    void withoutEntry_data()
    {
        QTest::addColumn<QByteArray>("menu");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("our entry last") << editedOld + ourBlock << editedOld;
        // The entry ends at its boot line. The blank line before "title Mine" comes after that and
        // stays.
        QTest::newRow("an entry of the user's after ours")
            << editedOld + ourBlock + "\ntitle Mine\nroot (hd0,1)\nchainloader +1\n"
            << editedOld + "\ntitle Mine\nroot (hd0,1)\nchainloader +1\n";
        // The carriage returns must not hide the title or the boot line, and the lines kept still
        // end in CR LF. The blank line before the entry goes with it.
        QTest::newRow("DOS line ends")
            << QByteArray("default 0\r\n\r\ntitle Ostrakin\r\nroot (hd0,0)\r\nkernel /ozkkern\r\n"
                          "boot\r\ntitle Mine\r\n")
            << QByteArray("default 0\r\ntitle Mine\r\n");
        QTest::newRow("our entry without its boot line ends at the next title")
            << QByteArray("title Ostrakin\nkernel /ozkkern\ntitle Mine\nkernel /vmlinuz\n")
            << QByteArray("title Mine\nkernel /vmlinuz\n");
        // Two blank lines stand before the title here, one from the menu and one from the block.
        // Both go, leaving nothing.
        QTest::newRow("added to an empty menu") << QByteArray("\n") + ourBlock << QByteArray();
        // The whole title has to match, not just its beginning.
        QTest::newRow("a similar title is not ours")
            << QByteArray("title Ostrakin 2\nboot\ntitle Ostrakinx\nboot\n")
            << QByteArray("title Ostrakin 2\nboot\ntitle Ostrakinx\nboot\n");
    }
    void withoutEntry()
    {
        QFETCH(QByteArray, menu);
        QFETCH(QByteArray, kept);
        QCOMPARE(grubmenu::withoutEntry(menu), kept);
    }

    // The install's own menu edit, then the uninstall of a record with or
    // without the digest, after the menu changed or not.
    void legacyMenu_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("digestKept");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QByteArray>("expected");
        // Works on a copy, since replace() changes the array in place. The version occurs in the
        // title, kernel and initrd lines, so three places change.
        const QByteArray updated = QByteArray(editedOld).replace("6.1.0-12", "6.1.0-13");
        QTest::newRow("unchanged: the backup comes back") << "" << true << false << oldMenu;
        QTest::newRow("unchanged, menu.lst a link") << "" << true << true << oldMenu;
        QTest::newRow("kernel updated after the install: the update stays")
            << "kernel" << true << false << updated;
        QTest::newRow("kernel updated, menu.lst a link") << "kernel" << true << true << updated;
        // The menu is unchanged here too, but without a digest that cannot be shown, so the backup
        // is not used and the timeout and hiddenmenu edits stay.
        QTest::newRow("record without a digest: only the entry goes")
            << "" << false << false << editedOld;
    }
    void legacyMenu()
    {
        QFETCH(QString, change);
        QFETCH(bool, digestKept);
        QFETCH(bool, link);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        // The trailing slash is needed, because relative paths are appended directly.
        const QString root = dir.path() + u'/';
        const QString grub = root + QStringLiteral("boot/grub");
        const QString menu = grub + QStringLiteral("/menu.lst");
        const QString real = root + QStringLiteral("boot/menu-real.lst");
        writeAll(link ? real : menu, oldMenu);
        // With a link, writeAll made only boot, and the link needs boot/grub to exist. Otherwise
        // the folder is already there and mkpath simply succeeds.
        QVERIFY(QDir().mkpath(grub));
        if (link)
            QVERIFY(QFile::link(QStringLiteral("../menu-real.lst"), menu));

        QByteArray written;
        QVERIFY(hddmenu::addEntry(grub, entry(), &written).ok());
        // The bytes handed back must be those on disk, as the digest is taken from them and later
        // compared with the file.
        QCOMPARE(readAll(menu), written);
        QCOMPARE(written, editedOld + ourBlock);
        // The user's edit goes to the real file, so menu.lst itself stays a link.
        if (change == QLatin1String("kernel"))
            writeAll(link ? real : menu, QByteArray(written).replace("6.1.0-12", "6.1.0-13"));

        // An empty digest stands for a record that has none.
        const QStringList left = uninstaller::removeInstall(
            root, digestKept ? installrecord::digestOf(written) : QByteArray());
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
        QCOMPARE(readAll(menu), expected);
        // Restoring has to write through the link. Putting a new file in its place would give the
        // right content but lose the link.
        QCOMPARE(QFileInfo(menu).isSymLink(), link);
        // The backup is gone in every row, even where it was not used.
        QVERIFY(!QFileInfo::exists(hddmenu::backupPath(grub)));
    }

    // Folders and files of the manifests that became links: a listed folder
    // that is a link is unlinked; nothing behind a link is removed.
    void nothingIsRemovedThroughALink()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + QStringLiteral("/root/");
        const QString outside = dir.path() + QStringLiteral("/outside/");
        writeAll(outside + QStringLiteral("vmlinuz"), "someone else's");
        writeAll(outside + QStringLiteral("x"), "also theirs");
        // Creates root as well, which must exist before the two links can be made in it.
        QDir().mkpath(root + QStringLiteral("boot"));
        // live was the install's; now it is a link. data was there before.
        QVERIFY(QFile::link(outside, root + QStringLiteral("live")));
        QVERIFY(QFile::link(outside, root + QStringLiteral("data")));
        // Both listed files are reached through links, but only live is listed as a folder. That
        // difference decides which link may be removed.
        writeAll(root + QStringLiteral("boot/ozkfilel.txt"), "live/vmlinuz\ndata/x\n");
        writeAll(root + QStringLiteral("boot/ozkpathl.txt"), "live\n");

        const QStringList left = uninstaller::removeInstall(root);

        // Compares the contents, so a file emptied or rewritten through the link would fail too.
        QCOMPARE(readAll(outside + QStringLiteral("vmlinuz")), QByteArray("someone else's"));
        QCOMPARE(readAll(outside + QStringLiteral("x")), QByteArray("also theirs"));
        // Both checks are needed: exists() follows links and is false for a dangling one, so alone
        // it would miss a link left behind.
        QVERIFY(!QFileInfo(root + QStringLiteral("live")).isSymLink());
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("live")));
        QVERIFY(QFileInfo(root + QStringLiteral("data")).isSymLink());
        // Unlinking live needs no report, while data was not the install's to remove and is named
        // with the reason.
        QCOMPARE(left, QStringList{root + QStringLiteral("data (not followed: it is a link)")});
    }
};

QTEST_MAIN(MenuRemovalTest)
#include "test_menuremoval.moc"
