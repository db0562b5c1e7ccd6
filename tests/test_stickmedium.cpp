// How an image unpacked onto a stick finds the stick: the label forms of
// kernel options and GRUB's search rewritten to the stick's UUID, in our
// options and in the image's copied configurations, and several initrds
// joined into one.

#include "install/filejoin.h"
#include "unpack/medium.h"
#include "unpack/stickcopies.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The expected texts below spell this UUID out by hand, so a change here means changing them too.
// It holds only hex digits and a dash, the form the rewriting accepts.
const QString uuid = QStringLiteral("1A2B-3C4D");

// A file that cannot be opened gives a marker instead of an empty array, so a missing file never
// compares equal to an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QFile does not create folders, so the parents are made first. A failed mkpath is not checked
// itself: it shows when the open fails. WriteOnly truncates, so a file already at the path is
// replaced, and a short write counts as failure.
bool put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// The text functions are tested first, through tables in which QTest pairs each slot with the
// _data slot of the same name. The later tests work on real files in temporary folders, which go
// away with their QTemporaryDir.
class StickMediumTest : public QObject
{
    Q_OBJECT
private slots:
    void kernelOptions_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("Fedora live")
            << "root=live:CDLABEL=Fedora-WS-Live-41-1-4  rd.live.image quiet"
            << "root=live:UUID=1A2B-3C4D  rd.live.image quiet";
        // The doubled backslash puts a literal \x20 into the text, four characters and no blank.
        // The value therefore runs on to the real blank before "ro", and the whole label is
        // replaced.
        QTest::newRow("escaped blank in a syslinux label")
            << "root=live:CDLABEL=Fedora\\x2013\\x20x86_64 ro"
            << "root=live:UUID=1A2B-3C4D ro";
        // The file system type has to change along with the root: the files now lie on the stick's
        // own file system, and mounting that as iso9660 would fail.
        QTest::newRow("old live CD") << "root=CDLABEL=F9 rootfstype=iso9660 ro"
                                     << "root=UUID=1A2B-3C4D rootfstype=auto ro";
        QTest::newRow("LABEL forms") << "root=LABEL=X root=live:LABEL=Y"
                                     << "root=UUID=1A2B-3C4D root=live:UUID=1A2B-3C4D";
        // Here the option's name changes as well as its value: archisolabel takes a label,
        // archisodevice a device path, so the UUID goes in as a path under /dev/disk/by-uuid.
        QTest::newRow("archiso") << "archisobasedir=arch archisolabel=ARCH_202112"
                                 << "archisobasedir=arch archisodevice=/dev/disk/by-uuid/1A2B-3C4D";
        QTest::newRow("manjaro") << "misobasedir=manjaro misolabel=MANJARO_GNOME_2110 quiet"
                                 << "misobasedir=manjaro misodevice=/dev/disk/by-uuid/1A2B-3C4D "
                                    "quiet";
        // An option may start right after a quote, but its value still ends at the first blank:
        // only "A" is replaced and " B'" stays. After an opening brace, root= does not count as
        // the start of an option and is left as it is.
        QTest::newRow("value ends at a GRUB quote or brace")
            << "linux /k 'root=live:CDLABEL=A B'; x {root=CDLABEL=Q}"
            << "linux /k 'root=live:UUID=1A2B-3C4D B'; x {root=CDLABEL=Q}";
        QTest::newRow("file-found media stay")
            << "boot=live components findiso=${iso_path} archisosearchuuid=2021-12-01-17-26-15-00 "
               "boot=casper file=/cdrom/preseed.seed"
            << "boot=live components findiso=${iso_path} archisosearchuuid=2021-12-01-17-26-15-00 "
               "boot=casper file=/cdrom/preseed.seed";
        QTest::newRow("only whole options") << "xroot=CDLABEL=A myarchisolabel=B"
                                            << "xroot=CDLABEL=A myarchisolabel=B";
        // The options line sits among other lines of the entry. The double blank after "options"
        // and the line ends must come out unchanged.
        QTest::newRow("systemd-boot entry")
            << "title Arch\nlinux /arch/boot/x86_64/vmlinuz-linux\n"
               "options  archisobasedir=arch archisolabel=ARCH_202112\n"
            << "title Arch\nlinux /arch/boot/x86_64/vmlinuz-linux\n"
               "options  archisobasedir=arch archisodevice=/dev/disk/by-uuid/1A2B-3C4D\n";
    }
    void kernelOptions()
    {
        QFETCH(QString, in);
        QTEST(medium::kernelOptionsForStick(in, uuid), "out");
    }

    void grubConfig_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // One call rewrites both kinds of reference. The label goes together with its quotes,
        // --set=root keeps its place, and the kernel line inside the menu entry is handled as in
        // the kernelOptions rows.
        QTest::newRow("Fedora: -l with a quoted label, then the kernel line")
            << "search --no-floppy --set=root -l 'Fedora-WS-Live-41-1-4'\n"
               "menuentry 'Start' {\n\tlinux /images/pxeboot/vmlinuz "
               "root=live:CDLABEL=Fedora-WS-Live-41-1-4  rd.live.image\n}\n"
            << "search --no-floppy --set=root --fs-uuid 1A2B-3C4D\n"
               "menuentry 'Start' {\n\tlinux /images/pxeboot/vmlinuz "
               "root=live:UUID=1A2B-3C4D  rd.live.image\n}\n";
        // The command is recognised after "then", not just at the start of a line, and it ends at
        // the semicolon, so "; fi" survives.
        QTest::newRow("--label before --set, double quotes, in a block")
            << "if true; then search --label \"My Live\" --set=root; fi"
            << "if true; then search --fs-uuid 1A2B-3C4D --set=root; fi";
        // The UUID need not follow --fs-uuid directly: it is the command's free argument, here
        // after --set=root.
        QTest::newRow("the ISO's own UUID") << "search --fs-uuid --set=root 2024-04-23-12-00-00-00"
                                            << "search --fs-uuid --set=root 1A2B-3C4D";
        // The short command for labels has to become the one for UUIDs, since its name says how
        // the argument is read. The variable name after the argument stays.
        QTest::newRow("-u and the short commands")
            << "search -u 2021-X\nsearch.fs_label ARCH_2021 root\nsearch.fs_uuid 2021-Y root\n"
            << "search --fs-uuid 1A2B-3C4D\nsearch.fs_uuid 1A2B-3C4D root\n"
               "search.fs_uuid 1A2B-3C4D root\n";
        QTest::newRow("search by file stays: the file is on the stick")
            << "search --set=root --file /.disk/info\nsearch.file /boot/0x8e6e9ac0 root\n"
            << "search --set=root --file /.disk/info\nsearch.file /boot/0x8e6e9ac0 root\n";
        QTest::newRow("a label with escaped blanks and a comment after")
            << "search -l My\\ Live # the medium\n"
            << "search --fs-uuid 1A2B-3C4D # the medium\n";
        QTest::newRow("words that only look like search")
            << "echo search -l X\n# search -l Y\nsearchx -l Z\n"
            << "echo search -l X\n# search -l Y\nsearchx -l Z\n";
    }
    void grubConfig()
    {
        QFETCH(QString, in);
        QTEST(medium::grubConfigForStick(in, uuid), "out");
    }

    // A UUID goes into GRUB and syslinux files unquoted: anything but hex
    // digits and dashes leaves the text alone.
    void unsafeUuidChangesNothing_data()
    {
        QTest::addColumn<QString>("bad");
        QTest::newRow("GRUB command separator") << "1A2B-3C4D; rmmod all";
        QTest::newRow("block end") << "1A2B}";
        QTest::newRow("variable") << "$root";
        QTest::newRow("blank") << "1A2B 3C4D";
        QTest::newRow("empty") << "";
        QTest::newRow("leading dash") << "-u";
    }
    void unsafeUuidChangesNothing()
    {
        QFETCH(QString, bad);
        // The text holds both a search command and a kernel option, so with a usable UUID each
        // function would have something to rewrite. Getting the same text back shows that the UUID
        // was refused.
        const QString grub = QStringLiteral("search -l X\nlinux /k root=live:CDLABEL=X\n");
        QCOMPARE(medium::grubConfigForStick(grub, bad), grub);
        QCOMPARE(medium::kernelOptionsForStick(grub, bad), grub);
        QCOMPARE(medium::uuidOf(QStringLiteral("UUID=") + bad), QString());
    }

    void uuidOf()
    {
        QCOMPARE(medium::uuidOf(QStringLiteral("UUID=1A2B-3C4D")), uuid);
        // A stick named in any form but UUID= gives an empty string, which is itself one of the
        // values the rewriting refuses.
        QCOMPARE(medium::uuidOf(QStringLiteral("LABEL=STICK")), QString());
    }

    void kindOf_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("kind");
        // The kinds travel as int, so QTest needs to know nothing about the enum, neither to store
        // nor to print it.
        const int grub = int(medium::ConfigKind::Grub);
        const int entry = int(medium::ConfigKind::BootEntry);
        const int none = int(medium::ConfigKind::None);
        QTest::newRow("boot/grub") << "boot/grub/grub.cfg" << grub;
        QTest::newRow("boot/grub2") << "boot/grub2/grub.cfg" << grub;
        QTest::newRow("EFI/BOOT upper case") << "EFI/BOOT/grub.cfg" << grub;
        QTest::newRow("EFI/boot lower case") << "EFI/boot/grub.cfg" << grub;
        QTest::newRow("loopback") << "boot/grub/loopback.cfg" << grub;
        QTest::newRow("systemd-boot entry")
            << "loader/entries/01-archiso-x86_64-linux.conf" << entry;
        QTest::newRow("loader.conf") << "loader/loader.conf" << none;
        QTest::newRow("entry in a deeper folder") << "loader/entries/x/a.conf" << none;
        // The path is matched from the root of the image, so a known path further down does not
        // count.
        QTest::newRow("grub.cfg elsewhere") << "docs/boot/grub/grub.cfg" << none;
        // None does not mean that the file is left alone: copiesPointAtStick expects syslinux
        // files to be rewritten too.
        QTest::newRow("syslinux file") << "syslinux/syslinux.cfg" << none;
    }
    void kindOf()
    {
        QFETCH(QString, member);
        QTEST(int(medium::kindOf(member)), "kind");
    }

    // The archiso tree unpacked onto a "stick" folder: every configuration
    // the image's loaders read names the stick; files this install did not
    // write, and files that need no change, are not touched.
    void copiesPointAtStick()
    {
        QTemporaryDir stick;
        // Member names are appended to root as they are, so it must end in a slash.
        const QString root = stick.path() + u'/';
        const QString data = QStringLiteral(OSTRAKIN_TEST_DATA "/images/archiso-2021.12");
        QStringList written;
        QDirIterator it(data, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString member = QDir(data).relativeFilePath(from);
            QVERIFY(put(root + member, readAll(from)));
            written << member;
        }
        // A GRUB configuration the user had on the stick before.
        const QByteArray userGrub = "search -l USERS\n";
        // This path is deliberately not added to written, the list that tells pointCopiesAtStick
        // which files are the install's own.
        QVERIFY(put(root + "boot/grub/grub.cfg", userGrub));

        QStringList changed;
        QVERIFY(unpack::pointCopiesAtStick(root, written, uuid, &changed));
        // QDirIterator promises no order, so the names are sorted before they are compared with
        // the fixed list.
        changed.sort();
        QCOMPARE(changed,
                 (QStringList{"loader/entries/01-archiso-x86_64-linux.conf",
                              "loader/entries/02-archiso-x86_64-speech-linux.conf",
                              "syslinux/archiso_pxe-linux.cfg", "syslinux/archiso_sys-linux.cfg"}));
        for (const QString &m : changed) {
            // The expected bytes come from the source file with the one option replaced, so a
            // change anywhere else in the copy fails too.
            QByteArray expected = readAll(data + u'/' + m);
            expected.replace("archisolabel=ARCH_202112",
                             "archisodevice=/dev/disk/by-uuid/1A2B-3C4D");
            QCOMPARE(readAll(root + m), expected);
        }
        QCOMPARE(readAll(root + "boot/grub/grub.cfg"), userGrub);
        // This file was in written, but holds nothing to rewrite.
        QCOMPARE(readAll(root + "syslinux/syslinux.cfg"), readAll(data + "/syslinux/syslinux.cfg"));
    }

    // Configurations are written back byte for byte apart from the edit, a
    // menu title in Latin-1 included.
    void otherBytesKept()
    {
        QTemporaryDir stick;
        const QString root = stick.path() + u'/';
        // The byte \xe8 followed by "m" is not valid UTF-8: decoding the file as UTF-8 and writing
        // it back would lose it. The CR LF line ends must survive as well.
        const QByteArray text = "MENU TITLE Syst\xe8me\r\nLABEL a\r\n KERNEL /k\r\n"
                                " APPEND root=CDLABEL=X\r\n";
        QVERIFY(put(root + "isolinux/isolinux.cfg", text));
        QVERIFY(unpack::pointCopiesAtStick(root, {"isolinux/isolinux.cfg"}, uuid));
        QByteArray expected = text;
        expected.replace("root=CDLABEL=X", "root=UUID=1A2B-3C4D");
        QCOMPARE(readAll(root + "isolinux/isolinux.cfg"), expected);
    }

    void joinFiles()
    {
        QTemporaryDir dir;
        QVERIFY(put(dir.filePath("a"), "12345"));
        QVERIFY(put(dir.filePath("b"), "abcd"));
        QVERIFY(put(dir.filePath("c"), "Z"));
        const QString to = dir.filePath("joined");
        QVERIFY(fileops::joinFiles({dir.filePath("a"), dir.filePath("b"), dir.filePath("c")}, to,
                                   "join"));
        // Each part starts at a multiple of four, as the kernel expects of joined cpio archives:
        // "12345" ends at 5 and is padded with three zeros to 8, "abcd" ends at 12 and needs none,
        // "Z" makes 13. The length is given because the literal would otherwise stop at its first
        // zero.
        QCOMPARE(readAll(to), QByteArray("12345\0\0\0abcdZ", 13));

        // A part that cannot be read leaves no half-joined file behind.
        const Outcome o = fileops::joinFiles({dir.filePath("a"), dir.filePath("none")}, to, "join");
        QVERIFY(!o);
        QVERIFY(o.reason.contains(dir.filePath("none")));
        // The earlier join left a complete file at this path, so a failed join removes what was
        // there before as well.
        QVERIFY(!QFileInfo::exists(to));
    }
};

QTEST_MAIN(StickMediumTest)
#include "test_stickmedium.moc"
