// The catalogue recipes carried out: for a version chosen, the exact paths
// asked of the servers (all configured to one loopback server that records
// them, and that has no checksum lists), where the files went and the fields
// set. Also the version markers and the Frugalware listing parser. What each
// version fetches is tabled in full in test_recipetable.cpp.

#include "catalogue/recipes.h"
#include "catalogue/servers.h"
#include "support/bootiso.h"
#include "support/loopback_servers.h"
#include "support/windowharness.h"
#include "engine/engine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Placed in bootArgs before each run, so a row that expects it back proves the recipe never wrote
// that field. An empty string could not tell "left alone" from "cleared".
const QString untouched = QStringLiteral("(as the install driver left it)");
// The options of the served live image's isolinux.cfg, as unpacking reads them.
const QString fromIso = QStringLiteral("quiet");

// Expected text of the note, compared character for character, with its leading newline. Both
// values go in through one arg call, so a percent sign inside the host is not taken for a
// placeholder.
QString note(const QString &host, const QString &folder)
{
    return QStringLiteral(
               "\n*IMPORTANT* After rebooting, ignore any error messages and select back if "
               "prompted for a CD, then go to the main menu, select the 'Start Installation' "
               "option, choose 'Network' as the source, choose 'HTTP' as the protocol, enter '%1' "
               "when prompted for a server, and enter '%2' when asked for the folder.")
        .arg(host, folder);
}

// A file that cannot be opened gives the same empty result as an empty file. The comparisons below
// therefore set it against contents known to have bytes in them.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder macro has to expand to a string literal, because it is joined to the slash at compile
// time.
QString data(const char *name)
{
    return QStringLiteral(OSTRAKIN_TEST_DATA "/") + QLatin1String(name);
}

// The names of the checksum lists and Release files the recipes look for;
// the server answers 404 for them.
const QStringList lists = {
    QStringLiteral("SHA256SUMS"), QStringLiteral("MD5SUMS"),  QStringLiteral("InRelease"),
    QStringLiteral("/Release"),   QStringLiteral("CHECKSUM"), QStringLiteral("sums.txt"),
    QStringLiteral("sum.txt"),    QStringLiteral(".md5"),     QStringLiteral(".md5.txt"),
    QStringLiteral("MD5SUM"),     QStringLiteral("/MD5")};

// Matches on the end of the path, so a list name with a prefix counts too, while a name with
// something after it, such as SHA256SUMS.gpg, does not. The slash in "/Release" keeps out files
// whose longer name merely ends in that word.
bool isList(const QString &path)
{
    for (const QString &l : lists)
        if (path.endsWith(l))
            return true;
    return false;
}

// A stand-in Linux kernel: the bzImage header and nothing that runs.
QByteArray standInKernel()
{
    // The signature fills bytes 0x202 to 0x205 (514 to 517), where the Linux boot protocol puts
    // it. Four bytes replace four, so the size stays 2048 and all the other bytes stay zero.
    QByteArray k(2048, '\0');
    k.replace(0x202, 4, "HdrS");
    return k;
}

} // namespace

// Qt Test runs initTestCase once, then the other slots in declaration order, calling a slot once
// per row of its _data partner. The server and the fixture paths are shared by all rows. server_
// is declared after work_ and so is destroyed before the folder holding the files it hands out.
class RecipesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir work_;
    std::unique_ptr<LoopbackServer> server_;
    QString iso_, kernel_, gz_;

