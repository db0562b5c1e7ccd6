// ctest: RESOURCE_GROUPS boots:1
// Hard-disk installs in the sandbox of tests/scripts/hdd-sandbox.sh: a
// private overlay of / with a disk image's ext2 partition at /boot. The test
// runs itself again inside it ("--inside CASE"); every write lands in the
// overlay or the image, never on the machine's own /boot.

#include "app/startup.h"
#include "app/uninstall.h"
#include "install/settings.h"
#include "support/installsupport.h"
#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace
{

const QString diDir =
    QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64/");

const QByteArray
    oldMenu("# menu.lst of the test system\ndefault\t\t0\ntimeout\t\t5\nhiddenmenu\n\n"
            "title\t\tDebian GNU/Linux\nroot\t\t(hd0,0)\nkernel\t\t/vmlinuz root=/dev/sda2 ro\n"
            "initrd\t\t/initrd.img\n");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ---- inside the sandbox ---------------------------------------------------

QString titles(const systest::MessageRecorder &r)
{
    return r.titles().join(QLatin1String(", "));
}

// Installs the netboot kernel and initrd onto the hard disk through the
// window. Returns the window's finish state in *rebootOffered.
void installThroughWindow(ostrakin &w, bool *rebootOffered)
{
    Ui::ostrakinui &ui = w.ui();
    selectText(ui.typeselect, QStringLiteral("Hard Disk"));
    chooseBootFiles(w, diDir + QStringLiteral("linux"), diDir + QStringLiteral("initrd.gz"));
    QTest::mouseClick(ui.okbutton, Qt::LeftButton);
    *rebootOffered = ui.thirdlayer->isVisibleTo(&w) && ui.frebootbutton->isVisibleTo(&w) &&
                     ui.frebootbutton->isEnabled();
}

int installAndRemove()
{
    installtest::SettingsSandbox store;
    const auto bootBefore = installtest::snapshotTree(QStringLiteral("/boot"));
    EXPECT(!previousInstallPrompt(), "a clean system prompts for removal");

    {
        systest::MessageRecorder shown;
        ostrakin w;
        waitUntilReady(w);
        bool reboot = false;
        installThroughWindow(w, &reboot);
        EXPECT(shown.shown.isEmpty(), "messages during the install: " + titles(shown));
        EXPECT(reboot, "no reboot offered after a good install");
        EXPECT(w.engine().targetNode ==
                   QFileInfo(w.locatedevicenode(QStringLiteral("/boot"))).canonicalFilePath(),
               "target " + w.engine().targetNode);
        EXPECT(w.engine().kernelFilePath == QLatin1String("/ozkkern"), w.engine().kernelFilePath);
        EXPECT(w.ui().rebootmsgtext->toPlainText() ==
                   QLatin1String(
                       "After rebooting, select the Ostrakin menu entry to boot.\nReboot now?"),
               w.ui().rebootmsgtext->toPlainText());

        const QString root = w.getGrubNotation(w.engine().targetNode);
        EXPECT(QRegularExpression(QStringLiteral("^\\(hd\\d+,0\\)$")).match(root).hasMatch(), root);
        const QByteArray expected =
            "# menu.lst of the test system\ndefault\t\t0\ntimeout\t\t15\n#hiddenmenu\n\n"
            "title\t\tDebian GNU/Linux\nroot\t\t(hd0,0)\nkernel\t\t/vmlinuz root=/dev/sda2 ro\n"
            "initrd\t\t/initrd.img\n\ntitle Ostrakin\nroot " +
            root.toUtf8() + "\nkernel  /ozkkern console=ttyS0\ninitrd /ozkinit \nboot\n";
        const QByteArray menu = readAll(QStringLiteral("/boot/grub/menu.lst"));
        EXPECT(menu == expected, QString::fromUtf8("menu.lst:\n" + menu));
        EXPECT(readAll(QStringLiteral("/boot/grub/menu.lst.bak")) == oldMenu, "backup differs");
        EXPECT(readAll(QStringLiteral("/boot/ozkkern")) == readAll(diDir + QStringLiteral("linux")),
               "kernel");
        EXPECT(readAll(QStringLiteral("/boot/ozkinit")) ==
                   readAll(diDir + QStringLiteral("initrd.gz")),
               "initrd");
        EXPECT(readAll(store.dir() + QStringLiteral("/Ostrakin.conf")).contains("Location=/"),
               "no settings record");
    }

    {
        // The next start prompts; OK removes the install.
        systest::MessageRecorder shown;
        EXPECT(previousInstallPrompt(), "the next start did not prompt");
        EXPECT(shown.titles() == QStringList({QStringLiteral("Ostrakin Uninstaller"),
                                              QStringLiteral("Uninstallation Complete")}),
               titles(shown));
        if (shown.shown.size() == 2) {
            EXPECT(shown.shown[0].buttons == messages::Buttons::OkCancel, "prompt buttons");
            EXPECT(shown.shown[1].text == QLatin1String("Ostrakin has been uninstalled."),
                   shown.shown[1].text);
        }
    }
    const auto bootAfter = installtest::snapshotTree(QStringLiteral("/boot"));
    EXPECT(bootAfter == bootBefore, "/boot differs from before the install");
    if (bootAfter != bootBefore)
        for (auto it = bootAfter.cbegin(); it != bootAfter.cend(); ++it)
            if (bootBefore.value(it.key()) != it.value())
                qWarning("  changed or new: %s", qPrintable(it.key()));
    {
        systest::MessageRecorder shown;
        EXPECT(!previousInstallPrompt(), "the start after the removal still prompts");
        EXPECT(shown.shown.isEmpty(), titles(shown));
    }
    return installtest::sandboxFailures;
}

// /boot, or only /boot/grub, cannot be written: the install stops, tells
// the user, offers no reboot and leaves the menu and the settings alone.
int readOnly(const QString &which)
{
    if (which == QLatin1String("grub")) {
        const QString grub = QStringLiteral("/boot/grub");
        for (const QStringList &args :
             {QStringList{QStringLiteral("--bind"), grub, grub},
              QStringList{QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), grub}})
            EXPECT(QProcess::execute(QStringLiteral("mount"), args) == 0, args.join(' '));
    }
    installtest::SettingsSandbox store;
    systest::MessageRecorder shown;
    ostrakin w;
    waitUntilReady(w);
    bool reboot = true;
    installThroughWindow(w, &reboot);
    EXPECT(!reboot, "a reboot is offered after a failed install");
    EXPECT(shown.titles() == QStringList{QStringLiteral("Installation failed")}, titles(shown));
    const QString step = which == QLatin1String("grub") ? QStringLiteral("Backing up the boot menu")
                                                        : QStringLiteral("Copying the kernel");
    if (!shown.shown.isEmpty()) {
        EXPECT(shown.shown[0].text.contains(step), shown.shown[0].text);
        EXPECT(shown.shown[0].text.contains(QLatin1String("Read-only file system")),
               shown.shown[0].text);
    }
    EXPECT(readAll(QStringLiteral("/boot/grub/menu.lst")) == oldMenu, "menu changed");
    EXPECT(!QFileInfo::exists(QStringLiteral("/boot/grub/menu.lst.bak")), "backup written");
    EXPECT(!installrecord::isRecorded(), "the failed install was recorded");
    return installtest::sandboxFailures;
}

