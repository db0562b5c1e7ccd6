// Finding an image's kernel, initrd and boot configuration by name, and
// turning its append line into kernel options for the target.

#include "support/windowharness.h"
#include "unpack/bootconfig.h"
#include "unpack/candidates.h"
#include "window/ostrakin.h"

#include <QFile>
#include <QPushButton>

#include <QTemporaryDir>
#include <QtTest>

using namespace unpack;

// Checks name picking and append-line rewriting as tables of rows, then the options a window shows
// once a configuration is chosen, and last a path with no file. Qt Test finds picking_data and
// kernelArgs_data by their names and runs the slot each belongs to once per row, so a row has to
// stream its values in the order and types of the declared columns. One slot makes a window; the
// others call the unpack functions directly and share no state.
class BootDetectionTest : public QObject
{
    Q_OBJECT
private slots:
    void picking_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("picked");

        // The candidate's rank decides before the listing does: boot/bzImage is listed first, yet
        // casper/vmlinuz is picked because vmlinuz ranks higher.
        QTest::newRow("kernel: first candidate wins over listing order")
            << "kernel" << QStringList{"boot/bzImage", "casper/vmlinuz"} << "casper/vmlinuz";
        QTest::newRow("kernel: first path of the winning name")
            << "kernel" << QStringList{"a/vmlinuz", "b/vmlinuz"} << "a/vmlinuz";
        // "linux" is also found inside "isolinux/isolinux.bin", and that path is listed first, so
        // it is picked ahead of boot/linux.
        QTest::newRow("kernel: linux matches the whole path")
            << "kernel" << QStringList{"isolinux/isolinux.bin", "boot/linux"}
            << "isolinux/isolinux.bin";
        QTest::newRow("kernel: case counts")
            << "kernel" << QStringList{"VMLINUZ", "boot/bzImage"} << "boot/bzImage";
        QTest::newRow("kernel: none") << "kernel" << QStringList{"README", "VMLINUZ"} << "";
        QTest::newRow("kernel: folder part matches")
            << "kernel" << QStringList{"kernel/image", "boot/linux"} << "kernel/image";
        QTest::newRow("initrd: initrd.img only after the gz names")
            << "initrd" << QStringList{"boot/initrd.img", "casper/initrd.gz"} << "casper/initrd.gz";
        QTest::newRow("initrd: initrd.img when nothing better")
            << "initrd" << QStringList{"boot/initrd.img", "boot/initrd"} << "boot/initrd.img";
        QTest::newRow("initrd: initrd.img.gz before initrd.gz")
            << "initrd" << QStringList{"x/initrd.gz", "y/initrd.img.gz"} << "y/initrd.img.gz";
        // Listed second but picked, so here too rank beats listing order.
        QTest::newRow("config: syslinux before isolinux")
            << "config" << QStringList{"isolinux/isolinux.cfg", "syslinux/syslinux.cfg"}
            << "syslinux/syslinux.cfg";
        QTest::newRow("config: isolinux")
            << "config" << QStringList{"isolinux/isolinux.cfg"} << "isolinux/isolinux.cfg";
        QTest::newRow("config: none") << "config" << QStringList{"boot/grub/grub.cfg"} << "";
    }
    void picking()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, files);
        QFETCH(QString, picked);
        // Any table name other than "kernel" or "initrd" falls through to the boot configuration
        // table, so a misspelt name in a row is not reported as such.
        const CandidateTable &t = table == u"kernel"   ? kernelCandidates()
                                  : table == u"initrd" ? initrdCandidates()
                                                       : bootConfigCandidates();
        // QString compares null and empty as equal, so the rows expecting "" accept either as
        // "nothing found".
        QCOMPARE(pickCandidate(t, files), picked);
    }

    void kernelArgs_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("volumeId");
        QTest::addColumn<QString>("options");

        // Three changes in one line: initrd= is dropped, CDLABEL=Fedora-9-i686-Live gives way to
        // the volume id UUID=1234-ABCD, and iso9660 becomes auto. The other options keep their
        // order.
        QTest::newRow("live CD line")
            << "label linux\n  append initrd=initrd0.img root=CDLABEL=Fedora-9-i686-Live "
               "rootfstype=iso9660 ro quiet liveimg\n"
            << "UUID=1234-ABCD"
            << "root=UUID=1234-ABCD rootfstype=auto ro quiet liveimg";
        QTest::newRow("upper-case keyword, initrd in the middle")
            << "DEFAULT live\nAPPEND  file=/cdrom/preseed/ubuntu.seed boot=casper "
               "initrd=/casper/initrd.gz quiet splash --\n"
            << ""
            << "file=/cdrom/preseed/ubuntu.seed boot=casper quiet splash --";
        // The keyword is a line's first word; an option that holds it stays.
        QTest::newRow("append inside a longer word") << "  append quiet appendix=1\n"
                                                     << ""
                                                     << "quiet appendix=1";
        // DEFAULT names b, so the result is "two" although label a's APPEND comes first.
        QTest::newRow("the DEFAULT label's line, not the first")
            << "DEFAULT b\nLABEL a\n KERNEL /a\n APPEND one\nLABEL b\n KERNEL /b\n APPEND two\n"
            << ""
            << "two";
        QTest::newRow("first append line only") << "append one\nappend two\n"
                                                << ""
                                                << "one";
        // With an empty volume id the CDLABEL=X value still goes, which leaves a bare "root=" in
        // front of "ro".
        QTest::newRow("no volume yet") << "append root=CDLABEL=X ro\n"
                                       << ""
                                       << "root= ro";
        // The id is LABEL=a\1b once C++ has read the literal. In a QRegularExpression replacement
        // text \1 would stand for a captured group, so the id has to come through literally.
        QTest::newRow("label with a backslash") << "append root=CDLABEL=X\n"
                                                << "LABEL=a\\1b"
                                                << "root=LABEL=a\\1b";
        QTest::newRow("no append line") << "default vesamenu.c32\nlabel x\n  kernel /vmlinuz\n"
                                        << ""
                                        << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // The carriage return before the newline must not end up in the last option.
        QTest::newRow("CRLF lines") << "label x\r\n  APPEND console=ttyS0\r\nmore\r\n"
                                    << ""
                                    << "console=ttyS0";
    }
    void kernelArgs()
    {
        QFETCH(QString, config);
        QFETCH(QString, volumeId);
        QFETCH(QString, options);
        QCOMPARE(kernelArgsFromConfig(config, volumeId), options);
    }

    // The boot configuration chosen in the window fills the options field,
    // fitted to the target chosen so far.
    void chosenConfigFillsOptions()
    {
        QTemporaryDir dir;
        const QString cfg = dir.filePath("isolinux.cfg");
        QFile f(cfg);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("DEFAULT live\nLABEL live\n  KERNEL /casper/vmlinuz\n"
                "  APPEND  boot=casper initrd=/casper/initrd.gz root=CDLABEL=LIVE quiet --\n");
        // Closing flushes QFile's buffer, so the whole text is on disk before the window reads it.
        f.close();

        WindowHarness h;
        ostrakin w;
        waitUntilReady(w);
        // Set before the click, because the options are fitted when the file is chosen:
        // root=CDLABEL=LIVE then becomes root=LABEL=STICK.
        w.engine().targetVolumeId = QStringLiteral("LABEL=STICK");
        // Text already in the field has to be replaced, not added to.
        w.ui().OptionEnter->setText(QStringLiteral("earlier text"));
        // The harness hands this path to the next file dialog; left empty, it would count as
        // cancelled.
        h.nextFile = cfg;
        QTest::mouseClick(w.ui().CfgFileSelector, Qt::LeftButton);
        QCOMPARE(w.ui().OptionEnter->text(),
                 QStringLiteral("boot=casper root=LABEL=STICK quiet --"));
        QVERIFY(w.ui().radioManual->isChecked());
    }

    void missingFileGivesEmptyOptions()
    {
        // The folder is new and empty, so none.cfg cannot exist in it.
        QTemporaryDir dir;
        QCOMPARE(kernelArgsFromConfigFile(dir.filePath("none.cfg"), "UUID=1"), QString());
    }
};

// The window is made of widgets and needs a GUI application object, which QTEST_GUILESS_MAIN would
// not create.
QTEST_MAIN(BootDetectionTest)
#include "test_bootdetection.moc"
