// The install's pure units and file steps: syslinux.cfg text, the GRUB menu
// edit, atomic replacement, the menu backup and restore, the MBR write, the
// settings record, the uninstaller's manifests and the failure message;
// creating files without following links, and taking an install back.

#include "install/atomicfile.h"
#include "install/failure.h"
#include "install/fileops.h"
#include "install/grubmenu.h"
#include "install/hddmenu.h"
#include "install/mbr.h"
#include "install/rollback.h"
#include "install/settings.h"
#include "install/stickrecord.h"
#include "install/syslinuxcfg.h"
#include "install/uninstaller.h"
#include "support/installsupport.h"
#include "support/qemuboot.h"
#include "system/command.h"
#include "system/commandlog.h"
#include "unpack/manifest.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <sys/stat.h>

namespace
{

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

grubmenu::Entry linuxEntry()
{
    grubmenu::Entry e;
    e.root = QStringLiteral("(hd0,0)");
    e.kernelCmdWord = QStringLiteral("kernel");
    e.kernelFilePath = QStringLiteral("/boot/ozkkern");
    e.bootArgs = QStringLiteral("console=ttyS0 quiet");
    e.initrdCmdWord = QStringLiteral("initrd");
    e.initrdFilePath = QStringLiteral("/boot/ozkinit");
    return e;
}

} // namespace

class InstallUnitsTest : public QObject
{
    Q_OBJECT
private slots:
    void syslinuxConfig_data()
    {
        QTest::addColumn<QString>("initrd");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("kernel, initrd and options")
            << "/ozkinit"
            << "console=ttyS0"
            << QByteArray("default ostrakin\nlabel ostrakin\n\tkernel /ozkkern\n"
                          "\tappend initrd=/ozkinit console=ttyS0\n");
        QTest::newRow("no options keeps the space")
            << "/ozkinit"
            << ""
            << QByteArray("default ostrakin\nlabel ostrakin\n\tkernel /ozkkern\n"
                          "\tappend initrd=/ozkinit \n");
        QTest::newRow("no initrd names none")
            << ""
            << "console=ttyS0"
            << QByteArray("default ostrakin\nlabel ostrakin\n\tkernel /ozkkern\n"
                          "\tappend console=ttyS0\n");
        QTest::newRow("options with percent signs stay")
            << "/ozkinit"
            << "a=%1 b=%2"
            << QByteArray("default ostrakin\nlabel ostrakin\n\tkernel /ozkkern\n"
                          "\tappend initrd=/ozkinit a=%1 b=%2\n");
    }
    void syslinuxConfig()
    {
        QFETCH(QString, initrd);
        QFETCH(QString, args);
        QFETCH(QByteArray, expected);
        QCOMPARE(syslinuxcfg::text(QStringLiteral("/ozkkern"), initrd, args), expected);
    }

