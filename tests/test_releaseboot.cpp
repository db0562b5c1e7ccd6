// ctest: RESOURCE_GROUPS boots:1
// A netboot row of today's releases installed through the window onto a FAT
// USB disk (a loop device) from a loopback https mirror laid out as Debian's
// tree, its InRelease signed by the test's own key, with Debian's real
// installer kernel and initrd as the served files; then booted in QEMU: the
// kernel starts with the row's options on its command line.

#include "support/debianmirror.h"
#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/loopback_servers.h"
#include "support/testfiles.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"

#include "catalogue/servers.h"
#include "download/transfer.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

const QString installer =
    QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64/");

// Links target at path, making the folders on the way.
bool serveAt(const QString &path, const QString &target)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && QFile::link(target, path);
}

} // namespace

class ReleaseBootTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        if (!QFileInfo::exists(installer + QStringLiteral("linux")))
            QSKIP("debian-installer-12-netboot-amd64 is missing");
    }

    void debianTextNetInstallBoots()
    {
        // The mirror: server "debian" below its own folder, the suite's
        // InRelease naming the images' SHA256SUMS, which names the pair.
        QTemporaryDir root, rings, conf;
        const QString dists = QStringLiteral("/debian/debian/dists/trixie/");
        const QString images = dists + QStringLiteral("main/installer-amd64/current/images/");
        const QString inImages = QStringLiteral("netboot/debian-installer/amd64/");
        const QString kernel = installer + QStringLiteral("linux");
        const QString initrd = installer + QStringLiteral("initrd.gz");
        QVERIFY(serveAt(root.path() + images + inImages + QStringLiteral("linux"), kernel));
        QVERIFY(serveAt(root.path() + images + inImages + QStringLiteral("initrd.gz"), initrd));
        const QByteArray sums =
            imagesSums({{inImages + QStringLiteral("linux"), testfiles::read(kernel)},
                        {inImages + QStringLiteral("initrd.gz"), testfiles::read(initrd)}});
        testfiles::write(root.path() + images + QStringLiteral("SHA256SUMS"), sums);
        TestArchiveKey key;
        QVERIFY2(key.ok(), qPrintable(key.error()));
        testfiles::write(
            root.path() + dists + QStringLiteral("InRelease"),
            key.clearSign(releaseText(
                QStringLiteral("trixie"),
                {{QStringLiteral("main/installer-amd64/current/images/SHA256SUMS"), sums}},
                QDateTime::currentDateTimeUtc().addDays(7))));
        // The test key stands for Debian's archive key.
        QVERIFY(QFile::copy(key.keyring(), rings.filePath(QStringLiteral("debian-archive.gpg"))));
        qputenv("OSTRAKIN_KEYRINGS", QFile::encodeName(rings.path()));
        LoopbackServer https(LoopbackServer::Kind::Https, root.path());
        QVERIFY2(https.started(), qPrintable(https.error()));
        download::limits().caBundle = https.certificate();
        const QString serversConf = conf.filePath(QStringLiteral("servers.conf"));
        testfiles::write(serversConf, "[servers]\ndebian=" + https.base().toUtf8() + "/debian\n");
        qputenv("OSTRAKIN_SERVERS", QFile::encodeName(serversConf));
        auto restore = qScopeGuard([] {
            qunsetenv("OSTRAKIN_KEYRINGS");
            qunsetenv("OSTRAKIN_SERVERS");
            download::limits().caBundle.clear();
        });

        FatLoopDisk disk(160, QStringLiteral("label: dos\n,,c,*\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        {
            WindowHarness h;
            ostrakin w;
            waitUntilReady(w);
            Ui::ostrakinui &ui = w.ui();
            chooseStick(w, node);
            ui.distroselect->setCurrentText(QStringLiteral("Debian"));
            ui.dverselect->setCurrentText(QStringLiteral("13 Text_NetInstall_x64"));
            QCOMPARE(ui.dverselect->currentText(), QStringLiteral("13 Text_NetInstall_x64"));
            QVERIFY(ui.radioDistro->isChecked());
            w.runinst();
            QVERIFY2(h.shown.isEmpty(),
                     qPrintable(h.shown.isEmpty() ? QString() : h.shown.first().text));
            QVERIFY(ui.frebootbutton->isEnabled());

            QCOMPARE(https.requestedPaths(),
                     (QStringList{dists + QStringLiteral("InRelease"),
                                  images + QStringLiteral("SHA256SUMS"),
                                  images + inImages + QStringLiteral("linux"),
                                  images + inImages + QStringLiteral("initrd.gz")}));
            QVERIFY2(w.engine().afterBootNote.contains(
                         QLatin1String("The files were verified against Debian's signing key.")),
                     qPrintable(w.engine().afterBootNote));
            QVERIFY(testfiles::read(mounted + QStringLiteral("/ozkkern")) ==
                    testfiles::read(kernel));
            QVERIFY(testfiles::read(mounted + QStringLiteral("/ozkinit")) ==
                    testfiles::read(initrd));
            QCOMPARE(w.engine().bootArgs, QStringLiteral("vga=788 --- quiet"));
        }
        // The row's options are quiet and name no serial console: the
        // append line is edited, as a fixture, to show the kernel's messages
        // on the serial line.
        const QString cfgPath = mounted + QStringLiteral("/syslinux.cfg");
        QByteArray cfg = testfiles::read(cfgPath);
        const QByteArray append = "append initrd=/ozkinit vga=788 --- quiet\n";
        QVERIFY2(cfg.contains(append), cfg.constData());
        cfg.replace(append, "append initrd=/ozkinit console=ttyS0 loglevel=7 vga=788 ---\n");
        testfiles::write(cfgPath, cfg);
        QString failure;
        disk.unmount(mounted, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QString log;
        const bool booted = installtest::bootUntil(
            disk.device, {QStringLiteral("Command line:"), QStringLiteral("\n")}, 120000, &log);
        QVERIFY2(booted, qPrintable(log.right(3000)));
        const qsizetype at = log.indexOf(QLatin1String("Command line:"));
        const QString line = log.mid(at, log.indexOf(QLatin1Char('\n'), at) - at).trimmed();
        QCOMPARE(line, QStringLiteral("Command line: BOOT_IMAGE=/ozkkern initrd=/ozkinit "
                                      "console=ttyS0 loglevel=7 vga=788 ---"));
    }
};

QTEST_MAIN(ReleaseBootTest)
#include "test_releaseboot.moc"
