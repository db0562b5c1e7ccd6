// ctest: RESOURCE_GROUPS boots:1
// Hard-disk installs on a machine whose /boot carries GRUB 2 (grub-install
// --target=i386-pc onto a disk image), inside a private copy of the machine
// (tests/scripts/hdd-sandbox.sh: an overlay of / with the image at /boot).
// The "Ostrakin" entry in custom.cfg boots in QEMU, and the uninstaller
// leaves /boot byte for byte as it was. Without any GRUB the install is
// refused before anything is written.
//
// The test runs itself again inside the sandbox; OZK_GRUB2_HDD selects the
// half ("install", "uninstall" or "refuse"), and outside those are skipped.

#include "app/uninstall.h"
#include "install/grub2entry.h"
#include "install/settings.h"
#include "support/fatloopdisk.h"
#include "support/grub2tools.h"
#include "support/installsupport.h"
#include "support/liveimages.h"
#include "support/qemuboot.h"
#include "support/treesnapshot.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

const char *halfVariable = "OZK_GRUB2_HDD";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Runs one half of this test inside the sandbox, with /boot from image.
QString runHalf(const QString &half, const QString &image, const QString &share)
{
    qputenv(halfVariable, half.toLatin1());
    QString output;
    const int status = installtest::runInHddSandbox(
        image, {QCoreApplication::applicationFilePath(), half + QStringLiteral("Half")}, {share},
        false, &output);
    qunsetenv(halfVariable);
    if (status != 0 ||
        !output.contains(QStringLiteral("PASS   : Grub2HddTest::%1Half()").arg(half)))
        return QStringLiteral("the %1 half failed (status %2):\n%3")
            .arg(half)
            .arg(status)
            .arg(output);
    return {};
}

// Installs the custom kernel and initrd onto the hard disk through the window.
void installThroughWindow(ostrakin &w)
{
    Ui::ostrakinui &ui = w.ui();
    ui.typeselect->setCurrentText(QStringLiteral("Hard Disk"));
    ui.radioManual->setChecked(true);
    ui.KernelPath->setText(liveimages::netbootKernel());
    ui.InitrdPath->setText(liveimages::netbootInitrd());
    ui.OptionEnter->setText(QStringLiteral("console=ttyS0 priority=low"));
    w.runinst();
}

} // namespace

class Grub2HddTest : public QObject
{
    Q_OBJECT

    bool inside() const { return qEnvironmentVariableIsSet(halfVariable); }

    // A disk image whose first partition (ext2, /boot) has GRUB 2 installed
    // and a grub.cfg that makes the Ostrakin entry the default, as a test
    // cannot press keys in GRUB's menu.
    static bool makeGrub2Disk(const QString &image, const QString &mountDir, QString *error)
    {
        FatLoopDisk disk(160, QStringLiteral("label: dos\nstart=2048, type=83, bootable\n"), {},
                         image);
        if (!disk.ok() || !disk.format(1, QStringLiteral("ext2"), {QStringLiteral("-q")}) ||
            disk.mount(disk.partition(1), mountDir).isEmpty()) {
            *error = disk.error;
            return false;
        }
        if (!grub2tools::installBios(disk.device, mountDir, error))
            return false;
        QFile cfg(mountDir + QStringLiteral("/grub/grub.cfg"));
        if (!cfg.open(QIODevice::WriteOnly) ||
            cfg.write(grub2tools::testGrubCfg(QStringLiteral("Ostrakin"))) < 0) {
            *error = QStringLiteral("cannot write grub.cfg");
            return false;
        }
        cfg.close();
        return disk.unmount(mountDir, error);
    }