// Installs and leaves the install in place; the GRUB name of the boot
// partition goes to share/root.txt for the boot that follows.
int installOnly(const QString &share)
{
    installtest::SettingsSandbox store;
    systest::MessageRecorder shown;
    ostrakin w;
    waitUntilReady(w);
    bool reboot = false;
    installThroughWindow(w, &reboot);
    EXPECT(shown.shown.isEmpty(), "messages during the install: " + titles(shown));
    EXPECT(reboot, "no reboot offered after a good install");
    QFile root(share + QStringLiteral("/root.txt"));
    EXPECT(root.open(QIODevice::WriteOnly), root.fileName());
    root.write(w.getGrubNotation(w.engine().targetNode).toUtf8());
    return installtest::sandboxFailures;
}

// A kernel update after the install changed menu.lst: uninstalling keeps
// the update and takes out only Ostrakin's entry.
int menuChangedThenRemoved()
{
    installtest::SettingsSandbox store;
    const QString menu = QStringLiteral("/boot/grub/menu.lst");
    {
        systest::MessageRecorder shown;
        ostrakin w;
        waitUntilReady(w);
        bool reboot = false;
        installThroughWindow(w, &reboot);
        EXPECT(reboot, "the install failed: " + titles(shown));
    }
    QByteArray updated = readAll(menu);
    EXPECT(updated.contains("title Ostrakin"), "no entry was written");
    updated.replace("kernel\t\t/vmlinuz root=/dev/sda2 ro",
                    "kernel\t\t/vmlinuz-6.1.0-13-amd64 root=/dev/sda2 ro");
    {
        QFile f(menu);
        EXPECT(f.open(QIODevice::WriteOnly | QIODevice::Truncate), menu);
        f.write(updated);
    }
    systest::MessageRecorder shown;
    EXPECT(previousInstallPrompt(), "no prompt");
    const QByteArray expected =
        "# menu.lst of the test system\ndefault\t\t0\ntimeout\t\t15\n#hiddenmenu\n\n"
        "title\t\tDebian GNU/Linux\nroot\t\t(hd0,0)\n"
        "kernel\t\t/vmlinuz-6.1.0-13-amd64 root=/dev/sda2 ro\ninitrd\t\t/initrd.img\n";
    const QByteArray after = readAll(menu);
    EXPECT(after == expected, QString::fromUtf8("menu.lst after the uninstall:\n" + after));
    EXPECT(!QFileInfo::exists(menu + QStringLiteral(".bak")), "the stale backup stayed");
    EXPECT(!QFileInfo::exists(QStringLiteral("/boot/ozkkern")), "ozkkern stayed");
    EXPECT(!installrecord::isRecorded(), "the record stayed");
    return installtest::sandboxFailures;
}

