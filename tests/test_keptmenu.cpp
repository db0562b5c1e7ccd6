// How a kept image starts: its family told from its files and options, the
// options that let its live system find it in a file, the safe name it is
// stored under, the stored list and the GRUB menu built from it.

#include "install/loopbackmenu.h"
#include "support/testfiles.h"
#include "unpack/grubcfg.h"
#include "unpack/imagefamily.h"

#include <QtTest>

using imagefamily::Family;
Q_DECLARE_METATYPE(imagefamily::Family)

namespace
{

QString fixtureOptions(const QString &name)
{
    const QString path = QFINDTESTDATA(QStringLiteral("data/") + name);
    return grubcfg::commandLine(
        grubcfg::firstBootEntry(QString::fromUtf8(testfiles::read(path))).options);
}

} // namespace

class KeptMenuTest : public QObject
{
    Q_OBJECT
private slots:
    void familyOfImage_data()
    {
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("diskInfo");
        QTest::addColumn<Family>("family");
        const QStringList debianLive{"isolinux/isolinux.cfg", "live/vmlinuz", "live/initrd.img",
                                     "live/filesystem.squashfs"};
        QTest::newRow("live-build image") << debianLive << "boot=live components quiet"
                                          << "" << Family::LiveBoot;
        QTest::newRow("live-boot by its squashfs alone") << debianLive << ""
                                                         << "" << Family::LiveBoot;
        QTest::newRow("Ubuntu desktop")
            << QStringList{"casper/vmlinuz", "casper/initrd", "casper/filesystem.squashfs"}
            << fixtureOptions("grubcfg_ubuntu2204_desktop_casper.cfg") << "Ubuntu 22.04"
            << Family::Casper;
        QTest::newRow("Fedora workstation live")
            << QStringList{"images/pxeboot/vmlinuz", "LiveOS/squashfs.img"}
            << fixtureOptions("grubcfg_fedora37_workstation_live.cfg") << "" << Family::Dracut;
        QTest::newRow("dracut by LiveOS alone")
            << QStringList{"LiveOS/squashfs.img", "isolinux/vmlinuz"} << ""
            << "" << Family::Dracut;
        QTest::newRow("archiso") << QStringList{"arch/boot/x86_64/vmlinuz-linux",
                                                "arch/x86_64/airootfs.sfs"}
                                 << fixtureOptions("grubcfg_arch_microcode_initrds.cfg") << ""
                                 << Family::Archiso;
        // d-i's netinst: an installer, which looks for a CD.
        QTest::newRow("Debian netinst")
            << QStringList{"install.amd/vmlinuz", "install.amd/initrd.gz", ".disk/info"}
            << "vga=788 --- quiet"
            << "Debian GNU/Linux 12.5.0 \"Bookworm\" - Official amd64 NETINST"
            << Family::DebianInstaller;
        QTest::newRow("installer told by its disk info")
            << QStringList{"linux", "initrd.gz"} << ""
            << "Official Install medium" << Family::DebianInstaller;
        // A live image that also carries the installer stays live.
        QTest::newRow("live image with installer")
            << (debianLive + QStringList{"install/vmlinuz"}) << "boot=live components"
            << "Live Install" << Family::LiveBoot;
        QTest::newRow("FreeBSD") << QStringList{"boot/kernel/kernel", "boot/loader.efi",
                                                "boot/loader.conf"}
                                 << ""
                                 << "" << Family::FreeBSD;
        QTest::newRow("nothing known") << QStringList{"vmlinuz", "initrd.img"} << "root=/dev/sda1"
                                       << "" << Family::Unknown;
    }
    void familyOfImage()
    {
        QFETCH(QStringList, members);
        QFETCH(QString, options);
        QFETCH(QString, diskInfo);
        QFETCH(Family, family);
        QCOMPARE(imagefamily::familyOf(members, options, diskInfo), family);
        // Whatever is refused says the way that works.
        if (!imagefamily::startsFromFile(family)) {
            const QString why = imagefamily::refusal(family);
            QVERIFY2(why.contains(QLatin1String("write it whole"), Qt::CaseInsensitive) ||
                         why.contains(QLatin1String("unpack it"), Qt::CaseInsensitive),
                     qPrintable(why));
        } else {
            QVERIFY(imagefamily::refusal(family).isEmpty());
        }
    }