    void menuEdit_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QByteArray>("edited");
        QTest::newRow("timeout and hiddenmenu")
            << QByteArray("default 0\ntimeout 10\nhiddenmenu\ntitle Debian\n")
            << QByteArray("default 0\ntimeout\t\t15\n#hiddenmenu\ntitle Debian");
        QTest::newRow("only the first of each")
            << QByteArray("timeout 5\nhiddenmenu\ntimeout 7\nhiddenmenu now\n")
            << QByteArray("timeout\t\t15\n#hiddenmenu\ntimeout 7\nhiddenmenu now");
        QTest::newRow("hiddenmenu before timeout")
            << QByteArray("hiddenmenu\ntimeout 3") << QByteArray("#hiddenmenu\ntimeout\t\t15");
        QTest::newRow("spaces and capitals; comments and = left")
            << QByteArray("#timeout 5\n# hiddenmenu\ntimeout=5\n  TIMEOUT 3\n")
            << QByteArray("#timeout 5\n# hiddenmenu\ntimeout=5\ntimeout\t\t15");
        QTest::newRow("timeout needs a digit") << QByteArray("timeout x\ntimeout\t2 # two\n")
                                               << QByteArray("timeout x\ntimeout\t\t15");
        QTest::newRow("other bytes kept") << QByteArray("title Caf\xe9 %1\r\ntimeout 4\r\n\n")
                                          << QByteArray("title Caf\xe9 %1\r\ntimeout\t\t15\r\n");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void menuEdit()
    {
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, edited);
        QCOMPARE(grubmenu::editedLines(old), edited);
    }

    void menuEntry_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("linux")
            << QByteArray("timeout 10\n%1 stays\n") << "linux"
            << QByteArray(
                   "timeout\t\t15\n%1 stays\n\ntitle Ostrakin\nroot (hd0,0)\n"
                   "kernel  /boot/ozkkern console=ttyS0 quiet\ninitrd /boot/ozkinit \nboot\n");
        QTest::newRow("no initrd: a blank initrd line")
            << QByteArray("default 0\n") << "noinitrd"
            << QByteArray("default 0\n\ntitle Ostrakin\nroot (hd0,0)\n"
                          "kernel  /boot/ozkkern console=ttyS0 quiet\n  \nboot\n");
        QTest::newRow("netbsd")
            << QByteArray("default 0\n") << "netbsd"
            << QByteArray("default 0\n\ntitle Ostrakin\nroot (hd0,0)\n"
                          "kernel --type=netbsd /boot/ozkkern console=ttyS0 quiet\n  \nboot\n");
        QTest::newRow("no old menu")
            << QByteArray() << "linux"
            << QByteArray(
                   "\n\ntitle Ostrakin\nroot (hd0,0)\n"
                   "kernel  /boot/ozkkern console=ttyS0 quiet\ninitrd /boot/ozkinit \nboot\n");
    }
    void menuEntry()
    {
        QFETCH(QByteArray, old);
        QFETCH(QString, kind);
        QFETCH(QByteArray, expected);
        grubmenu::Entry e = linuxEntry();
        if (kind != QLatin1String("linux")) {
            e.initrdCmdWord.clear();
            e.initrdFilePath.clear();
        }
        if (kind == QLatin1String("netbsd"))
            e.kernelTypeFlag = QStringLiteral("--type=netbsd");
        QCOMPARE(grubmenu::withEntry(old, e), expected);
    }

    void atomicWriteReplacesAndKeepsMode()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("menu.lst"));
        writeAll(path, "old");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
        QVERIFY(atomicfile::write(path, "new content", QStringLiteral("step")).ok());
        QCOMPARE(readAll(path), QByteArray("new content"));
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("menu.lst")});
    }
    void atomicWriteIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        const Outcome o = atomicfile::write(dir.filePath(QStringLiteral("no/menu.lst")), "x",
                                            QStringLiteral("Writing"));
        QVERIFY(!o.ok());
        QCOMPARE(o.step, QStringLiteral("Writing"));
        QVERIFY2(o.reason.contains(QLatin1String("No such file")), qPrintable(o.reason));
    }

    void menuBackupAndRestore()
    {
        QTemporaryDir dir;
        const QString grub = dir.filePath(QStringLiteral("grub"));
        const QByteArray old("default 0\ntimeout 10\nhiddenmenu\n\ntitle Debian\nroot (hd0,0)\n");
        writeAll(grub + QStringLiteral("/menu.lst"), old);

        // The digest and the backup's name are told before anything is written.
        bool told = false;
        auto beforeWrite = [&](const QByteArray &digest, const QString &name) {
            told = true;
            [&] {
                QCOMPARE(digest, installrecord::digestOf(grubmenu::withEntry(old, linuxEntry())));
                QCOMPARE(name, QStringLiteral("menu.lst.bak"));
                QCOMPARE(readAll(grub + QStringLiteral("/menu.lst")), old);
                QVERIFY(!QFileInfo::exists(grub + QStringLiteral("/menu.lst.bak")));
            }();
            return Outcome::success();
        };
        QVERIFY(hddmenu::addEntry(grub, linuxEntry(), nullptr, beforeWrite).ok());
        QVERIFY(told);
        QCOMPARE(readAll(grub + QStringLiteral("/menu.lst.bak")), old);
        QCOMPARE(readAll(grub + QStringLiteral("/menu.lst")),
                 grubmenu::withEntry(old, linuxEntry()));

        QVERIFY(hddmenu::restore(grub).ok());
        QCOMPARE(readAll(grub + QStringLiteral("/menu.lst")), old);
        QVERIFY(!QFileInfo::exists(grub + QStringLiteral("/menu.lst.bak")));
        // Without a backup, restoring changes nothing.
        QVERIFY(hddmenu::restore(grub).ok());
        QCOMPARE(readAll(grub + QStringLiteral("/menu.lst")), old);

        // A failure before the first write leaves the folder as it was.
        auto refuse = [](const QByteArray &, const QString &) {
            return Outcome::failure(QStringLiteral("Recording"), QStringLiteral("no room"));
        };
        QCOMPARE(hddmenu::addEntry(grub, linuxEntry(), nullptr, refuse).reason,
                 QStringLiteral("no room"));
        QCOMPARE(QDir(grub).entryList(QDir::Files | QDir::Hidden), QStringList{"menu.lst"});
    }

    // A menu.lst.bak that is there before the install is the user's: the
    // backup goes to Ostrakin's own name, and neither the install nor the
    // uninstall (unchanged menu, changed menu, no menu) touches the user's.
    void usersMenuBackupIsKept_data()
    {
        QTest::addColumn<QString>("afterInstall"); // "", "changed", "removed"
        QTest::addColumn<bool>("earlierOwnBackup");
        QTest::newRow("menu as the install left it") << "" << false;
        QTest::newRow("menu changed since") << "changed" << false;
        QTest::newRow("menu removed since") << "removed" << false;
        QTest::newRow("an earlier install's backup there") << "" << true;
    }
    void usersMenuBackupIsKept()
    {
        QFETCH(QString, afterInstall);
        QFETCH(bool, earlierOwnBackup);
        QTemporaryDir dir;
        const QString grub = dir.filePath(QStringLiteral("boot/grub"));
        const QByteArray old("default 0\ntimeout 5\nhiddenmenu\n\ntitle Debian\nroot (hd0,0)\n");
        const QByteArray users("timeout 30\n# the user's copy\n");
        writeAll(grub + QStringLiteral("/menu.lst"), old);
        writeAll(grub + QStringLiteral("/menu.lst.bak"), users);
        if (earlierOwnBackup)
            writeAll(grub + QStringLiteral("/ozkmenu.lst.bak"), "an earlier install's backup");

        QString name;
        auto beforeWrite = [&](const QByteArray &, const QString &n) {
            name = n;
            return Outcome::success();
        };
        QByteArray written;
        QVERIFY(hddmenu::addEntry(grub, linuxEntry(), &written, beforeWrite).ok());
        QCOMPARE(name, QStringLiteral("ozkmenu.lst.bak"));
        QCOMPARE(readAll(grub + QStringLiteral("/ozkmenu.lst.bak")), old);
        QCOMPARE(readAll(grub + QStringLiteral("/menu.lst.bak")), users);

        QByteArray expected = old;
        if (afterInstall == u"changed") {
            writeAll(grub + QStringLiteral("/menu.lst"), written + "title Later\n");
            expected = grubmenu::withoutEntry(written + "title Later\n");
        } else if (afterInstall == u"removed") {
            QVERIFY(QFile::remove(grub + QStringLiteral("/menu.lst")));
        }
        const QStringList left =
            uninstaller::removeInstall(dir.path(), installrecord::digestOf(written), name);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
        QCOMPARE(readAll(grub + QStringLiteral("/menu.lst.bak")), users);
        QVERIFY(!QFileInfo::exists(grub + QStringLiteral("/ozkmenu.lst.bak")));
        if (afterInstall != u"removed")
            QCOMPARE(readAll(grub + QStringLiteral("/menu.lst")), expected);
    }

    // What the record says of the backup: a record of an earlier version
    // (no key) means menu.lst.bak; an install under way has none yet; a
    // recorded name that is not one of Ostrakin's is refused, and nothing of
    // that name is touched.
    void recordedMenuBackup()
    {
        installtest::SettingsSandbox store;
        QCOMPARE(installrecord::menuBackup(),
                 std::optional<QString>(QStringLiteral("menu.lst.bak")));
        QVERIFY(installrecord::recordPending().ok());
        QCOMPARE(installrecord::menuBackup(), std::nullopt);
        QVERIFY(installrecord::recordMenu("abc", QStringLiteral("ozkmenu.lst.bak")).ok());
        QVERIFY(installrecord::record(QStringLiteral("/"), "abc").ok());
        QCOMPARE(installrecord::menuBackup(),
                 std::optional<QString>(QStringLiteral("ozkmenu.lst.bak")));
        QCOMPARE(installrecord::menuDigest(), QByteArray("abc"));

        QTemporaryDir dir;
        const QString grub = dir.filePath(QStringLiteral("grub"));
        writeAll(grub + QStringLiteral("/menu.lst"), "timeout 5\n");
        writeAll(grub + QStringLiteral("/grub.conf"), "the user's\n");
        const Outcome o = hddmenu::removeEntry(grub, installrecord::digestOf("timeout 5\n"),
                                               QStringLiteral("grub.conf"));
        QVERIFY(!o.ok());
        QCOMPARE(readAll(grub + QStringLiteral("/grub.conf")), QByteArray("the user's\n"));
        QCOMPARE(readAll(grub + QStringLiteral("/menu.lst")), QByteArray("timeout 5\n"));
        // No backup recorded: a menu.lst.bak there is not the install's.
        writeAll(grub + QStringLiteral("/menu.lst.bak"), "the user's\n");
        QVERIFY(hddmenu::removeEntry(grub, {}, std::nullopt).ok());
        QCOMPARE(readAll(grub + QStringLiteral("/menu.lst.bak")), QByteArray("the user's\n"));
    }

    void atomicWriteTemporaryNames()
    {
        QTemporaryDir dir;
        QVERIFY(atomicfile::write(dir.filePath(QStringLiteral("menu.lst")), "x", QString()).ok());
        // writeNew never takes the place of a file that is there.
        const QString taken = dir.filePath(QStringLiteral("menu.lst.bak"));
        writeAll(taken, "mine");
        const Outcome o = atomicfile::writeNew(taken, "ours", QStringLiteral("Backing up"));
        QVERIFY(!o.ok());
        QVERIFY2(o.reason.contains(QLatin1String("exists")), qPrintable(o.reason));
        QCOMPARE(readAll(taken), QByteArray("mine"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"menu.lst", "menu.lst.bak"}));

        struct Case {
            const char *entry;
            const char *file;
            bool temporary;
        };
        for (const Case &c :
             {Case{".menu.lst.Ab12Cd", "menu.lst", true},
              Case{".custom.cfg.000000", "custom.cfg", true},
              Case{".menu.lst.bak.xYz9Q1", "menu.lst.bak", true},
              Case{".menu.lst.bak.xYz9Q1", "menu.lst", false},
              Case{".menu.lst.Ab12C", "menu.lst", false},
              Case{".menu.lst.Ab12Cde", "menu.lst", false},
              Case{".menu.lst.Ab-2Cd", "menu.lst", false},
              Case{"menu.lst.Ab12Cd", "menu.lst", false},
              Case{".menuXlst.Ab12Cd", "menu.lst", false}, Case{".menu.lst", "menu.lst", false}})
            QVERIFY2(atomicfile::isTemporaryOf(QString::fromLatin1(c.entry),
                                               QString::fromLatin1(c.file)) == c.temporary,
                     c.entry);
    }
    void menuLinkIsFollowed()
    {
        QTemporaryDir dir;
        const QString grub = dir.filePath(QStringLiteral("grub"));
        writeAll(grub + QStringLiteral("/grub.conf"), "timeout 5\n");
        QVERIFY(QFile::link(QStringLiteral("grub.conf"), grub + QStringLiteral("/menu.lst")));
        QVERIFY(hddmenu::addEntry(grub, linuxEntry()).ok());
        QVERIFY(QFileInfo(grub + QStringLiteral("/menu.lst")).isSymLink());
        QVERIFY(readAll(grub + QStringLiteral("/grub.conf")).contains("title Ostrakin"));
        QVERIFY(hddmenu::restore(grub).ok());
        QVERIFY(QFileInfo(grub + QStringLiteral("/menu.lst")).isSymLink());
        QCOMPARE(readAll(grub + QStringLiteral("/grub.conf")), QByteArray("timeout 5\n"));
    }

    void bootCodeLeavesTableAlone()
    {
        QTemporaryDir dir;
        const QString disk = dir.filePath(QStringLiteral("disk.img"));
        QByteArray before(4096, '\0');
        for (char &c : before)
            c = char(QRandomGenerator::global()->bounded(256));
        writeAll(disk, before);

        const QByteArray code = mbr::bootCode();
        QCOMPARE(code.size(), 440);
        QVERIFY(mbr::writeBootCode(disk, code).ok());
        const QByteArray after = readAll(disk);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.left(440), code);
        QCOMPARE(after.mid(440), before.mid(440));

        // Code that would reach into the partition table is refused.
        QVERIFY(!mbr::writeBootCode(disk, QByteArray(446, 'x')).ok());
        QCOMPARE(readAll(disk), after);
        QVERIFY(!mbr::writeBootCode(dir.filePath(QStringLiteral("missing")), code).ok());
    }

    void settingsRecord()
    {
        installtest::SettingsSandbox store;
        QVERIFY(!installrecord::isRecorded());
        QVERIFY(installrecord::record().ok());
        QVERIFY(installrecord::isRecorded());
        QCOMPARE(readAll(store.dir() + QStringLiteral("/Ostrakin.conf")).trimmed(),
                 QByteArray("[General]\nLocation=/"));
        QVERIFY(installrecord::clear().ok());
        QVERIFY(!installrecord::isRecorded());

        // An empty value counts as a record.
        writeAll(store.dir() + QStringLiteral("/Ostrakin.conf"), "[General]\nLocation=\n");
        QVERIFY(installrecord::isRecorded());
    }
    void settingsThatCannotBeWrittenFail()
    {
        installtest::SettingsSandbox store;
        store.setReadOnly(true);
        const Outcome o = installrecord::record();
        QVERIFY(!o.ok());
        QVERIFY(!o.reason.isEmpty());
    }

    void manifestLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "casper/vmlinuz" << true;
        QTest::newRow("dot part") << "./casper/x" << true;
        QTest::newRow("dots in a name") << "a/..b/c.." << true;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("parent") << "../etc/passwd" << false;
        QTest::newRow("parent inside") << "casper/../../etc" << false;
        QTest::newRow("trailing parent") << "casper/.." << false;
        QTest::newRow("empty") << "" << false;
    }
    void manifestLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, safe);
        QCOMPARE(uninstaller::isSafeManifestLine(line), safe);
    }

    void uninstallRemovesWhatTheManifestsList()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + QStringLiteral("/root/");
        const QString boot = root + QStringLiteral("boot/");
        writeAll(boot + QStringLiteral("ozkkern"), "k");
        writeAll(boot + QStringLiteral("ozkinit"), "i");
        writeAll(boot + QStringLiteral("grub/menu.lst"), "with entry");
        writeAll(boot + QStringLiteral("grub/menu.lst.bak"), "before");
        writeAll(root + QStringLiteral("live/a/file1"), "1");
        writeAll(root + QStringLiteral("live/file2"), "2");
        writeAll(root + QStringLiteral("kept/user-file"), "mine");
        writeAll(dir.path() + QStringLiteral("/outside"), "not below the root");
        writeAll(boot + QStringLiteral("ozkfilel.txt"),
                 "live/a/file1\r\nlive/file2\n../outside\n/etc/hostname\nlive/gone-already\n");
        QDir().mkpath(root + QStringLiteral("kept"));
        writeAll(boot + QStringLiteral("ozkpathl.txt"), "live/a\nlive\nkept\n");

        // The menu is as the install left it: the backup comes back.
        const QStringList left =
            uninstaller::removeInstall(root, installrecord::digestOf("with entry"));

        QCOMPARE(readAll(boot + QStringLiteral("grub/menu.lst")), QByteArray("before"));
        for (const char *gone : {"boot/ozkkern", "boot/ozkinit", "boot/grub/menu.lst.bak",
                                 "boot/ozkfilel.txt", "boot/ozkpathl.txt", "live"})
            QVERIFY2(!QFileInfo::exists(root + QLatin1String(gone)), gone);
        QCOMPARE(readAll(root + QStringLiteral("kept/user-file")), QByteArray("mine"));
        QCOMPARE(readAll(dir.path() + QStringLiteral("/outside")),
                 QByteArray("not below the root"));
        // Named: the two unsafe lines and the folder that holds a user file.
        QCOMPARE(left.size(), 3);
        QVERIFY(left[0].startsWith(QLatin1String("../outside")));
        QVERIFY(left[1].startsWith(QLatin1String("/etc/hostname")));
        QVERIFY2(left[2].contains(root + QStringLiteral("kept")), qPrintable(left[2]));
    }
    // What an install cut short left in /boot: the files of Ostrakin's own
    // making go, recorded or not; a recorded path of any other name stays.
    void uninstallRemovesLeftoversOfACutInstall()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + QStringLiteral("/root/");
        const QString boot = root + QStringLiteral("boot/");
        const QStringList ours{".ozkdl-ozkkern-Ab12Cd", "ozkinit.ozkold", "ozkfilel.txt.ozkold2",
                               "ozkpathl.txt.x9Y8z7"};
        const QStringList theirs{"config-test", ".ozkdl-notes", "vmlinuz.ozkold"};
        for (const QString &name : ours + theirs)
            writeAll(boot + name, "x");
        const QStringList left =
            uninstaller::removeTemporaries({boot + ours[0], boot + QStringLiteral("vmlinuz.ozkold"),
                                            root + QStringLiteral("etc/.ozkdl-passwd-AAAAAA")},
                                           root);
        for (const QString &name : ours)
            QVERIFY2(!QFileInfo::exists(boot + name), qPrintable(name));
        for (const QString &name : theirs)
            QVERIFY2(QFileInfo::exists(boot + name), qPrintable(name));
        QCOMPARE(left.size(), 2);
        QVERIFY2(left[0].startsWith(boot + QStringLiteral("vmlinuz.ozkold (skipped")),
                 qPrintable(left[0]));
        QVERIFY2(left[1].contains(QLatin1String("skipped")), qPrintable(left[1]));
    }

    // The boot menus' atomic writes leave their temporary files in GRUB's
    // folders, and where a menu that is a link leads: they go, by their
    // exact names; the user's files of like names stay.
    void uninstallRemovesTemporariesOfTheMenuWrites()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + QStringLiteral("/root/");
        const QString boot = root + QStringLiteral("boot/");
        writeAll(boot + QStringLiteral("grub2/grub.conf"), "timeout 5\n");
        QVERIFY(QDir().mkpath(boot + QStringLiteral("grub")));
        QVERIFY(QFile::link(QStringLiteral("../grub2/grub.conf"),
                            boot + QStringLiteral("grub/menu.lst")));
        const QStringList ours{"grub/.menu.lst.Ab12Cd",          "grub/.menu.lst.bak.x9Y8z7",
                               "grub/.ozkmenu.lst.bak.000000",   "grub/.custom.cfg.QQQQQQ",
                               "grub/.ozkcustom.cfg.bak.a1b2c3", "grub2/.custom.cfg.ZZ99zz",
                               "grub2/.grub.conf.Ab12Cd"};
        const QStringList theirs{"grub/.menu.lst.swp",   "grub/.menu.lst.Ab12Cde",
                                 "grub/menu.lst.bak",    "grub/.grub.cfg.Ab12Cd",
                                 "grub2/.menu.lst.save", ".custom.cfg.Ab12Cd"};
        for (const QString &name : ours + theirs)
            writeAll(boot + name, "x");
        const QStringList left = uninstaller::removeTemporaries({}, root);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
        for (const QString &name : ours)
            QVERIFY2(!QFileInfo::exists(boot + name), qPrintable(name));
        for (const QString &name : theirs)
            QVERIFY2(QFileInfo::exists(boot + name), qPrintable(name));
    }

    void manifestsMerge()
    {
        // Files: each once. Folders: deepest first, whichever install made them.
        QCOMPARE(unpack::mergedManifest({"live/a", "docs/x"}, {"docs/x", "new"}, false),
                 (QStringList{"docs/x", "new", "live/a"}));
        QCOMPARE(unpack::mergedManifest({"live"}, {"live/sub/deep", "live/sub"}, true),
                 (QStringList{"live/sub/deep", "live/sub", "live"}));
        QCOMPARE(unpack::mergedManifest({"live/sub", "live"}, {"other", "live/sub"}, true),
                 (QStringList{"live/sub", "other", "live"}));
        QCOMPARE(unpack::mergedManifest({}, {"b", "a/c"}, true), (QStringList{"b", "a/c"}));
    }

    void uninstallWithoutManifestsOrBackup()
    {
        QTemporaryDir dir;
        const QString boot = dir.path() + QStringLiteral("/boot/");
        writeAll(boot + QStringLiteral("ozkkern"), "k");
        writeAll(boot + QStringLiteral("grub/menu.lst"), "with entry");
        QVERIFY(uninstaller::removeInstall(dir.path()).isEmpty());
        QVERIFY(!QFileInfo::exists(boot + QStringLiteral("ozkkern")));
        QCOMPARE(readAll(boot + QStringLiteral("grub/menu.lst")), QByteArray("with entry"));
    }

    void copyIntoMissingFolderFailsAndNamesIt()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("src"));
        writeAll(src, "data");
        const Outcome o = fileops::copyFile(src, dir.filePath(QStringLiteral("no/dst")),
                                            QStringLiteral("Copying the kernel"));
        QVERIFY(!o.ok());
        QVERIFY2(o.reason.contains(dir.filePath(QStringLiteral("no/dst"))), qPrintable(o.reason));
        const Outcome none =
            fileops::copyFile(dir.filePath(QStringLiteral("nothing")),
                              dir.filePath(QStringLiteral("dst")), QStringLiteral("x"));
        QVERIFY(none.reason.contains(QLatin1String("No such file")));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("dst"))));
    }

    // Each way of creating on a target, with a link in the way: the step
    // fails and nothing appears where the link leads.
    void nothingIsWrittenThroughALink_data()
    {
        QTest::addColumn<QString>("op");       // folder, write, copy
        QTest::addColumn<QString>("relative"); // below the target root
        QTest::newRow("folder below a linked folder") << "folder"
                                                      << "EFI/BOOT";
        QTest::newRow("file below a linked folder") << "write"
                                                    << "EFI/BOOT.EFI";
        QTest::newRow("copy below a linked folder") << "copy"
                                                    << "EFI/ozkkern";
        QTest::newRow("file two levels below the link") << "write"
                                                        << "EFI/sub/x.cfg";
        QTest::newRow("file that is a link out") << "write"
                                                 << "out.cfg";
        QTest::newRow("copy onto a link out") << "copy"
                                              << "out.cfg";
        QTest::newRow("file that is a dangling link") << "write"
                                                      << "dangling";
        QTest::newRow("folder that is a link") << "folder"
                                               << "EFI";
    }
    void nothingIsWrittenThroughALink()
    {
        QFETCH(QString, op);
        QFETCH(QString, relative);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("stick"));
        const QString outside = dir.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(root) && QDir().mkpath(outside + QStringLiteral("/sub")));
        writeAll(outside + QStringLiteral("/victim"), "keep");
        QVERIFY(QFile::link(outside, root + QStringLiteral("/EFI")));
        QVERIFY(
            QFile::link(outside + QStringLiteral("/victim"), root + QStringLiteral("/out.cfg")));
        QVERIFY(QFile::link(outside + QStringLiteral("/new"), root + QStringLiteral("/dangling")));
        const QMap<QString, QByteArray> before = installtest::snapshotTree(outside);
        const QString src = dir.filePath(QStringLiteral("src"));
        writeAll(src, "data");

        Outcome o;
        if (op == u"folder")
            o = fileops::makeFolderBelow(root, relative, QStringLiteral("step"));
        else if (op == u"write")
            o = fileops::writeFileBelow(root, relative, "data", QStringLiteral("step"));
        else
            o = fileops::copyFileBelow(src, root, relative, QStringLiteral("step"));
        QVERIFY(!o.ok());
        QVERIFY2(o.reason.contains(QLatin1String("link")), qPrintable(o.reason));
        QCOMPARE(installtest::snapshotTree(outside), before);
    }

    void createsBelowRealFolders()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        bool created = false;
        QVERIFY(fileops::makeFolderBelow(root, QStringLiteral("EFI"), {}, &created).ok());
        QVERIFY(created);
        QVERIFY(fileops::makeFolderBelow(root, QStringLiteral("EFI"), {}, &created).ok());
        QVERIFY(!created);
        QVERIFY(fileops::writeFileBelow(root, QStringLiteral("EFI/a"), "1", {}).ok());
        QVERIFY(fileops::writeFileBelow(root, QStringLiteral("EFI/a"), "2", {}).ok());
        QCOMPARE(readAll(root + QStringLiteral("/EFI/a")), QByteArray("2"));
        // A file that may not be replaced stays as it was.
        const Outcome kept =
            fileops::writeFileBelow(root, QStringLiteral("EFI/a"), "3", {}, fileops::Replace::No);
        QVERIFY(!kept.ok());
        QCOMPARE(readAll(root + QStringLiteral("/EFI/a")), QByteArray("2"));
        QVERIFY(!fileops::writeFileBelow(root, QStringLiteral("../escape"), "x", {}).ok());
        QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/../escape")));
    }

    // A roll-back removes what was created, deepest first, puts the files
    // set aside back and undoes the other changes; a commit keeps the new
    // files and drops the old ones.
    // A stick's record is read from the stick: only plain paths below its
    // top are taken, and a file named there goes without a link on the way
    // being followed. What lies outside the stick, or behind a link in it,
    // stays whatever the record says.
    void stickRecordDropsOnlyItsOwnFilesBelowTheTop()
    {
        QTemporaryDir work;
        const QString outside = work.filePath(QStringLiteral("outside"));
        const QString stick = work.filePath(QStringLiteral("stick/"));
        writeAll(outside + QStringLiteral("/keep.txt"), "outside\n");
        writeAll(stick + QStringLiteral("live/half.bin"), "half");
        writeAll(stick + QStringLiteral("mine.txt"), "the user's\n");
        QVERIFY(QFile::link(outside, stick + QStringLiteral("away")));
        const QStringList listed{
            QStringLiteral("live/half.bin"),       QStringLiteral("../outside/keep.txt"),
            outside + QStringLiteral("/keep.txt"), QStringLiteral("live/../mine.txt"),
            QStringLiteral("away/keep.txt"),       QStringLiteral("live//x"),
            QStringLiteral("never/written.bin")};
        QCOMPARE(stickrecord::safePaths(listed),
                 (QStringList{"live/half.bin", "away/keep.txt", "never/written.bin"}));
        QVERIFY(stickrecord::write(stick, listed));
        const stickrecord::Record r = stickrecord::read(stick);
        QVERIFY(r.present);
        QCOMPARE(r.files, stickrecord::safePaths(listed));
        const QStringList left = stickrecord::dropFiles(stick, r.files);
        QCOMPARE(left.size(), 1);
        QVERIFY2(left.first().startsWith(QLatin1String("away/keep.txt: ")),
                 qPrintable(left.first()));
        QVERIFY(!QFileInfo::exists(stick + QStringLiteral("live/half.bin")));
        QCOMPARE(readAll(outside + QStringLiteral("/keep.txt")), QByteArray("outside\n"));
        QCOMPARE(readAll(stick + QStringLiteral("mine.txt")), QByteArray("the user's\n"));
        QVERIFY(stickrecord::remove(stick));
        QVERIFY(!stickrecord::read(stick).present);
    }

    void journalTakesAnInstallBack()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + u'/';
        writeAll(root + QStringLiteral("ozkkern"), "earlier kernel");
        writeAll(root + QStringLiteral("mine.txt"), "the user's");
        const QMap<QString, QByteArray> before = installtest::snapshotTree(dir.path());

        rollback::Journal journal;
        QVERIFY(journal.moveAside(root + QStringLiteral("ozkkern"), {}).ok());
        QVERIFY(journal.moveAside(root + QStringLiteral("absent"), {}).ok());
        journal.createdFile(root + QStringLiteral("ozkkern"));
        writeAll(root + QStringLiteral("ozkkern"), "new kernel, cut short");
        QVERIFY(QDir().mkdir(root + QStringLiteral("live")));
        journal.createdFolder(root + QStringLiteral("live"));
        QVERIFY(QDir().mkdir(root + QStringLiteral("live/sub")));
        journal.createdFolder(root + QStringLiteral("live/sub"));
        writeAll(root + QStringLiteral("live/sub/f"), "f");
        journal.createdFiles(root, {QStringLiteral("live/sub/f"), QStringLiteral("never/made")});
        bool undone = false;
        journal.changed(QStringLiteral("the menu entry"), [&] {
            undone = true;
            return Outcome::success();
        });
        const rollback::Report report = journal.undo();
        QVERIFY2(report.problems.isEmpty(), qPrintable(report.problems.join(u'\n')));
        QVERIFY(undone);
        QCOMPARE(installtest::snapshotTree(dir.path()), before);
        QVERIFY(journal.isEmpty());

        QVERIFY(journal.moveAside(root + QStringLiteral("ozkkern"), {}).ok());
        writeAll(root + QStringLiteral("ozkkern"), "new kernel");
        QVERIFY(journal.commit().isEmpty());
        QCOMPARE(QDir(root).entryList(QDir::Files), (QStringList{"mine.txt", "ozkkern"}));
        QCOMPARE(readAll(root + QStringLiteral("ozkkern")), QByteArray("new kernel"));
        QVERIFY(journal.undo().removed.isEmpty());
    }

    // Markers in serial logs are matched without terminal sequences; a slow
    // syslinux writes cursor moves into the middle of its own line.
    void serialLogWithoutEscapes_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("cursor moves inside a word")
            << QByteArray("Loading /ozkini\x1b[06;15H\x1b[06;16Ht...ok")
            << QByteArray("Loading /ozkinit...ok");
        QTest::newRow("colours and private modes")
            << QByteArray("\x1b[0m\x1b[?25lLinux\x1b[1;37m version") << QByteArray("Linux version");
        QTest::newRow("title string, character set") << QByteArray("a\x1b]0;GRUB\x07"
                                                                   "b\x1b(Bc")
                                                     << QByteArray("abc");
        QTest::newRow("sequence not yet complete")
            << QByteArray("Probing\x1b[06;1") << QByteArray("Probing");
        QTest::newRow("lone ESC at the end") << QByteArray("EDD\x1b") << QByteArray("EDD");
        QTest::newRow("carriage return and NUL inside a word")
            << QByteArray("L\roa\0ding\r\n", 12) << QByteArray("Loading\n");
        QTest::newRow("UTF-8 stays") << QByteArray("\xc3\x9f") << QByteArray("\xc3\x9f");
    }
    void serialLogWithoutEscapes()
    {
        QFETCH(QByteArray, log);
        QFETCH(QByteArray, text);
        QCOMPARE(withoutEscapes(log), text);
    }

    void failureMessageCarriesStepReasonAndLog()
    {
        CommandLog::instance().clear();
        runCommand(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("echo nope >&2; exit 4")});
        const messages::Message m = installfailure::message(
            Outcome::failure(QStringLiteral("Installing syslinux on /dev/sdz1"),
                             QStringLiteral("exit status 4: nope")));
        QCOMPARE(m.icon, messages::Icon::Warning);
        QVERIFY(m.text.contains(QLatin1String("Installing syslinux on /dev/sdz1")));
        QVERIFY(m.text.contains(QLatin1String("exit status 4: nope")));
        QVERIFY2(m.details.contains(QLatin1String("/bin/sh")), qPrintable(m.details));
        QVERIFY(m.details.contains(QLatin1String("nope")));
    }
};

QTEST_MAIN(InstallUnitsTest)
#include "test_installunits.moc"
