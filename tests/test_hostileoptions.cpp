// ctest: RESOURCE_LOCK loop
// Kernel options are one line of the boot menu, wherever they come from. An
// image whose boot configuration smuggles a line break into them (which
// would add lines to syslinux.cfg, or a "title" entry to menu.lst), or a
// control character typed into the options field, stops the install before
// anything is written to the stick. The same holds for what a stick cannot
// start at all: the catalogue's NetBSD.

#include "install/bootoptions.h"
#include "install/mbr.h"
#include "support/bootiso.h"
#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/windowharness.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace
{

const QString diDir =
    QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64/");

QByteArray readAll(const QString &path, qint64 max = -1)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return max < 0 ? f.readAll() : f.read(max);
}

} // namespace

class HostileOptionsTest : public QObject
{
    Q_OBJECT
    installtest::SettingsSandbox store_;
    QTemporaryDir work_;

private slots:
    void badOption_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("named");
        QTest::newRow("plain") << "quiet splash root=UUID=1234"
                               << "";
        QTest::newRow("tabs are blanks") << "quiet\tsplash"
                                         << "";
        QTest::newRow("quoted blank") << "x=\"a b\""
                                      << "";
        QTest::newRow("UTF-8 text") << "lang=français"
                                    << "";
        QTest::newRow("line feed") << "quiet\ntitle Evil"
                                   << "quiet\\ntitle";
        QTest::newRow("carriage return") << "a quiet\rlabel"
                                         << "quiet\\rlabel";
        QTest::newRow("escape") << "a=\x1b[2J"
                                << "a=\\x1b[2J";
        QTest::newRow("NEL (C1)") << QStringLiteral("x\u0085y") << "x\\x85y";
        QTest::newRow("line separator") << QStringLiteral("x\u2028y") << "x\\x2028y";
        QTest::newRow("DEL") << "ok \x7f"
                             << "\\x7f";
    }
    void badOption()
    {
        QFETCH(QString, options);
        QFETCH(QString, named);
        QCOMPARE(bootoptions::firstBadOption(options), named);
        const Outcome o = bootoptions::checkOneLine(QStringLiteral("kernel options"), options,
                                                    QStringLiteral("Checking"));
        QCOMPARE(o.ok(), named.isEmpty());
        if (!o.ok())
            QVERIFY2(o.reason.contains(u'"' + named + u'"'), qPrintable(o.reason));
    }

    void initTestCase()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QVERIFY2(QFileInfo::exists(diDir + QStringLiteral("linux")),
                 "debian-installer-12-netboot-amd64 is not installed");
    }

    void refusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("source"); // isolinux, grub, typed, netbsd
        QTest::addColumn<QString>("told");
        // Its lines are read one at a time (a lone CR ends one too), so a
        // control character is what an isolinux.cfg can smuggle in (blanks such
        // as a vertical tab are read as spaces).
        QTest::newRow("isolinux.cfg with a control character in its append line")
            << "isolinux"
            << "\"quiet\\x01label\"";
        QTest::newRow("grub.cfg with a line feed inside a quoted option") << "grub"
                                                                          << "\"quiet\\ntitle\"";
        QTest::newRow("an escape typed into the options field") << "typed"
                                                                << "\"a=\\x1b[2J\"";
        QTest::newRow("NetBSD from the catalogue") << "netbsd"
                                                   << "cannot start the NetBSD kernel";
    }
    void refusedBeforeAnythingIsWritten()
    {
        QFETCH(QString, source);
        QFETCH(QString, told);
        const QString iso = work_.filePath(source + QStringLiteral(".iso"));
        BootIsoContent content{diDir + QStringLiteral("linux"), diDir + QStringLiteral("initrd.gz"),
                               QStringLiteral("console=ttyS0 quiet\x01label evil")};
        if (source == QLatin1String("grub"))
            content.grubCfg = "menuentry \"Live\" {\n"
                              "\tlinux /boot/vmlinuz console=ttyS0 'quiet\ntitle Evil'\n"
                              "\tinitrd /boot/initrd.gz\n}\n";
        if (source == QLatin1String("isolinux") || source == QLatin1String("grub")) {
            const QString built = buildBootIso(content, iso);
            QVERIFY2(built.isEmpty(), qPrintable(built));
        }

        // Room for the whole image: the options, not the space, stop the install.
        FatLoopDisk disk(160, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString folder = disk.mount(node);
        QVERIFY2(!folder.isEmpty(), qPrintable(disk.error));
        const auto before = installtest::snapshotTree(folder);
        {
            WindowHarness h;
            ostrakin w;
            waitUntilReady(w);
            Ui::ostrakinui &ui = w.ui();
            selectText(ui.typeselect, QStringLiteral("USB Drive"));
            ui.driveselect->clear();
            ui.driveselect->addItem(node);
            if (source == QLatin1String("typed")) {
                ui.radioManual->setChecked(true);
                ui.KernelPath->setText(diDir + QStringLiteral("linux"));
                ui.InitrdPath->setText(diDir + QStringLiteral("initrd.gz"));
                ui.OptionEnter->setText(QStringLiteral("console=ttyS0 a=\x1b[2J"));
            } else if (source == QLatin1String("netbsd")) {
                selectText(ui.distroselect, QStringLiteral("NetBSD"));
                QVERIFY(ui.radioDistro->isChecked());
            } else {
                ui.radioFloppy->setChecked(true);
                selectText(ui.diskimagetypeselect, formText("ISO"));
                ui.FloppyPath->setText(iso);
            }
            w.runinst();
            QCOMPARE(h.titles(), QStringList{QStringLiteral("Installation failed")});
            QVERIFY2(h.shown.first().text.contains(told), qPrintable(h.shown.first().text));
            QVERIFY(!ui.frebootbutton->isEnabled());
        }
        // The stick is as it was: no syslinux.cfg, no image tree, no boot code.
        QCOMPARE(installtest::snapshotTree(folder), before);
        QString failure;
        QVERIFY2(disk.unmount(folder, &failure), qPrintable(failure));
        QVERIFY(readAll(disk.device, 440) != mbr::bootCode());
    }
};

QTEST_MAIN(HostileOptionsTest)
#include "test_hostileoptions.moc"
