#include "install/bootkind.h"
#include "install/grub2entry.h"
#include "install/settings.h"
#include "support/treesnapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using grub2::Entry;
using grub2::KernelKind;

// Where the hard-disk entry goes (menu.lst, custom.cfg or nowhere), the text
// of the GRUB 2 entry, and writing and taking back custom.cfg exactly.
class Grub2EntryTest : public QObject
{
    Q_OBJECT

    static void put(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray get(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static Entry linuxEntry()
    {
        return {QStringLiteral("0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0"), KernelKind::Linux,
                QStringLiteral("/boot/ozkkern"), QStringLiteral("console=ttyS0 quiet"),
                QStringLiteral("/boot/ozkinit")};
    }

private slots:
    void detect_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        using grub2::MenuKind;
        QTest::newRow("legacy") << QStringList{"grub/menu.lst"} << int(MenuKind::Legacy)
                                << "grub/menu.lst";
        QTest::newRow("legacy wins over grub.cfg") << QStringList{"grub/menu.lst", "grub/grub.cfg"}
                                                   << int(MenuKind::Legacy) << "grub/menu.lst";
        QTest::newRow("grub 2 (Debian)")
            << QStringList{"grub/grub.cfg"} << int(MenuKind::Grub2) << "grub/custom.cfg";
        QTest::newRow("grub 2 (Fedora)")
            << QStringList{"grub2/grub.cfg"} << int(MenuKind::Grub2) << "grub2/custom.cfg";
        QTest::newRow("grub/ before grub2/") << QStringList{"grub2/grub.cfg", "grub/grub.cfg"}
                                             << int(MenuKind::Grub2) << "grub/custom.cfg";
        QTest::newRow("none") << QStringList{"grub/grubenv", "grub2/custom.cfg"}
                              << int(MenuKind::None) << "";
        QTest::newRow("a folder named grub.cfg is no menu")
            << QStringList{"grub/grub.cfg/x"} << int(MenuKind::None) << "";
    }
    void detect()
    {
        QFETCH(QStringList, present);
        QFETCH(int, kind);
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString boot = dir.path() + u'/';
        for (const QString &p : present)
            put(boot + p, "x\n");
        const grub2::BootMenu m = grub2::detectBootMenu(boot);
        QCOMPARE(int(m.kind), kind);
        QCOMPARE(m.file, file.isEmpty() ? QString() : boot + file);
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("plain") << "root=UUID=1234-ABCD ro quiet splash ---"
                               << "root=UUID=1234-ABCD ro quiet splash ---";
        QTest::newRow("blanks collapse") << "  a   b\t"
                                         << "a b";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("command separator stays an option") << "quiet;reboot"
                                                           << "'quiet;reboot'";
        QTest::newRow("brace cannot end the entry") << "a } menuentry x { b"
                                                    << "a '}' menuentry x '{' b";
        QTest::newRow("variable not expanded") << "x=$root"
                                               << "'x=$root'";
        QTest::newRow("single quote") << "it's"
                                      << "'it'\\''s'";
        QTest::newRow("kernel quotes keep the blank") << "foo=\"a b\" c"
                                                      << "'foo=a b' c";
        QTest::newRow("wildcard") << "a*"
                                  << "'a*'";
    }
    void quoting()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(grub2::quoteArgs(in), out);
    }