    void optionsFindTheFile_data()
    {
        QTest::addColumn<Family>("family");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("expected");
        const QString iso = QStringLiteral("/ostrakin/images/a.iso");
        QTest::newRow("live-boot") << Family::LiveBoot << "boot=live components quiet"
                                   << "boot=live components quiet findiso=" + iso;
        QTest::newRow("casper") << Family::Casper << "boot=casper file=/cdrom/x.seed ---"
                                << "boot=casper file=/cdrom/x.seed --- iso-scan/filename=" + iso;
        QTest::newRow("dracut keeps the image's own root")
            << Family::Dracut << "root=live:CDLABEL=Fedora-WS-37 rd.live.image quiet"
            << "root=live:CDLABEL=Fedora-WS-37 rd.live.image quiet iso-scan/filename=" + iso;
        QTest::newRow("dracut without root names the label")
            << Family::Dracut << "quiet"
            << "quiet iso-scan/filename=" + iso + " root=live:CDLABEL=LBL rd.live.image";
        QTest::newRow("archiso")
            << Family::Archiso << "archisobasedir=arch archisolabel=ARCH_2024"
            << "archisobasedir=arch archisolabel=ARCH_2024 img_dev=/dev/disk/by-uuid/ABCD-1234 "
               "img_loop=" +
                   iso;
        // The image's own word for a place elsewhere would win otherwise.
        QTest::newRow("an earlier place is dropped")
            << Family::LiveBoot << "boot=live findiso=/other.iso"
            << "boot=live findiso=" + iso;
    }
    void optionsFindTheFile()
    {
        QFETCH(Family, family);
        QFETCH(QString, image);
        QFETCH(QString, expected);
        QCOMPARE(imagefamily::optionsFor(family, image, QStringLiteral("/ostrakin/images/a.iso"),
                                         QStringLiteral("LBL"), QStringLiteral("ABCD-1234")),
                 expected);
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "debian-live-12.5.0-amd64-xfce.iso" << QStringList{}
                               << "debian-live-12.5.0-amd64-xfce.iso";
        QTest::newRow("blanks and quotes")
            << "My 'live' image (new).ISO" << QStringList{} << "My_live_image_new_.iso";
        QTest::newRow("GRUB and shell words")
            << "a;b$c{d}`e`.iso" << QStringList{} << "a_b_c_d_e_.iso";
        QTest::newRow("non-ASCII") << "Ä-live.iso" << QStringList{} << "live.iso";
        QTest::newRow("a path") << "../../etc/passwd" << QStringList{} << "passwd.iso";
        QTest::newRow("leading dot") << ".hidden.iso" << QStringList{} << "hidden.iso";
        QTest::newRow("nothing left") << "ääää.iso" << QStringList{} << "image.iso";
        QTest::newRow("taken in another case")
            << "live.iso" << QStringList{"LIVE.ISO", "live-2.iso"} << "live-3.iso";
        QTest::newRow("long") << QString(200, u'x') + ".iso" << QStringList{}
                              << QString(56, u'x') + ".iso";
    }
    void safeNames()
    {
        QFETCH(QString, original);
        QFETCH(QStringList, taken);
        QFETCH(QString, name);
        const QString made = loopbackmenu::safeFileName(original, taken);
        QCOMPARE(made, name);
        QVERIFY(loopbackmenu::isSafeFileName(made));
    }

    void listRoundTripAndHostileLines()
    {
        loopbackmenu::KeptImage a;
        a.file = QStringLiteral("a.iso");
        a.family = Family::Dracut;
        a.title = QStringLiteral("Tab\there\nnewline");
        a.kernel = QStringLiteral("/images/pxeboot/vmlinuz");
        a.initrds = {QStringLiteral("/images/pxeboot/initrd.img"), QStringLiteral("/x|y")};
        a.options = QStringLiteral("root=live:CDLABEL=X rd.live.image");
        a.bytes = 123456789012;
        a.signature = QStringLiteral("other");
        QByteArray text = loopbackmenu::listText({a});
        QCOMPARE(text.count('\n'), 1);
        // Lines that do not parse, or name a file outside the folder, go.
        text += "../evil.iso\tdracut\tt\t/k\t\t\t1\tother\n";
        text += "short\tline\n";
        const QList<loopbackmenu::KeptImage> back = loopbackmenu::parseList(text);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.at(0).file, a.file);
        QCOMPARE(back.at(0).family, Family::Dracut);
        QCOMPARE(back.at(0).title, QStringLiteral("Tab here newline"));
        QCOMPARE(back.at(0).initrds, QStringList({QStringLiteral("/images/pxeboot/initrd.img"),
                                                  QStringLiteral("/x_y")}));
        QCOMPARE(back.at(0).bytes, a.bytes);
        QCOMPARE(back.at(0).options, a.options);
    }

    void menuQuotesWhatTheImageSays()
    {
        loopbackmenu::KeptImage a;
        a.file = QStringLiteral("a.iso");
        a.family = Family::LiveBoot;
        a.title = QStringLiteral("Live' ; reboot ; echo '$x");
        a.kernel = QStringLiteral("/live/vmlinuz");
        a.initrds = {QStringLiteral("/live/initrd.img")};
        a.options = QStringLiteral("boot=live quiet;reboot findiso=/ostrakin/images/a.iso");
        loopbackmenu::KeptImage b = a;
        b.file = QStringLiteral("b.iso");
        b.title = QStringLiteral("Second");
        grub2::Entry unpacked;
        unpacked.uuid = QStringLiteral("ABCD-1234");
        unpacked.kernelPath = QStringLiteral("/ozkkern");
        unpacked.initrdPath = QStringLiteral("/ozkinit");
        unpacked.bootArgs = QStringLiteral("boot=casper");
        const QString menu = QString::fromUtf8(
            loopbackmenu::menuText({a, b}, QStringLiteral("ABCD-1234"), unpacked));
        QVERIFY(menu.startsWith(QLatin1String(loopbackmenu::menuMarker)));
        QVERIFY(menu.contains(QLatin1String("search --no-floppy --fs-uuid --set=root ABCD-1234")));
        QVERIFY2(menu.contains(QLatin1String("menuentry 'Live'\\'' ; reboot ; echo '\\''$x' {")),
                 qPrintable(menu));
        QVERIFY(menu.contains(QLatin1String("\tloopback loop '/ostrakin/images/a.iso'\n")));
        QVERIFY(menu.contains(QLatin1String("\tinitrd '(loop)/live/initrd.img'\n")));
        // No option becomes a command.
        QVERIFY2(!menu.contains(QLatin1String("quiet;reboot ")), qPrintable(menu));
        // The unpacked image first, then the kept ones in the list's order.
        const qsizetype ours = menu.indexOf(QLatin1String("/ozkkern"));
        const qsizetype first = menu.indexOf(QLatin1String("a.iso"));
        const qsizetype second = menu.indexOf(QLatin1String("b.iso"));
        QVERIFY(ours > 0 && ours < first && first < second);
        QCOMPARE(menu.count(QLatin1String("menuentry ")), 3);
    }
};

QTEST_MAIN(KeptMenuTest)
#include "test_keptmenu.moc"
