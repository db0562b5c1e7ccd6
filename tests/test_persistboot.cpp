// ctest: RESOURCE_LOCK qemu
// A real Debian live image (built once per machine with live-build, see
// tests/scripts/build-debian-live.sh) installed onto a FAT stick with
// "Keep changes", started in QEMU twice: the first start writes a marker
// file and powers off, the second finds it.

#include "support/fatloopdisk.h"
#include "support/qemuboot.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"
#include "window/persistdialog.h"

#include <QFileInfo>
#include <QProcess>
#include <QSpinBox>
#include <QtTest>

namespace
{

[[maybe_unused]] const bool longerWatchdog = qputenv("QTEST_FUNCTION_TIMEOUT", "1500000");

// The cached image, built when it is not there yet; empty with *error set
// when it cannot be.
QString liveImage(QString *error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(OSTRAKIN_TEST_SCRIPTS "/build-debian-live.sh"), {});
    if (!p.waitForFinished(30 * 60 * 1000) || p.exitCode() != 0) {
        *error = QStringLiteral("build-debian-live.sh failed");
        return {};
    }
    const QString iso = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    if (!QFileInfo(iso).isFile())
        *error = QStringLiteral("no image at \"%1\"").arg(iso);
    return iso;
}

} // namespace

class PersistBootTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { PersistDialog::setAnswerer({}); }

    void changeKeptAcrossRestart()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QString error;
        const QString iso = liveImage(&error);
        QVERIFY2(!iso.isEmpty(), qPrintable(error));

        FatLoopDisk disk(700, QStringLiteral("label: dos\n,,c,*\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        {
            WindowHarness h;
            int asked = 0;
            PersistDialog::setAnswerer([&](PersistDialog &d) {
                ++asked;
                d.sizeBox()->setValue(256);
                d.keepButton()->click();
                return d.result();
            });
            ostrakin w;
            waitUntilReady(w);
            Ui::ostrakinui &ui = w.ui();
            ui.typeselect->setCurrentText(QStringLiteral("USB Drive"));
            ui.driveselect->clear();
            ui.driveselect->addItem(node);
            ui.radioFloppy->setChecked(true);
            ui.diskimagetypeselect->setCurrentText(QStringLiteral("ISO"));
            ui.FloppyPath->setText(iso);
            w.runinst();
            QVERIFY2(h.shown.isEmpty(), qPrintable(h.shown.value(0).text));
            QVERIFY(ui.frebootbutton->isEnabled());
            QCOMPARE(asked, 1);
            QVERIFY2(w.bootArgs.contains(QLatin1String("boot=live persistence")),
                     qPrintable(w.bootArgs));
            QCOMPARE(QFileInfo(mounted + QStringLiteral("/persistence")).size(), 256LL << 20);
        }
        QString failure;
        QVERIFY2(disk.unmount(mounted, &failure), qPrintable(failure));
        disk.detach();

        {
            QemuBoot first(disk.imagePath(), QemuBoot::Firmware::Bios);
            QVERIFY2(first.start(&error), qPrintable(error));
            QVERIFY2(first.waitFor("OSTRAKIN-MARKER: absent", 600000), qPrintable(first.logTail()));
            QVERIFY2(first.waitFor("reboot: Power down", 300000), qPrintable(first.logTail()));
        }
        QemuBoot second(disk.imagePath(), QemuBoot::Firmware::Bios);
        QVERIFY2(second.start(&error), qPrintable(error));
        QVERIFY2(second.waitFor("OSTRAKIN-MARKER: found written", 600000),
                 qPrintable(second.logTail()));
    }
};

QTEST_MAIN(PersistBootTest)
#include "test_persistboot.moc"
