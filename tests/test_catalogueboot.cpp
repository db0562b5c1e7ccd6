// ctest: RESOURCE_GROUPS boots:1
// Catalogue versions installed from loopback mirrors onto a FAT USB disk (a
// loop device) through the whole install, then booted in QEMU: syslinux
// loads the downloaded kernel and initrd and the kernel starts.
//  - Debian "Stable_x64": the netboot pair over HTTP, at the recipe's paths,
//    checked through a signed InRelease and the installer's SHA256SUMS.
//  - Arch Linux "2007.08-2_x64": a live image over FTP, built by the test.

#include "support/bootiso.h"
#include "support/debianmirror.h"
#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/loopback_servers.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace
{

const QString netboot =
    QStringLiteral("/usr/lib/debian-installer/images/12/amd64/%1/debian-installer/amd64/");

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Links `target` at root + path, making the folders on the way.
bool serveAt(const QString &root, const QString &path, const QString &target)
{
    const QString at = root + path;
    return QDir().mkpath(QFileInfo(at).absolutePath()) && QFile::link(target, at);
}

void pointServersAt(const QString &conf, const QMap<QString, QString> &bases)
{
    QFile f(conf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[servers]\n");
    for (auto it = bases.begin(); it != bases.end(); ++it)
        f.write(QStringLiteral("%1=%2\n").arg(it.key(), it.value()).toUtf8());
    f.close();
    qputenv("OSTRAKIN_SERVERS", QFile::encodeName(conf));
}

} // namespace

class CatalogueBootTest : public QObject
{
    Q_OBJECT

    // Installs the catalogue version onto a fresh FAT stick; checks the
    // stick's files with `check`, unmounts it and boots it until the markers.
    void installAndBoot(const QString &distro, const QString &version, int diskMiB,
                        const std::function<void(const QString &mounted, ostrakin &w)> &check,
                        const QStringList &markers)
    {
        FatLoopDisk disk(diskMiB, QStringLiteral("label: dos\n,,c,*\n"), {1});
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
            ui.distroselect->setCurrentText(distro);
            ui.dverselect->setCurrentText(version);
            QCOMPARE(ui.dverselect->currentText(), version);
            QVERIFY(ui.radioDistro->isChecked());
            w.runinst();
            QVERIFY2(h.shown.isEmpty(),
                     qPrintable(h.shown.isEmpty() ? QString() : h.shown.first().text));
            QVERIFY(ui.frebootbutton->isEnabled());
            check(mounted, w);
            if (QTest::currentTestFailed())
                return;
        }
        QString failure;
        disk.unmount(mounted, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QString log;
        const bool booted = installtest::bootUntil(disk.device, markers, 240000, &log);
        QVERIFY2(booted, qPrintable(log.right(3000)));
    }

private slots:
    void initTestCase()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        for (const char *kind : {"gtk", "text"})
            if (!QFileInfo::exists(netboot.arg(QLatin1String(kind)) + QStringLiteral("linux")))
                QSKIP("debian-installer-12-netboot-amd64 is missing");
    }

    void debianNetbootOverHttp()
    {
        QTemporaryDir root;
        const QString dir =
            QStringLiteral("/debian/dists/stable/main/installer-amd64/current/images/netboot/gtk/"
                           "debian-installer/amd64/");
        const QString kernel = netboot.arg(QStringLiteral("gtk")) + QStringLiteral("linux");
        const QString initrd = netboot.arg(QStringLiteral("gtk")) + QStringLiteral("initrd.gz");
        QVERIFY(serveAt(root.path(), dir + QStringLiteral("linux"), kernel));
        QVERIFY(serveAt(root.path(), dir + QStringLiteral("initrd.gz"), initrd));
        // The suite as the archive signs it, with a key of the test's own.
        TestArchiveKey key;
        QVERIFY2(key.ok(), qPrintable(key.error()));
        qputenv("OSTRAKIN_DEBIAN_KEYRING", QFile::encodeName(key.keyring()));
        const QString images =
            QStringLiteral("/debian/dists/stable/main/installer-amd64/current/images/");
        const QString inImages = QStringLiteral("netboot/gtk/debian-installer/amd64/");
        const QByteArray sums =
            imagesSums({{inImages + QStringLiteral("linux"), readFile(kernel)},
                        {inImages + QStringLiteral("initrd.gz"), readFile(initrd)}});
        QFile sumsFile(root.path() + images + QStringLiteral("SHA256SUMS"));
        QVERIFY(sumsFile.open(QIODevice::WriteOnly) && sumsFile.write(sums) == sums.size());
        sumsFile.close();
        const QByteArray inRelease = key.clearSign(releaseText(
            QStringLiteral("stable"),
            {{QStringLiteral("main/installer-amd64/current/images/SHA256SUMS"), sums}}));
        QFile inReleaseFile(root.path() + QStringLiteral("/debian/dists/stable/InRelease"));
        QVERIFY(inReleaseFile.open(QIODevice::WriteOnly) &&
                inReleaseFile.write(inRelease) == inRelease.size());
        inReleaseFile.close();
        LoopbackServer http(LoopbackServer::Kind::Http, root.path());
        QVERIFY2(http.started(), qPrintable(http.error()));
        QTemporaryDir conf;
        pointServersAt(conf.filePath(QStringLiteral("servers.conf")),
                       {{QStringLiteral("debian"), http.base()}});

        // The options have no console=ttyS0 and ask for a VESA mode: the
        // serial line shows syslinux loading both files and the kernel's
        // set-up code starting (its EDD probe), then the screen takes over.
        installAndBoot(
            QStringLiteral("Debian"), QStringLiteral("Stable_x64"), 160,
            [&](const QString &mounted, ostrakin &w) {
                QCOMPARE(http.requestedPaths(),
                         (QStringList{QStringLiteral("/debian/dists/stable/InRelease"),
                                      images + QStringLiteral("SHA256SUMS"),
                                      dir + QStringLiteral("linux"),
                                      dir + QStringLiteral("initrd.gz")}));
                // Verified all the way: the finish page has nothing to warn of.
                QVERIFY2(!w.engine().afterBootNote.contains(QLatin1String("not verified")),
                         qPrintable(w.engine().afterBootNote));
                QVERIFY(readFile(mounted + QStringLiteral("/ozkkern")) == readFile(kernel));
                QVERIFY(readFile(mounted + QStringLiteral("/ozkinit")) == readFile(initrd));
                QCOMPARE(w.engine().bootArgs,
                         QStringLiteral("video=vesa:ywrap,mtrr vga=788 installgui"));
                const QByteArray cfg = readFile(mounted + QStringLiteral("/syslinux.cfg"));
                QVERIFY2(cfg.contains("append initrd=/ozkinit video=vesa:ywrap,mtrr vga=788 "
                                      "installgui"),
                         cfg.constData());
                // The copies from the scratch folder left no temporary behind.
                QCOMPARE(QDir(mounted).entryList({QStringLiteral(".ozkdl*")},
                                                 QDir::Files | QDir::Hidden),
                         QStringList());
            },
            {QStringLiteral("Loading /ozkkern"), QStringLiteral("Loading /ozkinit"),
             QStringLiteral("Probing EDD")});
        qunsetenv("OSTRAKIN_DEBIAN_KEYRING");
    }

    void archLiveImageOverFtp()
    {
        QTemporaryDir root;
        const QString isoPath =
            QStringLiteral("/iso/2007.08/x86_64/Archlinux-x86_64-2007.08-2.ftp.iso");
        QVERIFY(QDir().mkpath(root.path() + QStringLiteral("/iso/2007.08/x86_64")));
        const QString built = buildBootIso(
            {netboot.arg(QStringLiteral("text")) + QStringLiteral("linux"),
             netboot.arg(QStringLiteral("text")) + QStringLiteral("initrd.gz"),
             QStringLiteral("console=ttyS0 priority=low"), QStringLiteral("ARCH_200708")},
            root.path() + isoPath);
        QVERIFY2(built.isEmpty(), qPrintable(built));
        LoopbackServer ftp(LoopbackServer::Kind::Ftp, root.path());
        QVERIFY2(ftp.started(), qPrintable(ftp.error()));
        QTemporaryDir conf;
        pointServersAt(conf.filePath(QStringLiteral("servers.conf")),
                       {{QStringLiteral("arch"), ftp.base()}});
        // Root inherited a TMPDIR of another account (as su -c and sudo -E
        // pass it on): the image must not be downloaded where that account
        // could swap it.
        QTemporaryDir theirs;
        QCOMPARE(::chown(QFile::encodeName(theirs.path()).constData(), 54321, 54321), 0);
        const QByteArray savedTmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(theirs.path()));
        auto restoreTmpdir = qScopeGuard([&] {
            if (savedTmpdir.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", savedTmpdir);
        });

        installAndBoot(
            QStringLiteral("Arch Linux"), QStringLiteral("2007.08-2_x64"), 256,
            [&](const QString &mounted, ostrakin &w) {
                QCOMPARE(ftp.requestedPaths(), QStringList{isoPath});
                QVERIFY(readFile(mounted + QStringLiteral("/ozkkern")) ==
                        readFile(netboot.arg(QStringLiteral("text")) + QStringLiteral("linux")));
                QVERIFY(QFileInfo(mounted + QStringLiteral("/isolinux/isolinux.cfg")).isFile());
                // The options come from the image.
                QCOMPARE(w.engine().bootArgs, QStringLiteral("console=ttyS0 priority=low"));
                // The scratch folder was made in /tmp, not in the other
                // account's TMPDIR, and went after the install, the
                // downloaded image with it.
                QVERIFY2(w.engine().scratchDir.startsWith(QLatin1String("/tmp/ostrakin.")),
                         qPrintable(w.engine().scratchDir));
                QVERIFY2(!QFileInfo::exists(w.engine().scratchDir),
                         qPrintable(w.engine().scratchDir));
                QCOMPARE(QDir(theirs.path())
                             .entryList({QStringLiteral("ostrakin.*")},
                                        QDir::AllEntries | QDir::Hidden | QDir::System),
                         QStringList());
            },
            {QStringLiteral("Loading /ozkkern"), QStringLiteral("Loading /ozkinit"),
             QStringLiteral("Linux version")});
    }
};

QTEST_MAIN(CatalogueBootTest)
#include "test_catalogueboot.moc"
