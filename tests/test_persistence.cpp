// A live stick that keeps the live system's changes: which images are
// offered a file (told from their own files and options), the dialog and its
// sizes, the option in the boot configurations, and installs of images laid
// out as Ubuntu's and Fedora's onto a FAT stick, with the file checked inside
// by debugfs; Debian's and Arch's are not offered one.

#include "install/persistence.h"
#include "install/persistencefile.h"
#include "support/distroimages.h"
#include "support/fatloopdisk.h"
#include "support/windowharness.h"
#include "unpack/medium.h"
#include "window/ostrakin.h"
#include "window/persistdialog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using persistence::System;

namespace
{

// A file that cannot be opened reads as "<missing>", so a comparison with expected bytes fails
// with a readable value and a missing file is not taken for an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// debugfs -R <request> on an ext4 image file: its standard output.
QString debugfs(const QString &image, const QString &request)
{
    // The exit code and a timeout are not looked at: the caller searches the output for names it
    // expects, so a debugfs that failed shows up there as a listing without them.
    QProcess p;
    p.start(QStringLiteral("debugfs"), {QStringLiteral("-R"), request, image});
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// An ext4 file system of fsMiB (none for 0, content instead) in a file
// of fileBytes at path.
bool makeKeptFile(const QString &path, int fsMiB, qint64 fileBytes, const QByteArray &content = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        return false;
    // Closed before mkfs.ext4 runs, so that nothing is left in this process's buffer to be written
    // over the new file system later.
    f.close();
    // Here fileBytes is not applied: the file is as long as content. A row with fsMiB 0 must
    // therefore give the content's own length, such as 23 for "the user's kept changes".
    if (fsMiB == 0)
        return true;
    // mkfs.ext4 takes the file's length as the size of the file system, so the file gets that
    // length first: 64 becomes 64 << 20 = 67108864 bytes. -F makes it accept a path that is no
    // block device.
    if (!f.resize(qint64(fsMiB) << 20) ||
        QProcess::execute(QStringLiteral("mkfs.ext4"), {"-q", "-F", path}) != 0)
        return false;
    // Resized after mkfs.ext4, so the superblock still states the old size. From 64 MiB, 80 MiB
    // leaves unused space behind the file system, and 30 MiB cuts off its end.
    return f.resize(fileBytes);
}

// With -p blkid probes the image itself and goes past its cache, which could hold an older answer
// for the same path. An image without a label gives an empty string.
QString blkidLabel(const QString &image)
{
    QProcess p;
    p.start(QStringLiteral("blkid"),
            {QStringLiteral("-p"), QStringLiteral("-o"), QStringLiteral("value"),
             QStringLiteral("-s"), QStringLiteral("LABEL"), image});
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The kernel lines (syslinux "append", GRUB "linux") of every boot
// configuration below root that start the live system.
QStringList liveKernelLines(const QString &root, const QString &marker)
{
    QStringList lines;
    // Without QDir::CaseSensitive the name filters ignore case, so a SYSLINUX.CFG on the stick is
    // found as well.
    QDirIterator it(root, {"*.cfg", "*.conf"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Latin-1 maps each byte to one character, so a configuration in an unknown encoding is
        // still searched without loss. The "\r" of a CRLF file stays on the line until trimmed()
        // removes it.
        for (const QString &line : QString::fromLatin1(readAll(path)).split(u'\n')) {
            const QString t = line.trimmed();
            // The prefix "linux" also takes in commands such as linux16 and linuxefi. It is the
            // marker that keeps out the entries that start something else, such as a memory test.
            if ((t.startsWith(QLatin1String("append")) || t.startsWith(QLatin1String("APPEND")) ||
                 t.startsWith(QLatin1String("linux"))) &&
                t.contains(marker))
                lines << QDir(root).relativeFilePath(path) + QStringLiteral(": ") + t;
        }
    }
    // Each line carries its file's path relative to root, so a failed check names the
    // configuration at fault. An empty list means that no entry matched, which a caller looping
    // over the lines has to check for itself.
    return lines;
}

} // namespace

// The table tests call the persistence functions directly and need no device. install() and
// notOffered() drive the whole window against a loop device, with images that initTestCase()
// builds once and m_iso hands on. PersistDialog's answerer stands in for the user and is shared
// state, so a test that opens the dialog sets its own first.
class PersistenceTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_images;
    // From the distribution's name to the path of its built image, which lies in m_images and goes
    // with it. It stays empty when root, loop devices or tools are lacking, and the install tests
    // take that as their sign to skip.
    QMap<QString, QString> m_iso;

private slots:
    // Most answerers here hold references to locals of the test that set them. QtTest calls this
    // after each test function and data row, failed ones too, so none of them outlives those
    // locals.
    void cleanup() { PersistDialog::setAnswerer({}); }

    void systemOf_data()
    {
        // members are paths inside the image and options is its kernel line; both are needed to
        // tell the systems apart. The expected system is held as int, which QtTest stores and
        // prints without further declarations for the enum.
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("options");
        QTest::addColumn<int>("system");
        QTest::newRow("Debian live")
            << QStringList{"live/vmlinuz", "live/filesystem.squashfs"}
            << "boot=live components quiet splash" << int(System::LiveBoot);
        // With no boot= among the options, the files below casper/ have to be enough.
        QTest::newRow("Ubuntu 24.04: no boot= on the kernel line")
            << QStringList{"casper/vmlinuz", "casper/minimal.squashfs"} << "--- quiet splash"
            << int(System::Casper);
        QTest::newRow("Mint: boot=casper")
            << QStringList{"casper/vmlinuz", "casper/filesystem.squashfs"}
            << "file=/cdrom/preseed/linuxmint.seed boot=casper quiet splash --"
            << int(System::Casper);
        QTest::newRow("Fedora live")
            << QStringList{"images/pxeboot/vmlinuz", "LiveOS/squashfs.img"}
            << "root=live:UUID=1A2B-3C4D rd.live.image quiet" << int(System::Dracut);
        // The squashfs and the root=live: option are the same as in Fedora's row. What tells the
        // two apart is the kernel's path, so a test on LiveOS/ and the options alone would wrongly
        // offer a file here.
        QTest::newRow("openSUSE: kiwi's live module")
            << QStringList{"boot/x86_64/loader/linux", "LiveOS/squashfs.img"}
            << "root=live:UUID=1A2B-3C4D rd.live.image" << int(System::PartitionOnly);
        QTest::newRow("Arch") << QStringList{"arch/boot/x86_64/vmlinuz-linux",
                                             "arch/x86_64/airootfs.sfs"}
                              << "archisobasedir=arch archisodevice=/dev/disk/by-uuid/1A2B-3C4D"
                              << int(System::Archiso);
        // Named like a live image, but nothing of a live system in it.
        QTest::newRow("installer named live")
            << QStringList{"install/vmlinuz", "live-installer.txt"} << "vga=788 --- quiet"
            << int(System::None);
        // This row and the next have the right option without the matching files: one sign alone
        // must not be enough.
        QTest::newRow("boot=live without live-boot's squashfs")
            << QStringList{"boot/vmlinuz"} << "boot=live" << int(System::None);
        QTest::newRow("root=live: without dracut's LiveOS")
            << QStringList{"boot/vmlinuz"} << "root=live:UUID=1A2B-3C4D" << int(System::None);
    }
    void systemOf()
    {
        QFETCH(QStringList, members);
        QFETCH(QString, options);
        QTEST(int(persistence::systemOf(members, options)), "system");
    }

    void fileNamesAndOptions()
    {
        // live-boot never reads a file on the partition it started from.
        QVERIFY(!persistence::takesFile(System::LiveBoot));
        // An empty name is how fileName() says that there is no file to make.
        QCOMPARE(persistence::fileName(System::LiveBoot, "X", "1A2B-3C4D"), QString());
        // casper's name is fixed: neither the label nor the uuid goes into it.
        QCOMPARE(persistence::fileName(System::Casper, "X", "1A2B-3C4D"), "casper-rw");
        QCOMPARE(persistence::fileName(System::Dracut, "OSTRAKIN", "1A2B-3C4D"),
                 "LiveOS/overlay-OSTRAKIN-1A2B-3C4D");
        // No label: blkid prints nothing, and dracut's name has none.
        QCOMPARE(persistence::fileName(System::Dracut, "", "1A2B-3C4D"),
                 "LiveOS/overlay--1A2B-3C4D");
        // An empty refusal means the label is acceptable, and having no label counts as
        // acceptable.
        QCOMPARE(persistence::labelRefusal(System::Dracut, ""), QString());
        QCOMPARE(persistence::labelRefusal(System::Dracut, "OSTRAKIN"), QString());
        // A label dracut's name could not carry safely, or that its script
        // splits at a blank, gives no file, and the user is told why.
        for (const char *label : {"A/B", "MY STICK", "TAB\tX"}) {
            // The two functions have to agree: where fileName() gives nothing because of the
            // label, labelRefusal() gives a text that quotes that label.
            QCOMPARE(persistence::fileName(System::Dracut, label, "1A2B-3C4D"), QString());
            QVERIFY2(persistence::labelRefusal(System::Dracut, label).contains(label), label);
        }
        // The same label is refused for dracut above. casper's file name does not contain it, so a
        // blank does no harm here.
        QCOMPARE(persistence::labelRefusal(System::Casper, "MY STICK"), QString());
        // The uuid is checked as well as the label: one with a ";" in it gives no name either.
        QCOMPARE(persistence::fileName(System::Dracut, "A", "1A2B;x"), QString());
        QCOMPARE(persistence::option(System::Dracut, "1A2B-3C4D"),
                 "rd.live.overlay=UUID=1A2B-3C4D rd.live.overlay.overlayfs");
        QCOMPARE(persistence::fileName(System::PartitionOnly, "X", "1A2B-3C4D"), QString());
    }

    void withOption_data()
    {
        // in and out are whole pieces of configuration, compared character for character, so a
        // changed tab, blank or line end outside the option fails too.
        QTest::addColumn<int>("system");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        const int live = int(System::LiveBoot);
        const int casper = int(System::Casper);
        const int dracut = int(System::Dracut);
        // The option goes right behind the word boot=casper. The installer's entry has neither
        // that word nor a kernel below /casper/, so it comes back as it was.
        QTest::newRow("syslinux: casper entries, not the installer's")
            << casper
            << "label live\n\tkernel /casper/vmlinuz\n\tappend boot=casper quiet\n"
               "label install\n\tkernel /install/vmlinuz\n\tappend vga=788 --- quiet\n"
            << "label live\n\tkernel /casper/vmlinuz\n\tappend boot=casper persistent quiet\n"
               "label install\n\tkernel /install/vmlinuz\n\tappend vga=788 --- quiet\n";
        // A GRUB line has its kernel path as the place to insert, and the option lands before
        // "---". The "\r\n" at the end must survive.
        QTest::newRow("CRLF kept") << casper << "\tlinux\t/casper/vmlinuz --- quiet\r\n"
                                   << "\tlinux\t/casper/vmlinuz persistent --- quiet\r\n";
        QTest::newRow("already there: not twice") << casper << "append boot=casper persistent quiet"
                                                  << "append boot=casper persistent quiet";
        // The two blanks before "---" stay: the option brings one blank of its own and the spacing
        // that was there is not tidied.
        QTest::newRow("casper: GRUB kernel below /casper/")
            << casper << "\tlinux\t/casper/vmlinuz  --- quiet splash\n\tlinux16 /boot/memtest\n"
            << "\tlinux\t/casper/vmlinuz persistent  --- quiet splash\n\tlinux16 /boot/memtest\n";
        // /casper/ also occurs in initrd=/casper/initrd. The option still goes in once, behind
        // boot=casper.
        QTest::newRow("casper: isolinux boot=casper")
            << casper << "  append file=/cdrom/x.seed boot=casper initrd=/casper/initrd --"
            << "  append file=/cdrom/x.seed boot=casper persistent initrd=/casper/initrd --";
        // The insertion point is the end of the word root=live:UUID=1A2B-3C4D, not the end of its
        // prefix. The third line has root= without live: and so starts an installed system, which
        // is left alone.
        QTest::newRow("dracut: after root=live:, the check entry too")
            << dracut
            << "linux /v root=live:UUID=1A2B-3C4D  rd.live.image quiet\n"
               "linux /v root=live:UUID=1A2B-3C4D  rd.live.image rd.live.check\n"
               "linux /v root=UUID=5 ro\n"
            << "linux /v root=live:UUID=1A2B-3C4D rd.live.overlay=UUID=1A2B-3C4D "
               "rd.live.overlay.overlayfs  rd.live.image quiet\n"
               "linux /v root=live:UUID=1A2B-3C4D rd.live.overlay=UUID=1A2B-3C4D "
               "rd.live.overlay.overlayfs  rd.live.image rd.live.check\n"
               "linux /v root=UUID=5 ro\n";
        QTest::newRow("only whole words") << casper << "append xboot=casper boot=casperx"
                                          << "append xboot=casper boot=casperx";
        QTest::newRow("live-boot: nothing") << live << "append boot=live components"
                                            << "append boot=live components";
    }
    void withOption()
    {
        QFETCH(int, system);
        QFETCH(QString, in);
        const System s = System(system);
        // The option comes from option() with the same system and uuid, so the two functions are
        // tested as they work together.
        QTEST(persistence::withOption(in, s, persistence::option(s, "1A2B-3C4D")), "out");
    }

    void entryOptions()
    {
        // entryOptions() gets the options without the kernel's path, so /casper/vmlinuz cannot
        // serve as the place to insert; a word such as boot=casper has to.
        QCOMPARE(persistence::entryOptions("boot=casper quiet", System::Casper, "persistent"),
                 "boot=casper persistent quiet");
        // No place in the options: the option comes first, before "---".
        QCOMPARE(persistence::entryOptions("--- quiet splash", System::Casper, "persistent"),
                 "persistent --- quiet splash");
        // Empty options give the bare option, with no blank after it.
        QCOMPARE(persistence::entryOptions("", System::Casper, "persistent"), "persistent");
        QCOMPARE(persistence::entryOptions("persistent quiet", System::Casper, "persistent"),
                 "persistent quiet");
    }

    void sizeLimits_data()
    {
        // The rows fit most = free - needed - 16, at most 4095, and no offer below 64. So 1800 -
        // 1000 - 16 = 784 and 1080 - 1000 - 16 = 64, while 1079 leaves 63 and gives none. The cap
        // keeps the file below FAT's limit of 4 GiB for one file. suggested is 1024 or, if
        // smaller, most.
        QTest::addColumn<qint64>("freeMiB");
        QTest::addColumn<qint64>("neededMiB");
        QTest::addColumn<qint64>("most"); // -1: none offered
        QTest::addColumn<qint64>("suggested");
        QTest::newRow("large stick: below 4 GiB") << 30000LL << 3000LL << 4095LL << 1024LL;
        QTest::newRow("free less the image") << 1800LL << 1000LL << 784LL << 784LL;
        QTest::newRow("just the least") << 1080LL << 1000LL << 64LL << 64LL;
        QTest::newRow("too little") << 1079LL << 1000LL << -1LL << 0LL;
        QTest::newRow("image larger than free") << 500LL << 1000LL << -1LL << 0LL;
    }
    void sizeLimits()
    {
        QFETCH(qint64, freeMiB);
        QFETCH(qint64, neededMiB);
        QFETCH(qint64, most);
        QFETCH(qint64, suggested);
        // The table is in MiB and the function takes bytes, hence the shifts; the limits it
        // returns are in MiB again.
        const auto l = persistence::sizeLimits(freeMiB << 20, neededMiB << 20);
        // The has_value() check comes first, so l is read only where there is an offer. The 0
        // under suggested in the rows with -1 is never compared.
        QCOMPARE(l.has_value(), most >= 0);
        if (l) {
            QCOMPARE(l->most, most);
            QCOMPARE(l->suggested, suggested);
            QCOMPARE(l->least, 64);
        }
        QVERIFY(!persistence::sizeLimits(-1, 0)); // the free space unknown
    }

    // No is the default, Escape means No, the size stays within its limits.
    void dialog()
    {
        PersistDialog::Offer offer;
        offer.leastMiB = 64;
        offer.mostMiB = 2000;
        offer.suggestedMiB = 1024;
        int asked = 0;
        // ask() hands the dialog to this function instead of waiting for a user, and what it
        // returns counts as the dialog's result.
        PersistDialog::setAnswerer([&](PersistDialog &d) {
            ++asked;
            // On failure QVERIFY and QCOMPARE leave the function with a plain return, which does
            // not compile in one that returns a value. The checks therefore sit in a void lambda
            // of their own, and a failure still reaches the return below.
            [&] {
                QVERIFY(d.text().contains("Keep changes made in the live system on this stick?"));
                QVERIFY(d.noButton()->isDefault());
                QVERIFY(!d.keepButton()->isDefault());
                QCOMPARE(d.sizeBox()->value(), 1024);
                // The spin box holds values to its range, so 9000 becomes the 2000 of mostMiB.
                d.sizeBox()->setValue(9000);
                QCOMPARE(d.sizeBox()->value(), 2000);
                QTest::keyClick(&d, Qt::Key_Escape);
            }();
            return d.result();
        });
        QCOMPARE(PersistDialog::ask(offer, nullptr), std::nullopt);
        // Without this the test would pass even if the dialog had never come up, as the checks in
        // the answerer would not have run.
        QCOMPARE(asked, 1);

        PersistDialog::setAnswerer([](PersistDialog &d) {
            QTest::keyClick(&d, Qt::Key_Return); // the default: No
            return d.result();
        });
        QCOMPARE(PersistDialog::ask(offer, nullptr), std::nullopt);

        PersistDialog::setAnswerer([](PersistDialog &d) {
            // 10 lies below leastMiB and is raised to 64, which is the size ask() returns.
            d.sizeBox()->setValue(10);
            d.keepButton()->click();
            return d.result();
        });
        QCOMPARE(PersistDialog::ask(offer, nullptr), std::optional<qint64>(64));

        // A file already there: no size asked, it is used as it is.
        offer.existing = true;
        // With existing set, ask() returns this size and not the spin box's value.
        offer.existingMiB = 300;
        PersistDialog::setAnswerer([](PersistDialog &d) {
            [&] { QVERIFY(d.sizeBox()->isHidden()); }();
            d.keepButton()->click();
            return d.result();
        });
        QCOMPARE(PersistDialog::ask(offer, nullptr), std::optional<qint64>(300));
    }

    // Only an ext file system of a usable size, all of it in the file, is
    // an earlier session's changes; the rest is told as what it is.
    void judgeWhatIsThere_data()
    {
        // The first three columns go to makeKeptFile(). told is a part of the text expected for
        // the user, and empty means that there must be no text at all.
        QTest::addColumn<int>("fsMiB");
        QTest::addColumn<qint64>("fileBytes");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("holds");
        QTest::addColumn<QString>("told");
        using persistencefile::Holds;
        const qint64 mib = persistence::mib;
        QTest::newRow("empty") << 0 << qint64(0) << QByteArray() << int(Holds::Nothing) << "empty";
        QTest::newRow("text") << 0 << qint64(23) << QByteArray("the user's kept changes")
                              << int(Holds::NoExt) << "no file system";
        // Long enough to hold a superblock, but all zeros: this tests that the contents are looked
        // at and not just the length.
        QTest::newRow("zeros") << 0 << 2 * mib << QByteArray(2 << 20, '\0') << int(Holds::NoExt)
                               << "no file system";
        QTest::newRow("ext4 of 64 MiB")
            << 64 << 64 * mib << QByteArray() << int(Holds::Changes) << "";
        QTest::newRow("ext4 in a larger file")
            << 64 << 80 * mib << QByteArray() << int(Holds::Changes) << "";
        // A complete file system in a file of its own size. Only its 8 MiB count against it, below
        // the 64 MiB that are the least offered for a new file.
        QTest::newRow("ext4 of 8 MiB")
            << 8 << 8 * mib << QByteArray() << int(Holds::TooSmall) << "too small";
        // The superblock lies near the start and survives the cut. It states 64 MiB while the file
        // has 30, and that difference is what gives the file away.
        QTest::newRow("ext4 cut short")
            << 64 << 30 * mib << QByteArray() << int(Holds::CutShort) << "cut short";
    }
    void judgeWhatIsThere()
    {
        QFETCH(int, fsMiB);
        QFETCH(qint64, fileBytes);
        QFETCH(QByteArray, content);
        QFETCH(QString, told);
        // mkfs.ext4 is all this needs, as the file systems are made in plain files: neither root
        // nor a loop device is involved.
        if (QStandardPaths::findExecutable("mkfs.ext4").isEmpty())
            QSKIP("needs mkfs.ext4");
        QTemporaryDir dir;
        QVERIFY(makeKeptFile(dir.filePath("casper-rw"), fsMiB, fileBytes, content));
        // The file was made as casper-rw and is looked up in capitals: the search has to ignore
        // case as FAT does, also in a folder on a file system that does not.
        const std::optional<persistencefile::Found> found =
            persistencefile::existing(dir.path(), "CASPER-RW");
        QVERIFY(found && found->isFile);
        QCOMPARE(found->bytes, fileBytes);
        // judge() gets only the first bytes and the length, so what it decides has to follow from
        // these two.
        const persistencefile::Holds holds = persistencefile::judge(found->head, found->bytes);
        QTEST(int(holds), "holds");
        const QString text = persistencefile::holdsText(holds, found->bytes);
        // contains() is true for an empty string, so a row without a text needs the isEmpty()
        // check or a wrong message would pass.
        QVERIFY2(told.isEmpty() ? text.isEmpty() : text.contains(told), qPrintable(text));
    }

    // A file at the name the live system could not use: the dialog says
    // what is there, offers to replace it with the size box shown, and No
    // is the default.
    void unusableFileIsOfferedForReplacing()
    {
        PersistDialog::Offer offer;
        offer.leastMiB = 64;
        offer.mostMiB = 500;
        offer.suggestedMiB = 500;
        offer.file = "casper-rw";
        // The text comes from holdsText() and is not written out here, so the check below for "it
        // is empty" covers its way from the judgement into the dialog.
        offer.unusable = persistencefile::holdsText(persistencefile::Holds::Nothing, 0);
        // Made directly and never shown: the test reads how it is set up, and no answerer is
        // needed.
        PersistDialog d(offer);
        QVERIFY2(d.text().contains("casper-rw") && d.text().contains("it is empty"),
                 qPrintable(d.text()));
        QCOMPARE(d.keepButton()->text(), QStringLiteral("Replace it"));
        // isHidden() tells whether the box itself was hidden. isVisible() would be false here in
        // either case, since the dialog is not on the screen.
        QVERIFY(!d.sizeBox()->isHidden());
        QVERIFY(d.noButton()->isDefault());
        QVERIFY(!d.keepButton()->isDefault());
    }

    void initTestCase()
    {
        // A plain return and not QSKIP: a skip in initTestCase() would skip the whole class, with
        // the table tests that need none of these tools.
        if (!canUseLoopDevices() || !distroimages::missingTools().isEmpty() ||
            QStandardPaths::findExecutable("debugfs").isEmpty() ||
            QStandardPaths::findExecutable("mkfs.ext4").isEmpty())
            return; // the installs below skip
        // These names are the keys of m_iso. install_data() and notOffered_data() have to spell
        // them the same way, or value() hands an empty path to the window.
        for (const char *name : {"Debian 13 live", "Ubuntu 24.04 desktop",
                                 "Fedora 41 Workstation Live", "Arch 2021.12"}) {
            const distroimages::Distro *d = distroimages::named(QLatin1String(name));
            QVERIFY(d);
            const QString iso = m_images.filePath(QLatin1String(d->tree) + ".iso");
            QString err;
            QVERIFY2(distroimages::build(*d, iso, &err), qPrintable(err));
            m_iso.insert(QLatin1String(name), iso);
        }
    }

    void install_data()
    {
        // The rows are made before there is a stick, so its uuid is written as %1 and filled in by
        // install().
        QTest::addColumn<QString>("distro");
        QTest::addColumn<QString>("answer");  // keep, no, escape, existing
        QTest::addColumn<QString>("earlier"); // at the name before: "", "ext", "empty", "text"
        QTest::addColumn<QString>("file");    // %1: the stick's uuid
        QTest::addColumn<QString>("marker");  // on the kernel lines that start the live system
        QTest::addColumn<QString>("option");
        const QString ubuntu = QStringLiteral("Ubuntu 24.04 desktop");
        const QString casper = QStringLiteral("/casper/vmlinuz");
        QTest::newRow("Ubuntu: No") << ubuntu << "no"
                                    << ""
                                    << "casper-rw" << casper << "persistent";
        QTest::newRow("Ubuntu: Escape") << ubuntu << "escape"
                                        << ""
                                        << "casper-rw" << casper << "persistent";
        // "existing" presses the same button as "keep", but the checks after it differ: the file
        // must come through unchanged.
        QTest::newRow("Ubuntu: the earlier file kept") << ubuntu << "existing"
                                                       << "ext"
                                                       << "casper-rw" << casper << "persistent";
        QTest::newRow("Ubuntu: keep") << ubuntu << "keep"
                                      << ""
                                      << "casper-rw" << casper << "persistent";
        QTest::newRow("Ubuntu: an empty file replaced") << ubuntu << "keep"
                                                        << "empty"
                                                        << "casper-rw" << casper << "persistent";
        QTest::newRow("Ubuntu: a file of no file system, No")
            << ubuntu << "no"
            << "text"
            << "casper-rw" << casper << "persistent";
        // Here the file name has the label in it, so OSTRAKIN has to match the one install() gives
        // the stick when formatting it.
        QTest::newRow("Fedora: keep") << "Fedora 41 Workstation Live"
                                      << "keep"
                                      << ""
                                      << "LiveOS/overlay-OSTRAKIN-%1"
                                      << "root=live:"
                                      << "rd.live.overlay=UUID=%1 rd.live.overlay.overlayfs";
    }
    void install()
    {
        if (m_iso.isEmpty())
            QSKIP("needs root, loop devices, the image tools and e2fsprogs");
        QFETCH(QString, distro);
        QFETCH(QString, answer);
        QFETCH(QString, earlier);
        QFETCH(QString, file);
        QFETCH(QString, marker);
        QFETCH(QString, option);

        // The script is in sfdisk's form: a DOS table with one partition over the whole disk, of
        // type c (FAT32 with LBA) and marked bootable.
        FatLoopDisk disk(200, QStringLiteral("label: dos\n,,c,*\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        QVERIFY2(disk.format(1, QStringLiteral("vfat"), {"-n", "OSTRAKIN"}),
                 qPrintable(disk.error));
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        // blkid prints the bare uuid. With "UUID=" before it uuidOf() can read it, and the result
        // has the form used in file names and options.
        const QString uuid = medium::uuidOf(QStringLiteral("UUID=") + [&] {
            QProcess p;
            p.start("blkid", {"-o", "value", "-s", "UUID", node});
            p.waitForFinished();
            return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
        }());
        QVERIFY(!uuid.isEmpty());
        // The uuid changes with each formatting, so the expected name and option are completed
        // here. Ubuntu's rows have no %1 and stay as they are.
        file.replace(QStringLiteral("%1"), uuid);
        option.replace(QStringLiteral("%1"), uuid);
        const QString path = mounted + u'/' + file;
        // What the stick holds at the name before: made beside, copied on.
        QByteArray earlierBytes;
        if (!earlier.isEmpty()) {
            QTemporaryDir made;
            const QString local = made.filePath("kept");
            if (earlier == u"ext")
                QVERIFY(makeKeptFile(local, 64, 64 * persistence::mib));
            else
                QVERIFY(
                    makeKeptFile(local, 0, 0, earlier == u"text" ? "the user's kept changes" : ""));
            // Kept in memory before the install, so that the file on the stick can be compared
            // byte for byte afterwards.
            earlierBytes = readAll(local);
            QVERIFY(QFile::copy(local, path));
        }

        WindowHarness h;
        // The dialog is gone once runinst() returns, so what it showed is copied here for the
        // checks further down.
        PersistDialog::Offer seen;
        QString seenText;
        int asked = 0;
        PersistDialog::setAnswerer([&](PersistDialog &d) {
            ++asked;
            seenText = d.text();
            if (answer == QLatin1String("escape")) {
                QTest::keyClick(&d, Qt::Key_Escape);
            } else if (answer == QLatin1String("no")) {
                d.noButton()->click();
            } else {
                // That an earlier file was recognised is read from the hidden size box, which is
                // what the user would see.
                seen.existing = d.sizeBox()->isHidden();
                seen.mostMiB = d.sizeBox()->maximum();
                seen.suggestedMiB = d.sizeBox()->value();
                // The limits are read first, then a size other than the suggested one is set. A
                // file of 64 MiB then shows that the chosen value arrived and not the default.
                d.sizeBox()->setValue(64);
                d.keepButton()->click();
            }
            return d.result();
        });
        ostrakin w;
        waitUntilReady(w);
        Ui::ostrakinui &ui = w.ui();
        chooseStick(w, node);
        chooseIso(w, m_iso.value(distro));
        w.runinst();
        // value(0) gives a default entry for an empty list, so building the message does no harm
        // when nothing was shown.
        QVERIFY2(h.shown.isEmpty(), qPrintable(h.shown.value(0).text));
        QVERIFY(ui.frebootbutton->isEnabled());
        QCOMPARE(asked, 1);

        const QStringList lines = liveKernelLines(mounted, marker);
        // With no lines found, the loops below would have nothing to check and would pass.
        QVERIFY(!lines.isEmpty());
        const QString finish = ui.rebootmsgtext->toPlainText();
        // A file the live system could not use is told as what it is.
        if (earlier == u"empty" || earlier == u"text")
            QVERIFY2(seenText.contains(earlier == u"empty" ? "it is empty" : "no file system"),
                     qPrintable(seenText));
        // Escape and No must come to the same: no new file, an earlier one left alone, and the
        // option in none of the entries.
        if (answer == QLatin1String("no") || answer == QLatin1String("escape")) {
            if (earlier.isEmpty()) {
                QVERIFY(!QFileInfo::exists(path));
            } else {
                QCOMPARE(readAll(path), earlierBytes);
                QVERIFY2(finish.contains("does not keep its changes"), qPrintable(finish));
            }
            QVERIFY2(!w.engine().bootArgs.contains(option), qPrintable(w.engine().bootArgs));
            // The copied configurations are checked as well as bootArgs: an option left in one of
            // them would ask the live system for a file that was declined.
            for (const QString &l : lines)
                QVERIFY2(!l.contains(option), qPrintable(l));
            QVERIFY(!finish.contains("keeps the changes"));
            return;
        }
        // In every entry that starts the live system: Ostrakin's own and the
        // image's copied ones.
        QVERIFY2(w.engine().bootArgs.contains(option), qPrintable(w.engine().bootArgs));
        QVERIFY2(readAll(mounted + "/syslinux.cfg").contains(option.toLatin1()),
                 readAll(mounted + "/syslinux.cfg").constData());
        for (const QString &l : lines)
            QVERIFY2(l.contains(option), qPrintable(l));
        QVERIFY2(finish.contains("keeps the changes made in the live system"), qPrintable(finish));

        if (answer == QLatin1String("existing")) {
            QVERIFY(seen.existing);
            // Same bytes as before: neither made anew nor resized, although the answerer also set
            // 64 in the hidden box.
            QCOMPARE(readAll(path), earlierBytes);
            QVERIFY2(finish.contains("is kept as it is"), qPrintable(finish));
            return;
        }
        // The most the dialog offered: the free space less the image, and
        // the default 1 GiB cut down to it on this small stick.
        QVERIFY2(seen.mostMiB >= 64 && seen.mostMiB < 200,
                 qPrintable(QString::number(seen.mostMiB)));
        // The suggestion is the smaller of 1024 and the most. The most is below 200 here, so the
        // two must be equal.
        QCOMPARE(seen.suggestedMiB, seen.mostMiB);
        QCOMPARE(QFileInfo(path).size(), 64LL << 20);
        QVERIFY2(finish.contains("64 MiB"), qPrintable(finish));

        // Copied off the stick so that debugfs reads a plain file.
        QTemporaryDir scratch;
        const QString copy = scratch.filePath("fs.img");
        QVERIFY(QFile::copy(path, copy));
        // With -p each entry is printed with its fields between slashes, so a search for
        // "/overlayfs/" matches a whole name and not a part of one.
        const QString root = debugfs(copy, "ls -p /");
        if (distro.startsWith(QLatin1String("Ubuntu"))) {
            // casper finds its file system by this label, so the right file name alone would not
            // be enough.
            QCOMPARE(blkidLabel(copy), "casper-rw");
            QVERIFY2(root.contains("/lost+found/"), qPrintable(root));
        } else {
            // This branch is for Fedora's row. Both folders have to be at the root of the file
            // system: the overlay's upper layer and the work folder that overlayfs needs beside
            // it.
            QVERIFY2(root.contains("/overlayfs/") && root.contains("/ovlwork/"), qPrintable(root));
        }
    }

    // Arch keeps changes only on a partition, and Debian's live-boot never
    // on the partition it started from: no dialog, no file, no option.
    void notOffered_data()
    {
        QTest::addColumn<QString>("distro");
        QTest::newRow("Arch") << "Arch 2021.12";
        QTest::newRow("Debian live") << "Debian 13 live";
    }
    void notOffered()
    {
        QFETCH(QString, distro);
        if (m_iso.isEmpty())
            QSKIP("needs root, loop devices, the image tools and e2fsprogs");
        FatLoopDisk disk(200, QStringLiteral("label: dos\n,,c,*\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        WindowHarness h;
        int asked = 0;
        // No button is pressed: the answerer only counts. Should a dialog come up after all, the
        // test does not wait for a user and fails at the count below.
        PersistDialog::setAnswerer([&](PersistDialog &d) {
            ++asked;
            return int(d.result());
        });
        ostrakin w;
        waitUntilReady(w);
        chooseStick(w, node);
        chooseIso(w, m_iso.value(distro));
        w.runinst();
        QVERIFY2(h.shown.isEmpty(), qPrintable(h.shown.value(0).text));
        QCOMPARE(asked, 0);
        QVERIFY(!QFileInfo::exists(mounted + "/persistence"));
        // "persisten" is the common start of "persistence" and "persistent", so the one check
        // covers live-boot's word and casper's.
        QVERIFY2(!w.engine().bootArgs.contains("persisten"), qPrintable(w.engine().bootArgs));
    }
};

// The main() made here sets up a QApplication when Qt Widgets is in use, which the window and the
// dialogs need before they can be created.
QTEST_MAIN(PersistenceTest)
#include "test_persistence.moc"