// Start-up with a settings record: the prompt, answered Cancel or OK, and
// a record whose "Location" is empty. The window never opens.
int startupBranch()
{
    installtest::SettingsSandbox store;
    const auto bootBefore = installtest::snapshotTree(QStringLiteral("/boot"));
    {
        systest::MessageRecorder shown;
        ostrakin w;
        waitUntilReady(w);
        bool reboot = false;
        installThroughWindow(w, &reboot);
        EXPECT(reboot, "the install failed: " + titles(shown));
    }
    const auto installed = installtest::snapshotTree(QStringLiteral("/boot"));
    // Should the window open after all, it is closed rather than waited on.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<ostrakin *>(top) && top->isVisible()) {
                ++installtest::sandboxFailures;
                qWarning("FAILED: the window opened");
                top->close();
            }
    });
    guard.start(100);
    auto app = [] { return static_cast<QApplication *>(QCoreApplication::instance()); };
    const QString conf = store.dir() + QStringLiteral("/Ostrakin.conf");

    for (const bool emptyLocation : {false, true}) {
        if (emptyLocation) {
            installrecord::openStore()->setValue(QStringLiteral("Location"), QString());
            EXPECT(readAll(conf).contains("Location=\n"), QString::fromUtf8(readAll(conf)));
        }
        systest::MessageRecorder shown;
        shown.answer = messages::Reply::Cancel;
        EXPECT(startup::run(*app()) == 0, "start-up status");
        EXPECT(shown.titles() == QStringList{QStringLiteral("Ostrakin Uninstaller")},
               titles(shown));
        if (!shown.shown.isEmpty())
            EXPECT(shown.shown[0].buttons == messages::Buttons::OkCancel, "prompt buttons");
        EXPECT(installrecord::isRecorded(), "Cancel removed the record");
        EXPECT(installtest::snapshotTree(QStringLiteral("/boot")) == installed,
               "Cancel changed /boot");
    }
    {
        // OK removes the install; "Location" is not read, so the empty one
        // removes it from / all the same.
        systest::MessageRecorder shown;
        EXPECT(startup::run(*app()) == 0, "start-up status");
        EXPECT(shown.titles() == QStringList({QStringLiteral("Ostrakin Uninstaller"),
                                              QStringLiteral("Uninstallation Complete")}),
               titles(shown));
        EXPECT(!installrecord::isRecorded(), "OK left the record");
        EXPECT(installtest::snapshotTree(QStringLiteral("/boot")) == bootBefore,
               "/boot differs from before the install");
    }
    return installtest::sandboxFailures;
}

