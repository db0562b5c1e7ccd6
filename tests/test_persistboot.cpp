// ctest: RESOURCE_GROUPS boots:1
// ctest: FIXTURES_REQUIRED liveimages
// A live image started by dracut's live module, as Fedora's are (built once
// per machine from Debian's kernel, dracut and dracut-live, see
// tests/scripts/build-dracut-live.sh), installed onto a FAT stick with "Keep
// changes" and started in QEMU: the first start writes a marker file and
// powers off; the file on the stick then holds it, and a second start finds
// it. On a stick without a label the file is named as dracut names it; one
// start shows dracut found it (the next start finds it the same way).

#include "support/fatloopdisk.h"
#include "support/qemuboot.h"
#include "support/windowharness.h"
#include "unpack/medium.h"
#include "window/ostrakin.h"
#include "window/persistdialog.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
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
    p.start(QStringLiteral(OSTRAKIN_TEST_SCRIPTS "/build-dracut-live.sh"), {});
    if (!p.waitForFinished(30 * 60 * 1000) || p.exitCode() != 0) {
        *error = QStringLiteral("build-dracut-live.sh failed");
        return {};
    }
    const QString iso = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    if (!QFileInfo(iso).isFile())
        *error = QStringLiteral("no image at \"%1\"").arg(iso);
    return iso;
}

// Installs iso onto the mounted node from the window, with "Keep changes"
// and a file of 256 MiB; the stick's uuid in *uuid. Test failures are
// reported as they occur.
void installKeepingChanges(const QString &node, const QString &iso, const QString &mounted,
                           const QString &label, QString *uuid)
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
    chooseStick(w, node);
    chooseIso(w, iso);
    w.runinst();
    QVERIFY2(h.shown.isEmpty(), qPrintable(h.shown.value(0).text));
    QVERIFY(ui.frebootbutton->isEnabled());
    QCOMPARE(asked, 1);
    *uuid = medium::uuidOf(w.engine().targetVolumeId);
    QVERIFY2(w.engine().bootArgs.contains(QStringLiteral("rd.live.overlay=UUID=%1").arg(*uuid)),
             qPrintable(w.engine().bootArgs));
    // dracut's own name: overlay-<label>-<uuid>, the label as blkid prints it.
    QCOMPARE(QFileInfo(QStringLiteral("%1/LiveOS/overlay-%2-%3").arg(mounted, label, *uuid)).size(),
             256LL << 20);
    QVERIFY2(!ui.rebootmsgtext->toPlainText().contains(QLatin1String("None")),
             qPrintable(ui.rebootmsgtext->toPlainText()));
}

} // namespace

class PersistBootTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { PersistDialog::setAnswerer({}); }

    // On a stick with a label, and on one whose FAT has none (as mkfs.vfat
    // leaves it: the file is then overlay--<uuid>). The first start's change
    // lands in the file; with a label a second start finds it too.
    void changeKeptAcrossRestart_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("startAgain");
        QTest::newRow("labelled stick, started twice") << QStringLiteral("OSTRAKIN") << true;
        QTest::newRow("stick without a label") << QString() << false;
    }
    void changeKeptAcrossRestart()
    {
        QFETCH(QString, label);
        QFETCH(bool, startAgain);
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QString error;
        const QString iso = liveImage(&error);
        QVERIFY2(!iso.isEmpty(), qPrintable(error));

        FatLoopDisk disk(700, QStringLiteral("label: dos\n,,c,*\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        // dracut names the file after the stick's label, as blkid prints it.
        QVERIFY2(
            disk.format(1, QStringLiteral("vfat"),
                        label.isEmpty() ? QStringList() : QStringList{QStringLiteral("-n"), label}),
            qPrintable(disk.error));
        QString noLabel; // blkid ends with 2 when it prints nothing
        QCOMPARE(FatLoopDisk::run(QStringLiteral("blkid"),
                                  {"-c", "/dev/null", "-o", "value", "-s", "LABEL", node}, &noLabel)
                     .trimmed(),
                 label);
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        QString uuid;
        installKeepingChanges(node, iso, mounted, label, &uuid);
        QString failure;
        QVERIFY2(disk.unmount(mounted, &failure), qPrintable(failure));
        if (QTest::currentTestFailed())
            return;
        disk.detach();

        QString log;
        {
            QemuBoot first(disk.imagePath(), QemuBoot::Firmware::Bios);
            QVERIFY2(first.start(&error), qPrintable(error));
            QVERIFY2(first.waitFor("OSTRAKIN-MARKER: absent", 600000), qPrintable(first.logTail()));
            QVERIFY2(first.waitFor("reboot: Power down", 300000), qPrintable(first.logTail()));
            log = first.logTail(1 << 24);
        }
        QVERIFY2(!log.contains(QLatin1String("Unable to find a persistent overlay")),
                 qPrintable(log));
        // The file, copied off the stick, holds what the live system wrote:
        // dracut found it and put the overlay's upper folder in it.
        {
            FatLoopDisk again(disk.imagePath());
            QVERIFY2(again.ok(), qPrintable(again.error));
            const QString back = again.mount(again.partition(1));
            QVERIFY2(!back.isEmpty(), qPrintable(again.error));
            QTemporaryDir scratch;
            const QString copy = scratch.filePath(QStringLiteral("overlay.img"));
            const bool copied =
                QFile::copy(QStringLiteral("%1/LiveOS/overlay-%2-%3").arg(back, label, uuid), copy);
            QVERIFY(again.unmount(back));
            QVERIFY(copied);
            const QString marker =
                FatLoopDisk::run(QStringLiteral("debugfs"),
                                 {"-R", "cat /overlayfs/var/lib/ostrakin-marker", copy}, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(marker.trimmed(), QStringLiteral("written"));
        }
        if (!startAgain)
            return;
        QemuBoot second(disk.imagePath(), QemuBoot::Firmware::Bios);
        QVERIFY2(second.start(&error), qPrintable(error));
        QVERIFY2(second.waitFor("OSTRAKIN-MARKER: found written", 600000),
                 qPrintable(second.logTail()));
    }
};

QTEST_MAIN(PersistBootTest)
#include "test_persistboot.moc"