    void block_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("initrd");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QByteArray>("lines"); // the lines between "search" and "}"
        QTest::newRow("linux") << int(KernelKind::Linux) << "/boot/ozkinit"
                               << "console=ttyS0 quiet"
                               << QByteArray("\tlinux /boot/ozkkern console=ttyS0 quiet\n"
                                             "\tinitrd /boot/ozkinit\n");
        QTest::newRow("no initrd, no options") << int(KernelKind::Linux) << ""
                                               << "" << QByteArray("\tlinux /boot/ozkkern\n");
        QTest::newRow("memdisk") << int(KernelKind::Memdisk) << "/boot/ozkinit"
                                 << "floppy"
                                 << QByteArray("\tlinux16 /boot/ozkkern floppy\n"
                                               "\tinitrd16 /boot/ozkinit\n");
        QTest::newRow("netbsd") << int(KernelKind::NetBSD) << "/boot/ozkinit"
                                << "" << QByteArray("\tknetbsd /boot/ozkkern\n");
    }
    void block()
    {
        QFETCH(int, kind);
        QFETCH(QString, initrd);
        QFETCH(QString, args);
        QFETCH(QByteArray, lines);
        Entry e = linuxEntry();
        e.kind = KernelKind(kind);
        e.initrdPath = initrd;
        e.bootArgs = args;
        QCOMPARE(grub2::blockText(e), QByteArray("### BEGIN Ostrakin ###\n"
                                                 "set timeout=15\n"
                                                 "set timeout_style=menu\n"
                                                 "menuentry \"Ostrakin\" {\n"
                                                 "\tsearch --no-floppy --fs-uuid --set=root "
                                                 "0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0\n") +
                                          lines + "}\n### END Ostrakin ###\n");
    }

    // Install then uninstall leaves the folder as it was, whatever was there.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("old"); // "<none>": no custom.cfg
        QTest::newRow("no custom.cfg") << QByteArray("<none>");
        QTest::newRow("custom.cfg with an entry of the user's")
            << QByteArray("menuentry \"Mine\" {\n\tchainloader (hd1)+1\n}\n");
        QTest::newRow("no line feed at the end") << QByteArray("set foo=1");
        QTest::newRow("empty custom.cfg") << QByteArray("");
    }
    void roundTrip()
    {
        QFETCH(QByteArray, old);
        QTemporaryDir dir;
        const QString boot = dir.path() + u'/';
        put(boot + "grub/grub.cfg", "# generated\n");
        const QString cfg = boot + "grub/custom.cfg";
        if (old != "<none>") {
            put(cfg, old);
            QFile::setPermissions(cfg, QFile::ReadOwner | QFile::WriteOwner);
        }
        const TreeSnapshot before = TreeSnapshot::take(boot);

        const grub2::BootMenu m = grub2::detectBootMenu(boot);
        QCOMPARE(m.file, cfg);
        QByteArray written;
        const Outcome o = grub2::installEntry(m.file, linuxEntry(), &written);
        QVERIFY2(o.ok(), qPrintable(o.reason));
        QCOMPARE(get(cfg), written);
        if (old == "<none>") {
            QCOMPARE(get(cfg), grub2::blockText(linuxEntry()));
            QVERIFY(!QFile::exists(grub2::backupPath(cfg)));
        } else {
            QCOMPARE(get(grub2::backupPath(cfg)), old);
            QCOMPARE(QFileInfo(grub2::backupPath(cfg)).permissions(), QFileInfo(cfg).permissions());
            QCOMPARE(get(cfg), grub2::withBlock(old, linuxEntry()));
            QVERIFY(get(cfg).startsWith(old));
        }
        // Nothing but custom.cfg and its backup was added.
        QStringList added = TreeSnapshot::take(boot).paths();
        for (const QString &p : before.paths())
            added.removeAll(p);
        added.removeAll(QStringLiteral("grub/custom.cfg"));
        added.removeAll(QStringLiteral("grub/ozkcustom.cfg.bak"));
        QVERIFY2(added.isEmpty(), qPrintable(added.join(u' ')));

        QStringList notRemoved;
        grub2::removeEntry(boot, &notRemoved, installrecord::digestOf(written));
        QVERIFY(notRemoved.isEmpty());
        const QString diff = before.differences(TreeSnapshot::take(boot));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void staleBackupWithoutCustomCfgIsDropped()
    {
        QTemporaryDir dir;
        const QString cfg = dir.path() + "/grub/custom.cfg";
        put(dir.path() + "/grub/grub.cfg", "");
        put(grub2::backupPath(cfg), "old backup\n");
        QVERIFY(grub2::installEntry(cfg, linuxEntry()).ok());
        QVERIFY(!QFile::exists(grub2::backupPath(cfg)));
        grub2::removeEntry(dir.path() + u'/', nullptr);
        QVERIFY(!QFile::exists(cfg));
    }

    void uninstallTouchesNoForeignCustomCfg()
    {
        // A custom.cfg without Ostrakin's block is the user's, even beside
        // a backup (an entry the user took out by hand).
        QTemporaryDir dir;
        const QString cfg = dir.path() + "/grub2/custom.cfg";
        put(cfg, "menuentry \"Mine\" {\n}\n");
        put(grub2::backupPath(cfg), "older\n");
        put(cfg + ".bak", "the user's own backup\n");
        QStringList problems;
        grub2::removeEntry(dir.path() + u'/', &problems);
        QVERIFY(problems.isEmpty());
        QCOMPARE(get(cfg), QByteArray("menuentry \"Mine\" {\n}\n"));
        QCOMPARE(get(cfg + ".bak"), QByteArray("the user's own backup\n"));
        QVERIFY(!QFile::exists(grub2::backupPath(cfg)));
    }

    void uninstallKeepsWhatTheUserAddedLater()
    {
        QTemporaryDir dir;
        const QString cfg = dir.path() + "/grub/custom.cfg";
        put(dir.path() + "/grub/grub.cfg", "");
        QVERIFY(grub2::installEntry(cfg, linuxEntry()).ok());
        put(cfg, get(cfg) + "menuentry \"Later\" {\n}\n");
        grub2::removeEntry(dir.path() + u'/', nullptr);
        QCOMPARE(get(cfg), QByteArray("menuentry \"Later\" {\n}\n"));
    }

    // custom.cfg changed after the install, or a record of an earlier
    // version without the digest: only the block goes, and a custom.cfg
    // that is a link stays one.
    void uninstallAfterAChange_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("userAdded");
        QTest::addColumn<bool>("digestKept");
        QTest::newRow("entry added later") << false << true << true;
        QTest::newRow("entry added later, custom.cfg a link") << true << true << true;
        QTest::newRow("unchanged, custom.cfg a link") << true << false << true;
        QTest::newRow("unchanged, no digest recorded") << false << false << false;
    }
    void uninstallAfterAChange()
    {
        QFETCH(bool, link);
        QFETCH(bool, userAdded);
        QFETCH(bool, digestKept);
        QTemporaryDir dir;
        const QString boot = dir.path() + u'/';
        put(boot + "grub/grub.cfg", "# generated\n");
        const QString cfg = boot + "grub/custom.cfg";
        const QString real = boot + "custom-real.cfg";
        const QByteArray old("set foo=1"); // no line feed at the end
        put(link ? real : cfg, old);
        if (link)
            QVERIFY(QFile::link("../custom-real.cfg", cfg));
        QByteArray written;
        QVERIFY(grub2::installEntry(cfg, linuxEntry(), &written).ok());
        QCOMPARE(QFileInfo(cfg).isSymLink(), link);
        QCOMPARE(get(cfg), written);
        const QByteArray later("menuentry \"Later\" {\n}\n");
        if (userAdded)
            put(link ? real : cfg, written + later);

        QStringList problems;
        grub2::removeEntry(boot, &problems, digestKept ? installrecord::digestOf(written) : "");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QCOMPARE(QFileInfo(cfg).isSymLink(), link);
        // Restored byte for byte only when unchanged and the digest says so.
        const QByteArray expected = userAdded ? old + "\n" + later : digestKept ? old : old + "\n";
        QCOMPARE(get(cfg), expected);
        QVERIFY(!QFile::exists(grub2::backupPath(cfg)));
    }

    void kernelKind()
    {
        QTemporaryDir dir;
        QFile memdisk(":/memdisk");
        QVERIFY(memdisk.open(QIODevice::ReadOnly));
        const QByteArray loader = memdisk.readAll();
        put(dir.filePath("memdisk"), loader);
        put(dir.filePath("almost"), loader.left(loader.size() - 1) + 'x');
        put(dir.filePath("linux"), "MZ kernel");
        using bootkind::kernelKind;
        QCOMPARE(int(kernelKind(dir.filePath("memdisk"), "")), int(KernelKind::Memdisk));
        QCOMPARE(int(kernelKind(dir.filePath("almost"), "")), int(KernelKind::Linux));
        QCOMPARE(int(kernelKind(dir.filePath("linux"), "")), int(KernelKind::Linux));
        QCOMPARE(int(kernelKind(dir.filePath("missing"), "")), int(KernelKind::Linux));
        QCOMPARE(int(kernelKind(dir.filePath("linux"), "--type=netbsd")), int(KernelKind::NetBSD));
    }

    void refusedEntryWritesNothing_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("kernel");
        QTest::newRow("no uuid") << "None"
                                 << "/boot/ozkkern";
        QTest::newRow("empty uuid") << ""
                                    << "/boot/ozkkern";
        QTest::newRow("uuid with a blank") << "12 34"
                                           << "/boot/ozkkern";
        QTest::newRow("kernel path with a blank") << "1234-ABCD"
                                                  << "/boot/my kern";
    }
    void refusedEntryWritesNothing()
    {
        QFETCH(QString, uuid);
        QFETCH(QString, kernel);
        QTemporaryDir dir;
        const QString cfg = dir.path() + "/custom.cfg";
        put(cfg, "mine\n");
        Entry e = linuxEntry();
        e.uuid = uuid;
        e.kernelPath = kernel;
        const Outcome o = grub2::installEntry(cfg, e);
        QVERIFY(!o.ok());
        QVERIFY(!o.reason.isEmpty());
        QCOMPARE(get(cfg), QByteArray("mine\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"custom.cfg"});
    }
};

QTEST_MAIN(Grub2EntryTest)
#include "test_grub2entry.moc"