// A floppy image for the hard disk of a machine started through UEFI: told
// before anything is written.
int memdiskOnUefi()
{
    installtest::SettingsSandbox store;
    QTemporaryDir dir;
    const QString floppy = dir.filePath(QStringLiteral("floppy.img"));
    EXPECT(installtest::makeFile(floppy, 1474560, '\0'), floppy);
    const auto bootBefore = installtest::snapshotTree(QStringLiteral("/boot"));
    systest::MessageRecorder shown;
    ostrakin w;
    waitUntilReady(w);
    w.engine().efiFirmwareDir = dir.path(); // present: started through UEFI
    Ui::ostrakinui &ui = w.ui();
    selectText(ui.typeselect, QStringLiteral("Hard Disk"));
    ui.radioFloppy->setChecked(true);
    selectText(ui.diskimagetypeselect, formText("Floppy"));
    ui.FloppyPath->setText(floppy);
    w.runinst();
    EXPECT(shown.titles() == QStringList{QStringLiteral("Installation failed")}, titles(shown));
    if (!shown.shown.isEmpty())
        EXPECT(shown.shown[0].text.contains(QLatin1String("start only in BIOS mode")),
               shown.shown[0].text);
    EXPECT(installtest::snapshotTree(QStringLiteral("/boot")) == bootBefore, "/boot changed");
    EXPECT(!installrecord::isRecorded(), "recorded");
    return installtest::sandboxFailures;
}

int inside(const QString &name, const QString &share)
{
    if (name == QLatin1String("menu-changed"))
        return menuChangedThenRemoved();
    if (name == QLatin1String("startup-branch"))
        return startupBranch();
    if (name == QLatin1String("memdisk-uefi"))
        return memdiskOnUefi();
    if (name == QLatin1String("install-only"))
        return installOnly(share);
    if (name == QLatin1String("install-and-remove"))
        return installAndRemove();
    if (name == QLatin1String("readonly-boot"))
        return readOnly(QStringLiteral("boot"));
    if (name == QLatin1String("readonly-grub"))
        return readOnly(QStringLiteral("grub"));
    qWarning("unknown case %s", qPrintable(name));
    return 2;
}

} // namespace

// ---- outside: build the image, run the case in the sandbox -----------------

class HddInstallTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!canRun())
            QSKIP("needs root, loop devices and unshare");
        QVERIFY2(QFileInfo::exists(diDir + QStringLiteral("linux")),
                 "debian-installer-12-netboot-amd64 is not installed");
    }

    void inSandbox_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readOnlyBoot");
        QTest::newRow("install, next start prompts, uninstall leaves /boot as it was")
            << "install-and-remove" << false;
        QTest::newRow("kernel line changed after the install, then uninstalled")
            << "menu-changed" << false;
        QTest::newRow("start-up with a record: Cancel, empty Location, OK")
            << "startup-branch" << false;
        QTest::newRow("floppy image on a UEFI machine's hard disk") << "memdisk-uefi" << false;
        QTest::newRow("read-only /boot") << "readonly-boot" << true;
        QTest::newRow("read-only /boot/grub") << "readonly-grub" << false;
    }
    void inSandbox()
    {
        QFETCH(QString, name);
        QFETCH(bool, readOnlyBoot);
        QTemporaryDir dir;
        const QString content = dir.filePath(QStringLiteral("boot"));
        QVERIFY(QDir().mkpath(content + QStringLiteral("/grub")));
        {
            QFile menu(content + QStringLiteral("/grub/menu.lst"));
            QVERIFY(menu.open(QIODevice::WriteOnly));
            menu.write(oldMenu);
            QFile other(content + QStringLiteral("/config-test"));
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("CONFIG_TEST=y\n");
        }
        const QString image = dir.filePath(QStringLiteral("disk.img"));
        QString error;
        QVERIFY2(installtest::makeExt2DiskImage(image, 96, content, &error), qPrintable(error));

        QString output;
        const int status = installtest::runInHddSandbox(
            image, {QCoreApplication::applicationFilePath(), QStringLiteral("--inside"), name}, {},
            readOnlyBoot, &output);
        QVERIFY2(status == 0, qPrintable(QStringLiteral("status %1:\n%2").arg(status).arg(output)));
    }

    // The entry as written boots: GRUB legacy from a floppy (stage1 and
    // stage2 of Debian's grub-legacy, unpacked, never installed) reads the
    // menu from the disk and boots the Ostrakin entry.
    void entryBootsWithGrubLegacy()
    {
        const QStringList debs = QDir(QStringLiteral("/var/cache/ostrakin-tests"))
                                     .entryList({QStringLiteral("grub-legacy_*.deb")}, QDir::Files);
        if (debs.isEmpty())
            QSKIP("no grub-legacy package file in /var/cache/ostrakin-tests "
                  "(scripts/install-deps.sh fetches it)");
        QTemporaryDir dir;
        const QString unpacked = dir.filePath(QStringLiteral("grub-legacy"));
        QCOMPARE(QProcess::execute(QStringLiteral("dpkg"),
                                   {QStringLiteral("-x"),
                                    QStringLiteral("/var/cache/ostrakin-tests/") + debs.last(),
                                    unpacked}),
                 0);
        const QString stages = unpacked + QStringLiteral("/usr/lib/grub/x86_64-pc/");
        QByteArray floppyBytes =
            readAll(stages + QStringLiteral("stage1")) + readAll(stages + QStringLiteral("stage2"));
        QVERIFY(floppyBytes.size() > 512 && floppyBytes.size() < 1474560);
        floppyBytes.resize(1474560, '\0');
        const QString floppy = dir.filePath(QStringLiteral("grub.img"));
        {
            QFile f(floppy);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(floppyBytes);
        }

        // A menu with no entry of its own, so the Ostrakin entry is the default.
        const QString content = dir.filePath(QStringLiteral("boot"));
        QVERIFY(QDir().mkpath(content + QStringLiteral("/grub")));
        {
            QFile menu(content + QStringLiteral("/grub/menu.lst"));
            QVERIFY(menu.open(QIODevice::WriteOnly));
            menu.write("default 0\ntimeout 3\nhiddenmenu\n");
        }
        const QString image = dir.filePath(QStringLiteral("disk.img"));
        QString error;
        QVERIFY2(installtest::makeExt2DiskImage(image, 96, content, &error), qPrintable(error));
        const QString share = dir.filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(share));
        QString output;
        const int status = installtest::runInHddSandbox(image,
                                                        {QCoreApplication::applicationFilePath(),
                                                         QStringLiteral("--inside"),
                                                         QStringLiteral("install-only"), share},
                                                        {share}, false, &output);
        QVERIFY2(status == 0, qPrintable(QStringLiteral("status %1:\n%2").arg(status).arg(output)));

        // The entry names the disk by the loop device's number, (hdN,0): the
        // machine gets N+1 copies of the disk, so BIOS disk N is one of them.
        const QString root = QString::fromUtf8(readAll(share + QStringLiteral("/root.txt")));
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^\\(hd(\\d+),0\\)$")).match(root);
        QVERIFY2(m.hasMatch(), qPrintable(root));
        const int disks = m.captured(1).toInt() + 1;
        if (disks > 12)
            QSKIP("the loop device's number is higher than the BIOS has disks");
        QStringList drives{QStringLiteral("-drive"),
                           QStringLiteral("file=%1,format=raw,if=floppy").arg(floppy),
                           QStringLiteral("-boot"), QStringLiteral("a")};
        for (int i = 0; i < disks; ++i)
            drives << QStringLiteral("-drive")
                   << QStringLiteral("file=%1,format=raw,if=virtio,snapshot=on").arg(image);
        QString log;
        QVERIFY2(installtest::bootSteps(
                     drives,
                     {{QStringLiteral("grub>"), QByteArray("configfile (hd0,0)/grub/menu.lst\r")},
                      {QStringLiteral("Ostrakin'"), {}}, // "Booting 'Ostrakin'"
                      {QStringLiteral("Linux version"), {}}},
                     240000, &log),
                 qPrintable(log.right(3000)));
    }

private:
    static bool canRun()
    {
        return canUseLoopDevices() && QFileInfo::exists(QStringLiteral("/usr/bin/unshare"));
    }
    static bool canUseLoopDevices()
    {
        return ::geteuid() == 0 && QFileInfo::exists(QStringLiteral("/dev/loop-control"));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--inside")
        return inside(QString::fromLocal8Bit(argv[2]),
                      argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    HddInstallTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_hddinstall.moc"
