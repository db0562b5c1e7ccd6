// Which entry syslinux boots from an image's configuration, read over a
// virtual set of files: the distributions' own trees (tests/data/images) and
// small configurations that each show one rule of syslinux's reading; and
// the stick's syslinux.cfg that keeps the image's other entries beside ours.

#include "install/syslinuxcfg.h"
#include "unpack/bootconfig.h"
#include "unpack/imagemenu.h"
#include "unpack/syslinuxconf.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QtTest>

namespace
{

using Files = QMap<QString, QString>;

// A tree from tests/data/images, as member path -> text.
Files tree(const QString &name)
{
    // The map's keys are paths relative to the tree's root, the form in which the image's members
    // are named, so a row can use "isolinux/isolinux.cfg" whatever folder the test data lies in. A
    // folder that does not exist gives an empty map, and the row then fails at its own checks.
    Files files;
    const QString root = QStringLiteral(OSTRAKIN_TEST_DATA "/images/") + name;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened gets no key, so the reader later reports it as missing and
        // not as empty.
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(root).relativeFilePath(path), QString::fromUtf8(f.readAll()));
    }
    return files;
}

// Inline files given as path, text, path, text, ...
Files inline_(const QStringList &pairs)
{
    Files files;
    // Testing i + 1 drops a last path that has no text. A path given twice keeps its later text.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        files.insert(pairs.at(i), pairs.at(i + 1));
    return files;
}

// The map is captured by value, so the returned function stays valid when files was a temporary,
// as with reader(tree(...)). asked is kept as a bare pointer and has to outlive the function; it
// receives each path before the lookup, so misses and repeats are listed too.
syslinuxconf::ReadFile reader(const Files &files, QStringList *asked = nullptr)
{
    return [files, asked](const QString &member) -> std::optional<QString> {
        if (asked)
            *asked << member;
        // Missing and empty are different answers: nullopt for no such member, an empty string for
        // a file without text. The lookup is exact, including upper and lower case.
        if (!files.contains(member))
            return std::nullopt;
        return files.value(member);
    };
}

} // namespace

// addColumn<Files> and QFETCH(Files, ...) pass the map through Qt's meta-type system. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Files)

class SyslinuxConfTest : public QObject
{
    Q_OBJECT
private slots:
    // Rows stream their values in the order of the columns. Kernel and initrds are expected as
    // member paths, resolved against the working directory and without a leading slash; options
    // are expected with any initrd= taken out.
    void bootEntry_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("kernel");
        QTest::addColumn<QStringList>("initrds");
        QTest::addColumn<QString>("options");

        // DEFAULT select runs whichsys.c32, which under syslinux runs "sys":
        // CONFIG archiso_sys.cfg (same folder), whose DEFAULT arch64 sits in
        // an INCLUDEd file and loads microcode before the initramfs.
        QTest::newRow("archiso 2021: whichsys, CONFIG, INCLUDE, INITRD list")
            << tree("archiso-2021.12") << "syslinux/syslinux.cfg"
            << "arch/boot/x86_64/vmlinuz-linux"
            << QStringList{"arch/boot/intel-ucode.img", "arch/boot/amd-ucode.img",
                           "arch/boot/x86_64/initramfs-linux.img"}
            << "archisobasedir=arch archisolabel=ARCH_202112";
        // DEFAULT names vesamenu.c32, whose menu opens on MENU DEFAULT, which
        // an INCLUDE of an INCLUDE holds; lower-case keywords.
        QTest::newRow("Debian live: menu default in an included file")
            << tree("debian13-live") << "isolinux/isolinux.cfg"
            << "live/vmlinuz-6.12.38+deb13-amd64"
            << QStringList{"live/initrd.img-6.12.38+deb13-amd64"}
            << "boot=live components quiet splash";
        // Names without a folder are the configuration's folder's files; the
        // first label only boots the hard disk.
        QTest::newRow("openSUSE: relative kernel and initrd=, DEFAULT after another label")
            << tree("opensuse-tumbleweed") << "boot/x86_64/loader/isolinux.cfg"
            << "boot/x86_64/loader/linux" << QStringList{"boot/x86_64/loader/initrd"}
            << "ramdisk_size=512000 ramdisk_blocksize=4096 splash=silent quiet "
               "preloadlog=/dev/null showopts root=live:CDLABEL=openSUSE_Tumbleweed_KDE_Live "
               "rd.live.image";

