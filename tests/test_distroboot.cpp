// ctest: RESOURCE_GROUPS boots:1
// Images shaped like today's distribution images (tests/support/
// distroimages), installed onto a FAT stick through the window and booted
// in QEMU under the BIOS (Ostrakin's syslinux entry) and under UEFI (the
// image's own loader and configuration, as copied and rewritten): the
// command line Linux prints must name the stick, or, for images that find
// their medium by a file, carry the image's options untouched.

#include "support/distroimages.h"
#include "support/fatloopdisk.h"
#include "support/qemuboot.h"
#include "support/windowharness.h"
#include "unpack/medium.h"
#include "window/ostrakin.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The boots of all images run in one test function, which takes longer than
// Qt Test's five-minute watchdog allows; ctest's time limit still holds.
[[maybe_unused]] const bool longerWatchdog = qputenv("QTEST_FUNCTION_TIMEOUT", "900000");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The "Command line:" line Linux printed, terminal escapes taken out; empty
// when the kernel did not get that far in time.
QString commandLine(QemuBoot &qemu, int timeoutMs)
{
    // The later "Kernel command line:" proves the first line complete.
    if (!qemu.waitFor("Kernel command line:", timeoutMs))
        return {};
    static const QRegularExpression escapes(QStringLiteral("\x1b\\[[0-9;?]*[A-Za-z]"));
    const QString log = QString::fromLatin1(qemu.serialLog()).remove(escapes);
    static const QRegularExpression line(
        QStringLiteral("(?:^|\\n)[^\\n]*?Command line: ([^\\r\\n]*)"));
    const QRegularExpressionMatch m = line.match(log);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

class DistroBootTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_images;
    QMap<QString, QString> m_iso;

private slots:
    void initTestCase()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        if (const QString missing = distroimages::missingTools(); !missing.isEmpty())
            QSKIP(qPrintable("missing: " + missing));
        if (QemuBoot::ovmfCode().isEmpty())
            QSKIP("OVMF is missing");
        for (const distroimages::Distro &d : distroimages::all()) {
            const QString iso = m_images.filePath(QLatin1String(d.tree) + ".iso");
            QString err;
            QVERIFY2(distroimages::build(d, iso, &err), qPrintable(err));
            m_iso.insert(QLatin1String(d.name), iso);
        }
    }

    void stickStarts_data()
    {
        QTest::addColumn<QString>("distro");
        // On the kernel's command line under both firmwares; %1 is the
        // stick's UUID.
        QTest::addColumn<QString>("expected");
        // Copies on the stick that must name the stick after the install.
        QTest::addColumn<QStringList>("rewritten");
        // Also proven: the initrds Linux unpacks are whole.
        QTest::addColumn<bool>("runsInit");

        // GRUB's default there is the second entry, which checks the medium.
        QTest::newRow("Fedora 41: grub2 only, long label, root=live:CDLABEL")
            << "Fedora 41 Workstation Live"
            << "root=live:UUID=%1 rd.live.image"
            << QStringList{"EFI/BOOT/grub.cfg", "boot/grub2/grub.cfg"} << false;
        // Three initrds joined into ozkinit for the BIOS; systemd-boot loads
        // them one by one.
        QTest::newRow("Arch 2021: INCLUDEd entry, archisolabel, systemd-boot")
            << "Arch 2021.12"
            << "archisobasedir=arch archisodevice=/dev/disk/by-uuid/%1"
            << QStringList{"syslinux/archiso_sys-linux.cfg",
                           "loader/entries/01-archiso-x86_64-linux.conf"}
            << true;
        QTest::newRow("Ubuntu 24.04: casper finds its medium by a file")
            << "Ubuntu 24.04 desktop"
            << "--- quiet splash loglevel=7 console=ttyS0" << QStringList() << false;
        QTest::newRow("openSUSE Tumbleweed: boot/x86_64/loader, root=live:CDLABEL")
            << "openSUSE Tumbleweed"
            << "root=live:UUID=%1 rd.live.image"
            << QStringList{"boot/x86_64/loader/isolinux.cfg", "boot/grub2/grub.cfg"} << false;
        QTest::newRow("Debian 13 live: boot=live finds its medium by a file")
            << "Debian 13 live"
            << "boot=live components quiet splash" << QStringList() << false;
    }
    void stickStarts()
    {
        QFETCH(QString, distro);
        QFETCH(QString, expected);
        QFETCH(QStringList, rewritten);
        QFETCH(bool, runsInit);
        const distroimages::Distro *d = distroimages::named(distro);
        QVERIFY(d);

        FatLoopDisk disk(160, QStringLiteral("label: dos\n,,c,*\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        QString uuid;
        {
            WindowHarness h;
            ostrakin w;
            waitUntilReady(w);
            Ui::ostrakinui &ui = w.ui();
            chooseStick(w, node);
            chooseIso(w, m_iso.value(distro));
            w.runinst();
            QVERIFY2(h.shown.isEmpty(), qPrintable(h.shown.value(0).text));
            QVERIFY(ui.frebootbutton->isEnabled());

            uuid = medium::uuidOf(w.engine().targetVolumeId);
            QVERIFY2(!uuid.isEmpty(), qPrintable(w.engine().targetVolumeId));
            expected.replace(QStringLiteral("%1"), uuid);
            QVERIFY2(w.engine().bootArgs.contains(expected), qPrintable(w.engine().bootArgs));
            const QByteArray label = d->label;
            for (const QString &member : rewritten) {
                const QByteArray text = readAll(mounted + u'/' + member);
                QVERIFY2(text.contains(uuid.toLatin1()), qPrintable(member + ": " + text));
                // No label form is left (the label may still name a menu entry).
                QVERIFY2(!text.toLower().contains("label=" + label.toLower()) &&
                             !text.contains("-l '" + label + "'"),
                         qPrintable(member + ": " + text));
            }
            if (runsInit) {
                const QByteArray joined = readAll(mounted + "/ozkinit");
                QVERIFY(joined.startsWith("070701")); // the microcode's cpio first
                QVERIFY(joined.size() >
                        QFileInfo(mounted + "/arch/boot/x86_64/initramfs-linux.img").size());
            }
        }
        QString failure;
        QVERIFY2(disk.unmount(mounted, &failure), qPrintable(failure));
        disk.detach();

        // Both firmwares boot at once, each from its own copy of the stick:
        // QEMU locks a disk image it writes to.
        const QString uefiCopy = disk.imagePath() + QStringLiteral(".uefi");
        QVERIFY(QFile::copy(disk.imagePath(), uefiCopy));
        QemuBoot bios(disk.imagePath(), QemuBoot::Firmware::Bios);
        QemuBoot uefi(uefiCopy, QemuBoot::Firmware::Uefi);
        QString err;
        QVERIFY2(bios.start(&err), qPrintable(err));
        QVERIFY2(uefi.start(&err), qPrintable(err));
        for (QemuBoot *qemu : {&bios, &uefi}) {
            const char *which = qemu == &bios ? "BIOS" : "UEFI";
            const QString line = commandLine(*qemu, 300000);
            QVERIFY2(!line.isEmpty(),
                     qPrintable(QStringLiteral("%1: %2").arg(which, qemu->logTail())));
            QVERIFY2(line.contains(expected),
                     qPrintable(QStringLiteral("%1: %2\nexpected: %3").arg(which, line, expected)));
            QVERIFY2(!line.contains(QLatin1String(d->label)), qPrintable(line));
        }
        if (runsInit)
            QVERIFY2(bios.waitFor("Run /init as init process", 120000), qPrintable(bios.logTail()));
    }
};

QTEST_MAIN(DistroBootTest)
#include "test_distroboot.moc"