private slots:
    void initTestCase()
    {
        // A small live image; the kernel and initrd are stand-ins, nothing boots it here.
        const QString k = work_.filePath(QStringLiteral("k")),
                      i = work_.filePath(QStringLiteral("i"));
        // Each QFile closes at the end of its loop pass, so both texts are on disk before the
        // image is built from them. The word "kernel" is looked for again when a live image has
        // been unpacked.
        for (const auto &[path, text] : {std::pair{k, "kernel"}, std::pair{i, "initrd"}}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        iso_ = work_.filePath(QStringLiteral("live.iso"));
        // An empty result means success; otherwise the string is the error, and it becomes the
        // failure message. The "quiet" given here is the value that fromIso expects back.
        const QString built = buildBootIso({k, i, QStringLiteral("quiet")}, iso_);
        QVERIFY2(built.isEmpty(), qPrintable(built));

        // The kernels and initrds: a stand-in bzImage, and a gzip file that
        // is also big enough to pass for a disk image and a BSD kernel.
        kernel_ = work_.filePath(QStringLiteral("kernel"));
        gz_ = work_.filePath(QStringLiteral("initrd.gz"));
        QFile kf(kernel_);
        QVERIFY(kf.open(QIODevice::WriteOnly));
        kf.write(standInKernel());
        kf.close();
        // The length is given because the last header byte is zero: without it the array would
        // stop after three bytes. The header is the gzip magic, the deflate method and no flags.
        // With the 1020 filler bytes the file comes to 1024, and the filler is not a real deflate
        // stream.
        QByteArray gz("\x1f\x8b\x08\x00", 4);
        gz += QByteArray(1020, 'z');
        QFile gf(gz_);
        QVERIFY(gf.open(QIODevice::WriteOnly));
        gf.write(gz);
        gf.close();

        QDir(work_.path()).mkpath(QStringLiteral("root"));
        // Each alias is the end of a path, an equals sign and the local file that answers it. The
        // three listing folders get different pages, so the choice of release decides which page
        // the recipe has to parse.
        QStringList args{QStringLiteral("--any"),
                         QStringLiteral("--alias"),
                         QStringLiteral("frugalware-stable/boot/=") +
                             data("frugalware-boot-index-apache.html"),
                         QStringLiteral("--alias"),
                         QStringLiteral("frugalware-testing/boot/=") +
                             data("frugalware-boot-index-spaced-name-first.html"),
                         QStringLiteral("--alias"),
                         QStringLiteral("frugalware-current/boot/=") +
                             data("frugalware-boot-index-no-kernel.html"),
                         QStringLiteral("--alias"),
                         QStringLiteral(".iso=") + iso_};
        for (const char *suffix :
             {"INSTALL.gz", ".img.gz", "all.img", "initrd.gz", "initrd.img", "/initrd", "-initrd"})
            args << QStringLiteral("--alias=") + QLatin1String(suffix) + QLatin1Char('=') + gz_;
        // The last two endings serve kernels named by a listing page, such as
        // vmlinuz-2.6.24-fw4-x86_64, whose names end in the architecture.
        for (const char *suffix : {"/linux", "/vmlinuz", "-kernel", "-i686", "-x86_64"})
            args << QStringLiteral("--alias=") + QLatin1String(suffix) + QLatin1Char('=') + kernel_;
        // The same array feeds isList, so exactly the endings refused here are the ones dropped
        // from the log later. Adding a name to the array changes both sides together.
        for (const QString &l : lists)
            args << QStringLiteral("--missing") << l;
        server_ = std::make_unique<LoopbackServer>(LoopbackServer::Kind::Http,
                                                   work_.filePath(QStringLiteral("root")), args);
        QVERIFY2(server_->started(), qPrintable(server_->error()));

        // Every server to the loopback one; those whose base names a folder get one.
        const QString conf = work_.filePath(QStringLiteral("servers.conf"));
        QFile f(conf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[servers]\n");
        // Walking all known keys means a server added to the table is redirected as well, and no
        // recipe reaches the network from here. For the three keys that get a folder, the folder
        // shows up in the recorded path: "files" gives /files/freebsd-6.3.img.gz.
        for (const QString &key : servers::keys()) {
            QString base = server_->base();
            if (key == QLatin1String("files") || key == QLatin1String("mandriva") ||
                key == QLatin1String("pclinuxos"))
                base += QLatin1Char('/') + key + QLatin1Char('/');
            // A bare host name with no scheme, since this key is only shown to the user. It
            // differs from the loopback address, so the CentOS row can tell that the note took its
            // host from this key while the files still came from the loopback server.
            if (key == QLatin1String("centos-install"))
                base = QStringLiteral("centos.mirror.test");
            f.write(QStringLiteral("%1=%2\n").arg(key, base).toUtf8());
        }
        // Closing flushes the file before the variable points anyone at it.
        f.close();
        qputenv("OSTRAKIN_SERVERS", conf.toLocal8Bit());
    }

    // The release keeps its case and loses its markers; v is the same text in lower case. For
    // "9_Live_x64" both markers come off, leaving "9" with live and x64 set.
    void markers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("v");
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("x64");
        QTest::newRow("Stable_x64") << "Stable_x64"
                                    << "Stable"
                                    << "stable" << false << true;
        QTest::newRow("2008 Gnome_Live") << "2008 Gnome_Live"
                                         << "2008 Gnome"
                                         << "2008 gnome" << true << false;
        QTest::newRow("9_Live_x64") << "9_Live_x64"
                                    << "9"
                                    << "9" << true << true;
        QTest::newRow("Rawhide_NetInstall_x64") << "Rawhide_NetInstall_x64"
                                                << "Rawhide"
                                                << "rawhide" << false << true;
        // A lower-case "_live" is ordinary text: it stays in the release and sets no flag.
        QTest::newRow("markers are case-sensitive") << "4_live"
                                                    << "4_live"
                                                    << "4_live" << false << false;
    }
    void markers()
    {
        QFETCH(QString, text);
        const recipes::Markers m = recipes::readMarkers(text);
        QTEST(m.release, "release");
        QTEST(m.v, "v");
        QTEST(m.live, "live");
        QTEST(m.x64, "x64");
    }

    // The first two rows read one page with two architectures, so the parser must pick by
    // architecture and not take the first kernel it meets.
    void frugalwareListing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("arch");
        QTest::addColumn<QString>("kernel");
        QTest::addColumn<QString>("initrd");
        QTest::newRow("apache index, i686") << data("frugalware-boot-index-apache.html") << "i686"
                                            << "vmlinuz-2.6.24-fw4-i686"
                                            << "initrd-i686.img.gz";
        QTest::newRow("apache index, x86_64")
            << data("frugalware-boot-index-apache.html") << "x86_64"
            << "vmlinuz-2.6.24-fw4-x86_64"
            << "initrd-x86_64.img.gz";
        // The leading spaces belong to the expected name. The Testing row of versionChosen asks
        // the server for the same spaced names, so trimming in the parser would break both tests.
        QTest::newRow("spaced name first, kept untrimmed")
            << data("frugalware-boot-index-spaced-name-first.html") << "i686"
            << "  vmlinuz-2.6.25-fw1-i686"
            << "  initrd-i686.img.gz";
        // Both names come back empty, which the recipe then has to turn into a failure; see the
        // Current row further down.
        QTest::newRow("no kernel") << data("frugalware-boot-index-no-kernel.html") << "i686"
                                   << ""
                                   << "";
    }
    void frugalwareListing()
    {
        QFETCH(QString, file);
        QFETCH(QString, arch);
        const recipes::ListedNames n =
            recipes::parseFrugalwareListing(QString::fromLatin1(readFile(file)), arch);
        QTEST(n.kernel, "kernel");
        QTEST(n.initrd, "initrd");
    }

    // One row per version chosen: the paths asked for, in order, and the
    // fields the recipe leaves. A live image is unpacked, and its options
    // come from the image's own isolinux.cfg.
    void versionChosen_data()
    {
        QTest::addColumn<QString>("distro");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("bootArgs");
        QTest::addColumn<QString>("noteFolder"); // empty: no note
        QTest::addColumn<QString>("failure");    // empty: the install goes on

        const QString pxe = QStringLiteral("splash=silent showopts");
        const QString ubuntuNet = QStringLiteral("/ubuntu/dists/gutsy/main/installer-amd64/current/"
                                                 "images/netboot/ubuntu-installer/amd64/");
        const QString debianNet =
            QStringLiteral("/debian/dists/testing/main/installer-i386/current/images/netboot/gtk/"
                           "debian-installer/i386/");
        const QString fwTesting = QStringLiteral("/pub/linux/frugalware/frugalware-testing/boot/");
        const QString fwStable = QStringLiteral("/pub/linux/frugalware/frugalware-stable/boot/");
        const QString fwCurrent = QStringLiteral("/pub/linux/frugalware/frugalware-current/boot/");
        // The row is named from distro and version, so each pair should occur once. Leaving out
        // the last two arguments means no note and no failure. The failure text arrives as a
        // QString converted from UTF-8, which its ellipsis needs; fromLatin1, used for the two
        // names, would garble it.
        auto row = [](const char *d, const char *v, const QStringList &paths, const QString &args,
                      const QString &folder = {}, const QString &failure = {}) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(d), QLatin1String(v))))
                << QString::fromLatin1(d) << QString::fromLatin1(v) << paths << args << folder
                << failure;
        };
        row("Ubuntu", "7.10_NetInstall_x64", {ubuntuNet + "linux", ubuntuNet + "initrd.gz"},
            "vga=normal");
        row("Ubuntu", "8.04_Live", {"/8.04/ubuntu-8.04-desktop-i386.iso"}, fromIso);
        row("Fedora", "8_Live", {"/pub/fedora/linux/releases/8/Live/i686/Fedora-8-Live-i686.iso"},
            fromIso);
        // Release 9 puts the architecture before "Live" in the file name, while release 8 above
        // puts it after. The two rows together pin that switch.
        row("Fedora", "9_Live_x64",
            {"/pub/fedora/linux/releases/9/Live/x86_64/Fedora-9-x86_64-Live.iso"}, fromIso);
        // The folder in the note is the tree above images/pxeboot, since the installer wants the
        // root of the repository and not the place the kernel came from.
        row("Fedora", "Rawhide_NetInstall",
            {"/pub/fedora/linux/development/i386/os/images/pxeboot/vmlinuz",
             "/pub/fedora/linux/development/i386/os/images/pxeboot/initrd.img"},
            pxe, "/pub/fedora/linux/development/i386/os");
        row("Fedora", "9_NetInstall_x64",
            {"/pub/fedora/linux/releases/9/Fedora/x86_64/os/images/pxeboot/vmlinuz",
             "/pub/fedora/linux/releases/9/Fedora/x86_64/os/images/pxeboot/initrd.img"},
            pxe, "/pub/fedora/linux/releases/9/Fedora/x86_64/os");
        // The folder is the release cut at the dash, 2007.08, while the file name keeps the full
        // 2007.08-2. There is no live marker, yet the ISO is unpacked like a live image.
        row("Arch Linux", "2007.08-2_x64",
            {"/iso/2007.08/x86_64/Archlinux-x86_64-2007.08-2.ftp.iso"}, fromIso);
        row("Mandriva", "2008.1_Live",
            {"/mandriva/MandrivaLinux/official/iso/2008.1/"
             "mandriva-linux-one-2008-spring-GNOME-int-cdrom-i586.iso"},
            fromIso);
        // The same distro with the words the other way round: "2008-one" here, "one-2008-spring"
        // in the row above.
        row("Mandriva", "2008.0_Live",
            {"/mandriva/MandrivaLinux/official/iso/2008.0/"
             "mandriva-linux-2008-one-GNOME-cdrom-i586.iso"},
            fromIso);
        row("Mandriva", "2007.1_NetInstall_x64",
            {"/mandriva/MandrivaLinux/official/2007.1/x86_64/install/images/all.img"}, untouched);
        row("FreeBSD", "7.0_x64", {"/files/freebsd-7.0-x64.img.gz"}, untouched);
        row("FreeBSD", "6.3", {"/files/freebsd-6.3.img.gz"}, untouched);
        row("Debian", "Testing", {debianNet + "linux", debianNet + "initrd.gz"},
            "video=vesa:ywrap,mtrr vga=788 installgui");
        row("CentOS", "5_x64",
            {"/centos/5/os/x86_64/images/pxeboot/vmlinuz",
             "/centos/5/os/x86_64/images/pxeboot/initrd.img"},
            pxe, "/centos/5/os/x86_64");
        // The architecture appears only in the boot path. The folder in the note stops at
        // inst-source, the same for either architecture.
        row("openSUSE", "Factory_x64",
            {"/distribution/SL-OSS-factory/inst-source/boot/x86_64/loader/linux",
             "/distribution/SL-OSS-factory/inst-source/boot/x86_64/loader/initrd"},
            pxe, "/distribution/SL-OSS-factory/inst-source");
        row("openSUSE", "10.3",
            {"/distribution/10.3/repo/oss/boot/i386/loader/linux",
             "/distribution/10.3/repo/oss/boot/i386/loader/initrd"},
            pxe, "/distribution/10.3/repo/oss");
        row("NetBSD", "4.0", {"/pub/NetBSD/NetBSD-4.0/i386/binary/kernel/netbsd-INSTALL.gz"},
            untouched);
        // The two words of the release change places and case: "2008 Minime" becomes minime-2008
        // in the file name.
        row("PCLinuxOS", "2008 Minime_Live",
            {"/pclinuxos/pclinuxos/live-cd/english/preview/pclinuxos-minime-2008.iso"}, fromIso);
        row("Damn Small Linux", "4.3_Live",
            {"/pub/Linux/distributions/damnsmall/current/dsl-4.3-initrd.iso"}, fromIso);
        row("Linux Mint", "4.0_Live", {"/mirrors/linux/linuxmint/4.0/LinuxMint-4.0.iso"}, fromIso);
        // Marked live, but fetched as a separate kernel and initrd. With no isolinux.cfg to read,
        // the recipe must supply the whole option line itself.
        row("Parted Magic", "2.1_Live",
            {"/files/partedmagic-2.1-kernel", "/files/partedmagic-2.1-initrd"},
            "noapic root=/dev/ram0 init=/linuxrc ramdisk_size=200000 keymap=us liveusb vga=791 "
            "quiet toram");
        const QString fwArgs = QStringLiteral(
            "load_ramdisk=1 prompt_ramdisk=0 ramdisk_size=100000 rw root=/dev/ram quiet vga=791");
        // Three requests, in order: the listing page first, because the file names come from it,
        // then the kernel, then the initrd.
        row("Frugalware", "Testing",
            {fwTesting, fwTesting + "  vmlinuz-2.6.25-fw1-i686",
             fwTesting + "  initrd-i686.img.gz"},
            fwArgs);
        row("Frugalware", "Stable_x64",
            {fwStable, fwStable + "vmlinuz-2.6.24-fw4-x86_64", fwStable + "initrd-x86_64.img.gz"},
            fwArgs);
        // Only the page is asked for. The recipe stops before any file is fetched, so the options
        // keep the value set before the run.
        row("Frugalware", "Current", {fwCurrent}, untouched, {},
            "the page names no kernel (vmlinuz…) for i686");
    }
    void versionChosen()
    {
        QFETCH(QString, distro);
        QFETCH(QString, version);
        QFETCH(QStringList, paths);
        QFETCH(QString, bootArgs);
        QFETCH(QString, noteFolder);
        QFETCH(QString, failure);

        // A new folder per row, so a file left by one row can never satisfy the existence and
        // content checks of the next.
        QTemporaryDir dir;
        engine::Engine w;
        w.tools = engine::locateTools();
        w.targetKind = QStringLiteral("Hard Disk");
        // The trailing slash matters: file names are appended straight to these folders, as in
        // installDir followed by "ozkkern".
        w.scratchDir = dir.filePath(QStringLiteral("scratch")) + QLatin1Char('/');
        w.targetRoot = dir.filePath(QStringLiteral("target")) + QLatin1Char('/');
        w.installDir = w.targetRoot;
        QDir().mkpath(w.scratchDir);
        QDir().mkpath(w.installDir);
        w.chosenDistro = distro;
        w.chosenRelease = version;
        // These three fields start with known values so that the checks can tell whether a recipe
        // kept, replaced or cleared them. A kernel-only version must empty the two initrd fields,
        // while a kernel and initrd pair must leave the command word as it is.
        w.bootArgs = untouched;
        w.initrdCmdWord = QStringLiteral("initrd");
        w.initrdFilePath = QStringLiteral("/ozkinit");
        // The server outlives the rows, so without this the log would still hold the paths of
        // earlier ones.
        server_->clearLog();

        const Outcome o = w.instCatalogue();

        QStringList files = server_->requestedPaths();
        // Removing the checksum requests keeps the rest in order, so the comparison also checks
        // the sequence of fetches and that nothing else was asked for.
        files.removeIf(isList);
        QCOMPARE(files, paths);
        // The paths have been compared already, so a failing row still proves what was requested.
        // It must also leave no kernel in the install folder.
        if (!failure.isEmpty()) {
            QVERIFY(!o.ok());
            QCOMPARE(o.reason, failure);
            QVERIFY(!QFileInfo::exists(w.installDir + QStringLiteral("ozkkern")));
            return;
        }
        QVERIFY2(o.ok(), qPrintable(o.step + QStringLiteral(": ") + o.reason));
        QCOMPARE(w.bootArgs, bootArgs);
        // The expected host carries the port, because the server listens on one found at run time.
        const QString host = distro == QLatin1String("CentOS")
                                 ? QStringLiteral("centos.mirror.test")
                                 : QStringLiteral("127.0.0.1:%1").arg(server_->port());
        // The recipe's note, then that nothing was checked: the server has no lists.
        const QString recipeNote = noteFolder.isEmpty() ? QString() : note(host, noteFolder);
        // The recipe's note must come first and the checksum warning directly after it. Only the
        // start is compared; what follows the colon is not. Without a recipe note the text must
        // begin with the warning itself.
        QVERIFY2(w.afterBootNote.startsWith(recipeNote +
                                                     QStringLiteral("\nNot verified against a "
                                                                    "published checksum: ")),
                 qPrintable(w.afterBootNote));
        // Checks both ways: the signing key sentence must be there for Debian and absent for every
        // other distro.
        QCOMPARE(w.afterBootNote.contains(
                     QStringLiteral("not verified against Debian's signing key")),
                 distro == QLatin1String("Debian"));
        // The run rewrites the chosen release without its markers, so "9_Live_x64" ends as "9".
        QCOMPARE(w.chosenRelease, recipes::readMarkers(version).release);

        // Where each fetched file went.
        const recipes::Plan plan = recipes::plan(distro, recipes::readMarkers(version));
        switch (plan.kind) {
        case recipes::Kind::LiveIso:
            // The downloaded image stays in the scratch folder; what goes to the install folder is
            // the kernel taken out of it, hence the text written in initTestCase. For the initrd
            // only its presence is checked.
            QCOMPARE(readFile(w.scratchDir + QStringLiteral("ozkiso.iso")),
                     readFile(iso_));
            QCOMPARE(readFile(w.installDir + QStringLiteral("ozkkern")),
                     QByteArray("kernel"));
            QVERIFY(QFileInfo::exists(w.installDir + QStringLiteral("ozkinit")));
            break;
        // The bundled memdisk is installed as the kernel, and the downloaded image takes the place
        // of the initrd.
        case recipes::Kind::MemdiskImage:
            QCOMPARE(readFile(w.installDir + QStringLiteral("ozkkern")),
                     readFile(QStringLiteral(":/memdisk")));
            QCOMPARE(readFile(w.installDir + QStringLiteral("ozkinit")), readFile(gz_));
            break;
        // The download itself is the kernel, still compressed, and there must be no initrd file.
        // The boot entry has to agree, so all three initrd fields are empty and the type flag
        // names the kernel format.
        case recipes::Kind::KernelOnly:
            QCOMPARE(readFile(w.installDir + QStringLiteral("ozkkern")), readFile(gz_));
            QVERIFY(!QFileInfo::exists(w.installDir + QStringLiteral("ozkinit")));
            QCOMPARE(w.kernelTypeFlag, QStringLiteral("--type=netbsd"));
            QCOMPARE(w.initrdCmdWord, QString());
            QCOMPARE(w.initrdFilePath, QString());
            QCOMPARE(w.initrdExtra, QString());
            break;
        case recipes::Kind::WholeImage:
            // QFAIL returns from the function, so control does not run on into the pair checks
            // below.
            QFAIL("no version of old is written whole");
        case recipes::Kind::NetbootPair:
        // Once fetched, names found on a listing page and names built from a pattern are placed
        // the same way. The empty type flag and the kept command word mark an ordinary Linux
        // entry.
        case recipes::Kind::ListedPair:
            QCOMPARE(readFile(w.installDir + QStringLiteral("ozkkern")),
                     readFile(kernel_));
            QCOMPARE(readFile(w.installDir + QStringLiteral("ozkinit")), readFile(gz_));
            QCOMPARE(w.kernelTypeFlag, QString());
            QCOMPARE(w.initrdCmdWord, QStringLiteral("initrd"));
            break;
        }
    }

    // Whatever slashes the two parts bring, exactly one ends up between them. The rows cover none
    // on the base, one on either side, none at all and both, and a port in the base survives.
    void serverBasesJoin_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        QTest::newRow("host only") << "http://h"
                                   << "/a/b"
                                   << "http://h/a/b";
        QTest::newRow("folder") << "ftp://h:2121/pub/"
                                << "a/b"
                                << "ftp://h:2121/pub/a/b";
        QTest::newRow("folder without slash") << "https://h/pub"
                                              << "a"
                                              << "https://h/pub/a";
        QTest::newRow("both slashes") << "https://h/pub/"
                                      << "/a"
                                      << "https://h/pub/a";
    }
    void serverBasesJoin()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QTEST(servers::join(base, path), "url");
    }

    // The variable is pointed at a file that is never created, so each base has to come from the
    // built-in table. The loopback setting is put back at the end.
    void serverDefaultsWithoutConfiguration()
    {
        const QByteArray saved = qgetenv("OSTRAKIN_SERVERS");
        qputenv("OSTRAKIN_SERVERS", work_.filePath(QStringLiteral("none.conf")).toLocal8Bit());
        for (const servers::Server &s : servers::table()) {
            const QString b = servers::base(QString::fromLatin1(s.key));
            QCOMPARE(b, QString::fromLatin1(s.defaultBase));
            // This entry is a bare host name, so it is left out of the check for a scheme followed
            // by a host.
            if (QLatin1String(s.key) != QLatin1String("centos-install"))
                QVERIFY2(
                    QRegularExpression(QStringLiteral("^(https?|ftp)://[^/]+")).match(b).hasMatch(),
                    qPrintable(b));
        }
        // The note names the host of the base and the folder below its path.
        QCOMPARE(servers::hostForUser(QStringLiteral("opensuse")), QStringLiteral("ftp5.gwdg.de"));
        // The folder is given with a leading slash and no trailing one, the form the installer
        // prompt in the note shows.
        QCOMPARE(servers::folderForUser(QStringLiteral("opensuse")),
                 QStringLiteral("/pub/opensuse/discontinued"));
        QCOMPARE(servers::hostForUser(QStringLiteral("centos-install")),
                 QStringLiteral("vault.centos.org"));
        qputenv("OSTRAKIN_SERVERS", saved);
    }
};

// The class with Q_OBJECT lives in a source file, so the generated moc code has to be included
// below it, where the class is already complete.
QTEST_MAIN(RecipesTest)
#include "test_recipes.moc"