        // APPEND of a CONFIG label is the new working directory, here /boot/k, while main.cfg
        // itself lies in boot/menu. So vmlinuz becomes boot/k/vmlinuz, ../i/a.gz becomes
        // boot/i/a.gz and b.gz becomes boot/k/b.gz.
        QTest::newRow("CONFIG with a folder in APPEND changes the working directory")
            << inline_({"syslinux.cfg",
                        "DEFAULT go\nLABEL go\n  CONFIG /boot/menu/main.cfg\n  APPEND /boot/k\n",
                        "boot/menu/main.cfg",
                        "DEFAULT x\nLABEL x\n  KERNEL vmlinuz\n"
                        "  APPEND initrd=../i/a.gz,b.gz quiet\n"})
            << "syslinux.cfg"
            << "boot/k/vmlinuz" << QStringList{"boot/i/a.gz", "boot/k/b.gz"} << "quiet";
        // sub/more.cfg is found from isolinux, and vmlinuz is still looked up there:
        // isolinux/vmlinuz, not isolinux/sub/vmlinuz. With no DEFAULT, the first label is the one
        // followed.
        QTest::newRow("CONFIG without a folder keeps the working directory")
            << inline_({"isolinux/isolinux.cfg", "label a\n config sub/more.cfg\n",
                        "isolinux/sub/more.cfg", "label b\n linux vmlinuz\n"})
            << "isolinux/isolinux.cfg"
            << "isolinux/vmlinuz" << QStringList() << "";
        // "gone" matches nothing, label menu starts a module, so label one is taken, ahead of two.
        QTest::newRow("DEFAULT naming no label: the first label with a kernel")
            << inline_({"s.cfg", "DEFAULT gone\nLABEL menu\n  COM32 menu.c32\nLABEL one\n"
                                 "  kernel /one\n  append a=1\nLABEL two\n  kernel /two\n"})
            << "s.cfg"
            << "one" << QStringList() << "a=1";
        // DEFAULT alone would give /one; the mark under label two wins because a menu is shown.
        QTest::newRow("UI menu prefers MENU DEFAULT to DEFAULT")
            << inline_({"s.cfg", "UI menu.c32\nDEFAULT one\nLABEL one\n kernel /one\n"
                                 "LABEL two\n MENU DEFAULT\n kernel /two\n"})
            << "s.cfg"
            << "two" << QStringList() << "";
        // Label a has neither keyword and takes both global values. Label b's own APPEND must not
        // leak into a's options.
        QTest::newRow("global APPEND and INITRD for labels that give none")
            << inline_({"s.cfg", "APPEND console=ttyS0\nINITRD /g.img\nDEFAULT a\n"
                                 "LABEL a\n KERNEL /k\nLABEL b\n KERNEL /k\n APPEND own\n"})
            << "s.cfg"
            << "k" << QStringList{"g.img"} << "console=ttyS0";
        // The dash cancels the global console=ttyS0 and is not itself passed on as an option.
        QTest::newRow("APPEND - means no options")
            << inline_({"s.cfg", "APPEND console=ttyS0\nLABEL a\n KERNEL /k\n APPEND -\n"})
            << "s.cfg"
            << "k" << QStringList() << "";
        // The help block sits inside label a, so the reader has to resume the same label after
        // ENDTEXT.
        QTest::newRow("keywords in HELP text are not read")
            << inline_({"s.cfg", "LABEL a\nTEXT HELP\nLINUX /wrong\nAPPEND wrong\nENDTEXT\n"
                                 "LINUX /right\nAPPEND right\n"})
            << "s.cfg"
            << "right" << QStringList() << "right";
        // There is no label here, so DEFAULT's value is read as a command line: the first word is
        // the kernel, the rest its options.
        QTest::newRow("a bare DEFAULT kernel with its options")
            << inline_({"s.cfg", "default /boot/vmlinuz ro quiet\n"}) << "s.cfg"
            << "boot/vmlinuz" << QStringList() << "ro quiet";
        // KERNEL decides by the file's extension, so DEFAULT's label m is passed over and l is
        // chosen.
        QTest::newRow("KERNEL of a .c32 module is no Linux entry")
            << inline_({"s.cfg", "DEFAULT m\nLABEL m\n KERNEL vesamenu.c32\nLABEL l\n "
                                 "KERNEL /l\n"})
            << "s.cfg"
            << "l" << QStringList() << "";
        // A carriage return left on a line would end up in the label name, the paths or the
        // options, for instance "ro\r" in place of "ro".
        QTest::newRow("CRLF lines, mixed case keywords, tabs")
            << inline_({"s.cfg", "Default\tx\r\nLabel\tx\r\n\tLinux\t/k\r\n\tInitRD\t/i\r\n"
                                 "\tAppend\tro\r\n"})
            << "s.cfg"
            << "k" << QStringList{"i"} << "ro";
    }
    void bootEntry()
    {
        QFETCH(Files, files);
        QFETCH(QString, start);
        const syslinuxconf::Entry e = syslinuxconf::bootEntry(start, reader(files));
        // Checked first, so that a row without an entry stops here and does not go on to compare
        // empty fields.
        QVERIFY(e.found);
        QTEST(e.kernel, "kernel");
        QTEST(e.initrds, "initrds");
        QTEST(e.options, "options");
    }

    // There is no start column: noEntry begins at s.cfg in every row, so a row's files must use
    // that name to be read at all.
    void noEntry_data()
    {
        QTest::addColumn<Files>("files");
        QTest::newRow("missing start file") << Files();
        QTest::newRow("only modules and local boot")
            << inline_({"s.cfg", "DEFAULT m\nLABEL m\n COM32 menu.c32\nLABEL h\n LOCALBOOT 0\n"});
        // This row and the next one also test that reading ends. The label starts only a module,
        // so that nothing is found once the repeated INCLUDE is given up.
        QTest::newRow("INCLUDE of itself ends")
            << inline_({"s.cfg", "INCLUDE s.cfg\nLABEL m\n COM32 m.c32\n"});
        // s.cfg leads through label a to t.cfg, whose label b leads back to s.cfg, and neither
        // names a kernel.
        QTest::newRow("CONFIG loop ends")
            << inline_({"s.cfg", "DEFAULT a\nLABEL a\n CONFIG t.cfg\n", "t.cfg",
                        "DEFAULT b\nLABEL b\n CONFIG s.cfg\n"});
        QTest::newRow("CONFIG of a missing file")
            << inline_({"s.cfg", "DEFAULT a\nLABEL a\n CONFIG nothere.cfg\n"});
    }
    void noEntry()
    {
        QFETCH(Files, files);
        QVERIFY(!syslinuxconf::bootEntry(QStringLiteral("s.cfg"), reader(files)).found);
    }

    // Every file the image's syslinux may read, the PXE branch and the
    // files INCLUDEd twice among them, each once.
    void reachableFilesOfArchiso()
    {
        QStringList files = syslinuxconf::reachableFiles(QStringLiteral("syslinux/syslinux.cfg"),
                                                         reader(tree("archiso-2021.12")));
        // The start file must come first, which has to be checked before the sort moves
        // archiso_head.cfg ahead of it. The order of the others is left open.
        QCOMPARE(files.first(), "syslinux/syslinux.cfg");
        files.sort();
        // Comparing whole lists also catches repeats: a file reported twice would make the list
        // longer than these seven. The outer parentheses keep the commas in the braces from
        // splitting the macro's arguments.
        QCOMPARE(files, (QStringList{"syslinux/archiso_head.cfg", "syslinux/archiso_pxe-linux.cfg",
                                     "syslinux/archiso_pxe.cfg", "syslinux/archiso_sys-linux.cfg",
                                     "syslinux/archiso_sys.cfg", "syslinux/archiso_tail.cfg",
                                     "syslinux/syslinux.cfg"}));
    }

    // The stick's whole syslinux.cfg from an image's configuration and the
    // members on the stick: ours first and the default, then the image's
    // other Linux entries, nothing of the image's text on a line of its own.
    void stickMenu_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("onStick");
        QTest::addColumn<QString>("expected");

        // The text expected when the image has other entries to offer; %1 takes the title of our
        // entry. Rows call arg() before appending the image's entries, so a percent sign in those
        // would not be replaced.
        const QString head = QStringLiteral("path /ozkboot/\nui /ozkboot/menu.c32\n"
                                            "menu title Ostrakin\ntimeout 50\ndefault ostrakin\n"
                                            "label ostrakin\n\tmenu label %1\n"
                                            "\tkernel /ozkkern\n\tappend initrd=/ozkinit ARGS\n");
        // The text expected when no other entry is left: no menu module, title or timeout, just
        // our label booted at once.
        const QString alone = QStringLiteral("default ostrakin\nlabel ostrakin\n\tkernel /ozkkern\n"
                                             "\tappend initrd=/ozkinit ARGS\n");

        // The boot entry, install, is reached through two INCLUDEs, while expert is reached only
        // by following label adv's CONFIG. The image's own menu title is not expected in the
        // result.
        const Files installer =
            inline_({"isolinux/isolinux.cfg", "include menu.cfg\ndefault vesamenu.c32\nprompt 0\n",
                     "isolinux/menu.cfg",
                     "menu title Installer\ninclude txt.cfg\nlabel adv\n"
                     "\tmenu label ^Advanced options\n\tconfig adv.cfg\n",
                     "isolinux/txt.cfg",
                     "default install\nlabel install\n\tmenu label ^Install\n\tmenu default\n"
                     "\tkernel /install.amd/vmlinuz\n"
                     "\tappend vga=788 initrd=/install.amd/initrd.gz --- quiet\n",
                     "isolinux/adv.cfg",
                     "label expert\n\tmenu label E^xpert install\n\tkernel /install.amd/vmlinuz\n"
                     "\tappend priority=low initrd=/install.amd/initrd.gz root=CDLABEL=X ---\n"});
        // install becomes our entry and lends it the title, so it is not listed again. For expert
        // the initrd moves to the front of append, root=CDLABEL=X is rewritten by the callback in
        // stickMenu, and the other options keep their order.
        QTest::newRow("installer: INCLUDEd default, second entry in a CONFIG menu")
            << installer << "isolinux/isolinux.cfg"
            << QStringList{"install.amd/vmlinuz", "install.amd/initrd.gz"}
            << head.arg("^Install") +
                   "label image1\n\tmenu label E^xpert install\n\tlinux /install.amd/vmlinuz\n"
                   "\tappend initrd=/install.amd/initrd.gz priority=low root=UUID=1234 ---\n";
        // Only the kernel is on the stick. expert also needs initrd.gz, so it goes, and with no
        // other entry left the menu goes too.
        QTest::newRow("an entry whose initrd is not on the stick is left out")
            << installer << "isolinux/isolinux.cfg" << QStringList{"install.amd/vmlinuz"} << alone;

        // memtest is among the members, so its absence from the expected menu does not come from a
        // missing file.
        const QStringList live{"live/vmlinuz-6.12.38+deb13-amd64",
                               "live/initrd.img-6.12.38+deb13-amd64", "install/gtk/vmlinuz",
                               "install/gtk/initrd.gz", "live/memtest86+x64.bin"};
        QTest::newRow("Debian live: fail-safe and installer kept; HDT, memtest and the submenu's "
                      "Back left out")
            << tree("debian13-live") << "isolinux/isolinux.cfg" << live
            << head.arg("^Live system (amd64)") +
                   "label image1\n\tmenu label Live system (amd64 fail-safe mode)\n"
                   "\tlinux /live/vmlinuz-6.12.38+deb13-amd64\n"
                   "\tappend initrd=/live/initrd.img-6.12.38+deb13-amd64 boot=live components "
                   "memtest noapic noapm nodma nomce nosmp nosplash vga=788\n"
                   "label image2\n\tmenu label Start ^installer\n\tlinux /install/gtk/vmlinuz\n"
                   "\tappend initrd=/install/gtk/initrd.gz vga=788 --- quiet\n";

        // Control characters and U+2028 in a title turn into spaces, but in options or paths they
        // drop the entry, as with c and e. d goes because of the comma in its kernel path,
        // although "k,/x" is on the stick. f's title is blank once cleaned and becomes "Entry 2",
        // counted among the kept entries. The literals are split after \x1b and \x7f because a hex
        // escape would swallow a following d or b.
        QTest::newRow("hostile titles, options and paths")
            << inline_({"s.cfg",
                        QStringLiteral("DEFAULT a\nLABEL a\n KERNEL /k\n APPEND ro\n"
                                       "LABEL b\n MENU LABEL Evil\vui evil.c32\x1b[2J\u2028"
                                       "timeout 0\n KERNEL /k\n APPEND rw\n"
                                       "LABEL c\n KERNEL /k\n APPEND quiet\x1b"
                                       "default c\n"
                                       "LABEL d\n KERNEL /k,/x\n"
                                       "LABEL e\n KERNEL /k\n INITRD /i,/a\x7f"
                                       "b\n"
                                       "LABEL f\n MENU LABEL \t\x01\n KERNEL /k\n APPEND x=1\n")})
            << "s.cfg"
            << QStringList{"k", "i",
                           "a\x7f"
                           "b",
                           "k,/x"}
            << head.arg("Ostrakin") +
                   "label image1\n\tmenu label Evil ui evil.c32 [2J timeout 0\n\tlinux /k\n"
                   "\tappend rw\n"
                   "label image2\n\tmenu label Entry 2\n\tlinux /k\n\tappend x=1\n";

        // The single entry is the one ours stands for, so nothing remains to list and its title
        // One is not used.
        QTest::newRow("one Linux entry: ours alone, as before")
            << inline_({"s.cfg", "UI menu.c32\nLABEL one\n MENU LABEL One\n KERNEL /k\n"})
            << "s.cfg" << QStringList{"k"} << alone;
        // Both modules are on the stick, so they are left out for what they are and not for being
        // absent.
        QTest::newRow("no Linux entry: ours alone")
            << inline_({"s.cfg", "DEFAULT m\nLABEL m\n COM32 hdt.c32\nLABEL h\n LOCALBOOT 0\n"
                                 "LABEL c\n KERNEL chain.c32\n APPEND hd0\n"})
            << "s.cfg" << QStringList{"hdt.c32", "chain.c32"} << alone;
    }
    void stickMenu()
    {
        QFETCH(Files, files);
        QFETCH(QString, start);
        QFETCH(QStringList, onStick);
        const syslinuxconf::ReadFile read = reader(files);
        // linuxEntries gives the candidates and bootEntry the one that ours replaces, both read
        // through the same reader. The set decides which entries have their files, and the
        // callback adapts the options of those kept.
        const unpack::ImageMenu menu = unpack::imageMenu(
            syslinuxconf::linuxEntries(start, read), syslinuxconf::bootEntry(start, read),
            QSet<QString>(onStick.cbegin(), onStick.cend()), [](const QString &options) {
                // replace() changes the string it is called on, and options is const, hence the
                // copy.
                return QString(options).replace(QLatin1String("root=CDLABEL=X"),
                                                QLatin1String("root=UUID=1234"));
            });
        // The kernel, initrd and ARGS given here are the ones written into head and alone in
        // stickMenu_data; change them together.
        const QString cfg = QString::fromUtf8(
            syslinuxcfg::menuText(QStringLiteral("/ozkkern"), QStringLiteral("/ozkinit"),
                                  QStringLiteral("ARGS"), menu.ownTitle, menu.entries));
        QFETCH(QString, expected);
        // Line by line, so that a failure shows the line that differs.
        QCOMPARE(cfg.split(u'\n'), expected.split(u'\n'));
    }

    // In the first three rows the expected member is listed last, so simply taking the first match
    // would fail.
    void startConfig_data()
    {
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("start");
        QTest::newRow("isolinux folder before a deeper syslinux.cfg")
            << QStringList{"boot/x/syslinux.cfg", "isolinux/isolinux.cfg"}
            << "isolinux/isolinux.cfg";
        QTest::newRow("isolinux.cfg before syslinux.cfg in one folder")
            << QStringList{"syslinux/syslinux.cfg", "syslinux/isolinux.cfg"}
            << "syslinux/isolinux.cfg";
        QTest::newRow("boot/isolinux before isolinux")
            << QStringList{"isolinux/isolinux.cfg", "boot/isolinux/isolinux.cfg"}
            << "boot/isolinux/isolinux.cfg";
        // isolinux.bin shares the folder and the base name but is not a configuration.
        QTest::newRow("other folder as the last resort")
            << QStringList{"boot/x86_64/loader/isolinux.cfg", "boot/x86_64/loader/isolinux.bin"}
            << "boot/x86_64/loader/isolinux.cfg";
        // The answer keeps the member's own spelling, since it is used to look the file up.
        QTest::newRow("upper-case names of a plain ISO 9660 image")
            << QStringList{"ISOLINUX/ISOLINUX.CFG"} << "ISOLINUX/ISOLINUX.CFG";
        // "notisolinux.cfg" ends in "isolinux.cfg", so the whole file name has to be compared, not
        // just its end.
        QTest::newRow("a name that only ends like one")
            << QStringList{"docs/notisolinux.cfg"} << "";
    }
    void startConfig()
    {
        QFETCH(QStringList, members);
        QTEST(syslinuxconf::startConfig(members), "start");
    }
};

// The test class is declared in a .cpp file, so moc's output for it has to be included below the
// class.
QTEST_MAIN(SyslinuxConfTest)
#include "test_syslinuxconf.moc"