    static TreeSnapshot bootSnapshot(const QString &image, const QString &mountDir, QString *error)
    {
        FatLoopDisk disk(image);
        if (!disk.ok() || disk.mount(disk.partition(1), mountDir).isEmpty()) {
            *error = disk.error;
            return {};
        }
        const TreeSnapshot s = TreeSnapshot::take(mountDir);
        disk.unmount(mountDir, error);
        return s;
    }

private slots:
    void grub2EntryBootsAndUninstallsWithoutTrace()
    {
        if (inside())
            QSKIP("this is a half's run");
        if (const QString m = grub2tools::missing(); !m.isEmpty())
            QFAIL(qPrintable(m));
        QTemporaryDir work;
        const QString image = work.filePath("disk.img");
        const QString mnt = work.filePath("mnt");
        QVERIFY(QDir().mkpath(mnt));
        QString err;
        QVERIFY2(makeGrub2Disk(image, mnt, &err), qPrintable(err));
        const TreeSnapshot before = bootSnapshot(image, mnt, &err);
        QVERIFY2(!before.paths().isEmpty(), qPrintable(err));
        QVERIFY(!before.paths().contains("grub/custom.cfg"));

        const QString e1 = runHalf("install", image, work.path());
        QVERIFY2(e1.isEmpty(), qPrintable(e1));

        QemuBoot qemu(image, QemuBoot::Firmware::Bios);
        QVERIFY2(qemu.start(&err), qPrintable(err));
        // GRUB shows its menu for the 15 seconds custom.cfg asks for, then
        // boots the Ostrakin entry with the options given.
        QVERIFY2(qemu.waitFor("Linux version", 300000), qPrintable(qemu.logTail()));
        QVERIFY2(qemu.waitFor("console=ttyS0 priority=low", 60000), qPrintable(qemu.logTail()));
        QVERIFY(qemu.serialLog().contains("Ostrakin"));
        qemu.stop();

        const QString e2 = runHalf("uninstall", image, work.path());
        QVERIFY2(e2.isEmpty(), qPrintable(e2));
        const QString diff = before.differences(bootSnapshot(image, mnt, &err));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void installHalf()
    {
        if (qEnvironmentVariable(halfVariable) != QLatin1String("install"))
            QSKIP("runs only inside the hard-disk sandbox");
        installtest::SettingsSandbox store;
        WindowHarness h;
        ostrakin w;
        waitUntilReady(w);
        installThroughWindow(w);
        QVERIFY2(h.shown.isEmpty(), qPrintable(h.shown.value(0).text));
        QVERIFY(w.ui().frebootbutton->isEnabled());
        QVERIFY(installrecord::isRecorded());
        QVERIFY(!QFile::exists("/boot/grub/menu.lst"));
        const QByteArray cfg = readAll("/boot/grub/custom.cfg");
        QVERIFY2(cfg.contains("menuentry \"Ostrakin\" {\n"), cfg.constData());
        QVERIFY2(cfg.contains("\tsearch --no-floppy --fs-uuid --set=root " +
                              w.getuuid(w.engine().targetNode).toLatin1() + '\n'),
                 cfg.constData());
        // /boot is a partition of its own: the paths are from its root.
        QVERIFY2(cfg.contains("\tlinux /ozkkern console=ttyS0 priority=low\n\tinitrd /ozkinit\n"),
                 cfg.constData());
        QVERIFY(cfg.contains("set timeout=15\nset timeout_style=menu\n"));
        QCOMPARE(readAll("/boot/ozkkern"), readAll(liveimages::netbootKernel()));
    }

    void uninstallHalf()
    {
        if (qEnvironmentVariable(halfVariable) != QLatin1String("uninstall"))
            QSKIP("runs only inside the hard-disk sandbox");
        installtest::SettingsSandbox store;
        QVERIFY(installrecord::record().ok());
        WindowHarness h;
        ozkUninst();
        QCOMPARE(h.shown.size(), 1);
        QCOMPARE(h.shown.first().text, QStringLiteral("Ostrakin has been uninstalled."));
        QVERIFY(!installrecord::isRecorded());
    }

    void withoutGrubNothingIsWritten()
    {
        if (inside())
            QSKIP("this is a half's run");
        QTemporaryDir work;
        const QString content = work.filePath("boot");
        QVERIFY(QDir().mkpath(content + "/grub"));
        QFile env(content + "/grub/grubenv");
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write("# GRUB Environment Block\n");
        env.close();
        const QString image = work.filePath("boot.img");
        QString err;
        QVERIFY2(installtest::makeExt2DiskImage(image, 64, content, &err), qPrintable(err));
        const QString mnt = work.filePath("mnt");
        QVERIFY(QDir().mkpath(mnt));
        const TreeSnapshot before = bootSnapshot(image, mnt, &err);
        QVERIFY2(!before.paths().isEmpty(), qPrintable(err));

        const QString e = runHalf("refuse", image, work.path());
        QVERIFY2(e.isEmpty(), qPrintable(e));
        const QString diff = before.differences(bootSnapshot(image, mnt, &err));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void refuseHalf()
    {
        if (qEnvironmentVariable(halfVariable) != QLatin1String("refuse"))
            QSKIP("runs only inside the hard-disk sandbox");
        installtest::SettingsSandbox store;
        WindowHarness h;
        ostrakin w;
        waitUntilReady(w);
        installThroughWindow(w);
        QCOMPARE(h.shown.size(), 1);
        QCOMPARE(h.shown.first().icon, messages::Icon::Warning);
        QVERIFY2(h.shown.first().text.contains(grub2::noBootMenuText()),
                 qPrintable(h.shown.first().text));
        QVERIFY(!w.ui().frebootbutton->isEnabled());
        QVERIFY(!installrecord::isRecorded());
    }
};

QTEST_MAIN(Grub2HddTest)
#include "test_grub2hdd.moc"
