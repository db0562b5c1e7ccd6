// Today's releases as the distributions lay out their trees: where each
// version's checksum list is, what signs it and with whose key, which of the
// names the list holds is the version's file (a point release renames it,
// another architecture or flavour must not be taken), and the kernel
// options a netboot pair gets. Typed out from the distributions' download
// pages, not from the code.

#include "catalogue/catalogue.h"
#include "catalogue/releaseindex.h"
#include "catalogue/releases.h"
#include "download/signedrelease.h"
#include "system/command.h"

#include <QtTest>

namespace
{

struct Row {
    const char *distro, *version;
    const char *list;    // the list on the main server
    const char *archive; // the list in the archive tree; "" none
    const char
        *signature;    // the signature's suffix, "clearsigned", "InRelease", "none"; "file .sig"
    const char *owner; // whose key verifies it, where Debian or Ostrakin ships it; "" none
    const char *file, *notFile; // a name the list gives that is the file, one that is not
    const char *initrd;         // netboot: the initrd's name; "" for an image
    const char *options;        // with the tree at "T"; "" from the image
};

const char *debNetList12 = "https://mirrors.kernel.org/debian/dists/bookworm/InRelease";
const char *debNetArch12 = "https://archive.debian.org/debian/dists/bookworm/InRelease";
const char *debNetList13 = "https://mirrors.kernel.org/debian/dists/trixie/InRelease";
const char *debNetArch13 = "https://archive.debian.org/debian/dists/trixie/InRelease";
const char *debLive =
    "https://cdimage.debian.org/debian-cd/current-live/amd64/iso-hybrid/SHA256SUMS";
const char *debLiveArch12 = "https://cdimage.debian.org/cdimage/archive/{12\\.\\d+\\.\\d+-live}/"
                            "amd64/iso-hybrid/SHA256SUMS";
const char *debLiveArch13 = "https://cdimage.debian.org/cdimage/archive/{13\\.\\d+\\.\\d+-live}/"
                            "amd64/iso-hybrid/SHA256SUMS";
const char *dInst = "vga=788 --- quiet";
const char *bsdList = "https://download.freebsd.org/releases/ISO-IMAGES/%1/"
                      "CHECKSUM.SHA256-FreeBSD-%1-RELEASE-amd64";
const char *bsdArchive = "https://ftp-archive.freebsd.org/pub/FreeBSD-Archive/old-releases/"
                         "ISO-IMAGES/%1/CHECKSUM.SHA256-FreeBSD-%1-RELEASE-amd64";

// clang-format off
const QList<Row> rows = {
    {"Arch Linux", "Latest_Live_x64", "https://geo.mirror.pkgbuild.com/iso/latest/sha256sums.txt", "", "file .sig", "Arch Linux", "archlinux-2026.12.01-x86_64.iso", "archlinux-x86_64.iso", "", ""},
    {"CentOS", "Stream 9_NetInstall_x64", "https://mirror.stream.centos.org/9-stream/BaseOS/x86_64/os/.treeinfo", "https://vault.centos.org/9-stream/BaseOS/x86_64/os/.treeinfo", "none", "", "images/pxeboot/vmlinuz", "images/pxeboot/vmlinuz.hmac", "images/pxeboot/initrd.img", "inst.repo=T"},
    {"CentOS", "Stream 10_NetInstall_x64", "https://mirror.stream.centos.org/10-stream/BaseOS/x86_64/os/.treeinfo", "https://vault.centos.org/10-stream/BaseOS/x86_64/os/.treeinfo", "none", "", "images/pxeboot/vmlinuz", "images/efiboot.img", "images/pxeboot/initrd.img", "inst.repo=T"},
    {"Debian", "12 Graphical_NetInstall", debNetList12, debNetArch12, "InRelease", "Debian", "netboot/gtk/debian-installer/i386/linux", "netboot/gtk/debian-installer/amd64/linux", "netboot/gtk/debian-installer/i386/initrd.gz", dInst},
    {"Debian", "12 Graphical_NetInstall_x64", debNetList12, debNetArch12, "InRelease", "Debian", "netboot/gtk/debian-installer/amd64/linux", "netboot/debian-installer/amd64/linux", "netboot/gtk/debian-installer/amd64/initrd.gz", dInst},
    {"Debian", "12 Text_NetInstall", debNetList12, debNetArch12, "InRelease", "Debian", "netboot/debian-installer/i386/linux", "netboot/gtk/debian-installer/i386/linux", "netboot/debian-installer/i386/initrd.gz", dInst},
    {"Debian", "12 Text_NetInstall_x64", debNetList12, debNetArch12, "InRelease", "Debian", "netboot/debian-installer/amd64/linux", "cdrom/vmlinuz", "netboot/debian-installer/amd64/initrd.gz", dInst},
    {"Debian", "12 Standard_Live_x64", debLive, debLiveArch12, ".sign", "Debian", "debian-live-12.12.0-amd64-standard.iso", "debian-live-13.2.0-amd64-standard.iso", "", ""},
    {"Debian", "12 GNOME_Live_x64", debLive, debLiveArch12, ".sign", "Debian", "debian-live-12.12.0-amd64-gnome.iso", "debian-live-12.12.0-amd64-gnome.iso.contents", "", ""},
    {"Debian", "12 KDE_Live_x64", debLive, debLiveArch12, ".sign", "Debian", "debian-live-12.9.0-amd64-kde.iso", "debian-live-12.9.0-amd64-gnome.iso", "", ""},
    {"Debian", "12 Xfce_Live_x64", debLive, debLiveArch12, ".sign", "Debian", "debian-live-12.12.0-amd64-xfce.iso", "debian-live-12.12.0-i386-xfce.iso", "", ""},
    {"Debian", "13 Graphical_NetInstall_x64", debNetList13, debNetArch13, "InRelease", "Debian", "netboot/gtk/debian-installer/amd64/linux", "netboot/debian-installer/amd64/linux", "netboot/gtk/debian-installer/amd64/initrd.gz", dInst},
    {"Debian", "13 Text_NetInstall_x64", debNetList13, debNetArch13, "InRelease", "Debian", "netboot/debian-installer/amd64/linux", "netboot/gtk/debian-installer/amd64/linux", "netboot/debian-installer/amd64/initrd.gz", dInst},
    {"Debian", "13 Standard_Live_x64", debLive, debLiveArch13, ".sign", "Debian", "debian-live-13.2.0-amd64-standard.iso", "debian-live-12.12.0-amd64-standard.iso", "", ""},
    {"Debian", "13 GNOME_Live_x64", debLive, debLiveArch13, ".sign", "Debian", "debian-live-13.2.0-amd64-gnome.iso", "debian-live-13.2.0-amd64-gnome.packages", "", ""},
    {"Debian", "13 KDE_Live_x64", debLive, debLiveArch13, ".sign", "Debian", "debian-live-13.10.0-amd64-kde.iso", "debian-live-13.2.0-amd64-lxqt.iso", "", ""},
    {"Debian", "13 Xfce_Live_x64", debLive, debLiveArch13, ".sign", "Debian", "debian-live-13.2.0-amd64-xfce.iso", "debian-live-13.2.0-amd64-xfce.iso.log", "", ""},
    {"Fedora", "44_NetInstall_x64", "https://dl.fedoraproject.org/pub/fedora/linux/releases/44/Everything/x86_64/os/.treeinfo", "https://archives.fedoraproject.org/pub/archive/fedora/linux/releases/44/Everything/x86_64/os/.treeinfo", "none", "", "images/pxeboot/vmlinuz", "images/install.img", "images/pxeboot/initrd.img", "inst.repo=T"},
    {"Fedora", "44_Live_x64", "https://dl.fedoraproject.org/pub/fedora/linux/releases/44/Workstation/x86_64/iso/{Fedora-Workstation-44-[0-9.]+-x86_64-CHECKSUM}", "https://archives.fedoraproject.org/pub/archive/fedora/linux/releases/44/Workstation/x86_64/iso/{Fedora-Workstation-44-[0-9.]+-x86_64-CHECKSUM}", "clearsigned", "Fedora", "Fedora-Workstation-Live-44-1.6.x86_64.iso", "Fedora-Workstation-Live-43-1.6.x86_64.iso", "", ""},
    {"Fedora", "45_NetInstall_x64", "https://dl.fedoraproject.org/pub/fedora/linux/releases/45/Everything/x86_64/os/.treeinfo", "https://archives.fedoraproject.org/pub/archive/fedora/linux/releases/45/Everything/x86_64/os/.treeinfo", "none", "", "images/pxeboot/vmlinuz", "images/pxeboot/initrd.img", "images/pxeboot/initrd.img", "inst.repo=T"},
    {"Fedora", "45_Live_x64", "https://dl.fedoraproject.org/pub/fedora/linux/releases/45/Workstation/x86_64/iso/{Fedora-Workstation-45-[0-9.]+-x86_64-CHECKSUM}", "https://archives.fedoraproject.org/pub/archive/fedora/linux/releases/45/Workstation/x86_64/iso/{Fedora-Workstation-45-[0-9.]+-x86_64-CHECKSUM}", "clearsigned", "Fedora", "Fedora-Workstation-Live-x86_64-45-1.2.iso", "Fedora-Workstation-Live-45-1.2.aarch64.iso", "", ""},
    {"FreeBSD", "14.5_x64", bsdList, bsdArchive, "none", "", "FreeBSD-14.5-RELEASE-amd64-memstick.img.xz", "FreeBSD-14.5-RELEASE-amd64-memstick.img", "", ""},
    {"FreeBSD", "15.1_x64", bsdList, bsdArchive, "none", "", "FreeBSD-15.1-RELEASE-amd64-memstick.img.xz", "FreeBSD-15.1-RELEASE-amd64-mini-memstick.img.xz", "", ""},
    {"Linux Mint", "22 Cinnamon_Live_x64", "https://mirrors.edge.kernel.org/linuxmint/stable/{22\\.\\d+}/sha256sum.txt", "", ".gpg", "Linux Mint", "linuxmint-22.2-cinnamon-64bit.iso", "linuxmint-22.2-cinnamon-64bit-edge.iso", "", ""},
    {"Linux Mint", "22 MATE_Live_x64", "https://mirrors.edge.kernel.org/linuxmint/stable/{22\\.\\d+}/sha256sum.txt", "", ".gpg", "Linux Mint", "linuxmint-22.1-mate-64bit.iso", "linuxmint-22.1-xfce-64bit.iso", "", ""},
    {"Linux Mint", "22 Xfce_Live_x64", "https://mirrors.edge.kernel.org/linuxmint/stable/{22\\.\\d+}/sha256sum.txt", "", ".gpg", "Linux Mint", "linuxmint-22.2-xfce-64bit.iso", "linuxmint-21.3-xfce-64bit.iso", "", ""},
    {"openSUSE", "16.0_NetInstall_x64", "https://download.opensuse.org/distribution/leap/16.0/repo/oss/CHECKSUMS", "https://ftp5.gwdg.de/pub/opensuse/discontinued/distribution/leap/16.0/repo/oss/CHECKSUMS", ".asc", "openSUSE", "boot/x86_64/loader/linux", "boot/aarch64/linux", "boot/x86_64/loader/initrd", "root=live:T/../../offline/Leap-16.0-online-installer-x86_64.install.iso ip=dhcp inst.install_url=T"},
    {"openSUSE", "Tumbleweed_NetInstall_x64", "https://download.opensuse.org/tumbleweed/repo/oss/CHECKSUMS", "", ".asc", "openSUSE", "boot/x86_64/loader/linux", "boot/i386/loader/linux", "boot/x86_64/loader/initrd", "install=T"},
    {"Ubuntu", "24.04_Live_x64", "https://releases.ubuntu.com/24.04/SHA256SUMS", "https://old-releases.ubuntu.com/releases/24.04/SHA256SUMS", ".gpg", "Ubuntu", "ubuntu-24.04.5.1-desktop-amd64.iso", "ubuntu-24.04.3-live-server-amd64.iso", "", ""},
    {"Ubuntu", "24.04 Server_Live_x64", "https://releases.ubuntu.com/24.04/SHA256SUMS", "https://old-releases.ubuntu.com/releases/24.04/SHA256SUMS", ".gpg", "Ubuntu", "ubuntu-24.04.3-live-server-amd64.iso", "ubuntu-24.04.3-live-server-arm64.iso", "", ""},
    {"Ubuntu", "26.04_Live_x64", "https://releases.ubuntu.com/26.04/SHA256SUMS", "https://old-releases.ubuntu.com/releases/26.04/SHA256SUMS", ".gpg", "Ubuntu", "ubuntu-26.04-desktop-amd64.iso", "ubuntu-26.04-desktop-amd64.iso.zsync", "", ""},
    {"Ubuntu", "26.04 Server_Live_x64", "https://releases.ubuntu.com/26.04/SHA256SUMS", "https://old-releases.ubuntu.com/releases/26.04/SHA256SUMS", ".gpg", "Ubuntu", "ubuntu-26.04.1-live-server-amd64.iso", "ubuntu-24.04.1-live-server-amd64.iso", "", ""},
};
// clang-format on

QString signatureWord(const releases::Release &r)
{
    using releases::Signature;
    switch (r.signature) {
    case Signature::None:
        return QStringLiteral("none");
    case Signature::Detached:
        return QString::fromLatin1(r.suffix);
    case Signature::Clearsigned:
        return QStringLiteral("clearsigned");
    case Signature::InRelease:
        return QStringLiteral("InRelease");
    case Signature::OfFile:
        return QStringLiteral("file ") + QString::fromLatin1(r.suffix);
    }
    return {};
}

} // namespace

class ReleaseTableTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The built-in servers, whatever the machine configures.
        qputenv("OSTRAKIN_SERVERS", "/nonexistent/servers.conf");
        qunsetenv("OSTRAKIN_KEYRINGS");
    }

    void everyRelease_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < rows.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(rows[i].distro),
                                                                 QLatin1String(rows[i].version))))
                << i;
    }
    void everyRelease()
    {
        QFETCH(int, index);
        const Row &want = rows[index];
        const releases::Release *r =
            releases::find(QLatin1String(want.distro), QLatin1String(want.version));
        QVERIFY(r);
        // FreeBSD's lists carry the release's number ("%1").
        const QString number = recipes::readMarkers(QLatin1String(want.version)).release;
        QCOMPARE(releaseindex::indexUrl(*r), QString::fromLatin1(want.list).replace("%1", number));
        QCOMPARE(releaseindex::indexUrl(*r, true),
                 QString::fromLatin1(want.archive).replace("%1", number));
        QCOMPARE(signatureWord(*r), QLatin1String(want.signature));
        // Whose key it is when Debian or Ostrakin ships it; the others are
        // checked against the list their server sends.
        const releases::Keyring *ring = releases::keyring(QLatin1String(r->keyring));
        const bool shipped = ring && (ring->path || ring->armored);
        QCOMPARE(shipped ? QLatin1String(ring->owner) : QLatin1String(""),
                 QLatin1String(want.owner));

        QVERIFY2(releases::matches(*r, 0, QLatin1String(want.file)), want.file);
        QVERIFY2(!releases::matches(*r, 0, QLatin1String(want.notFile)), want.notFile);
        const bool pair = *want.initrd != '\0';
        QCOMPARE(r->kind == recipes::Kind::NetbootPair, pair);
        // FreeBSD's memstick image is written whole over the stick.
        QCOMPARE(r->kind == recipes::Kind::WholeImage, QLatin1String(want.distro) == "FreeBSD");
        if (pair) {
            QVERIFY2(releases::matches(*r, 1, QLatin1String(want.initrd)), want.initrd);
            QVERIFY(!releases::matches(*r, 1, QLatin1String(want.file)));
        }
        const recipes::Plan p = recipes::plan(QLatin1String(want.distro),
                                              recipes::readMarkers(QLatin1String(want.version)));
        QVERIFY(p.found);
        QCOMPARE(p.release, r);
        QCOMPARE(p.setsBootArgs, *want.options != '\0');
        QCOMPARE(releases::options(*r, QStringLiteral("T")), QLatin1String(want.options));
    }

    // Every new version is in the catalogue after the versions of old, each
    // distribution preselects its newest release, and every version of the
    // catalogue has exactly one recipe.
    void catalogueLists()
    {
        QStringList inTable;
        for (const Row &r : rows)
            inTable << QLatin1String(r.distro) + QLatin1Char(' ') + QLatin1String(r.version);
        QStringList listed;
        for (const catalogue::Entry &e : catalogue::entries()) {
            const QStringList added = releases::versionsOf(e.name);
            QCOMPARE(e.versions.mid(e.versions.size() - added.size()), added);
            for (const QString &v : added)
                listed << e.name + QLatin1Char(' ') + v;
        }
        QCOMPARE(listed, inTable);
        const QMap<QString, QString> defaults{
            {"Arch Linux", "Latest_Live_x64"},
            {"CentOS", "Stream 10_NetInstall_x64"},
            {"Debian", "13 Graphical_NetInstall_x64"},
            {"Fedora", "45_Live_x64"},
            {"FreeBSD", "15.1_x64"},
            {"Linux Mint", "22 Cinnamon_Live_x64"},
            {"openSUSE", "16.0_NetInstall_x64"},
            {"Ubuntu", "26.04_Live_x64"},
        };
        for (auto it = defaults.begin(); it != defaults.end(); ++it)
            QCOMPARE(catalogue::find(it.key())->defaultVersion, it.value());
        // A distribution with nothing current keeps its default.
        QCOMPARE(catalogue::find(QStringLiteral("Mandriva"))->defaultVersion,
                 QStringLiteral("2008.1_Live"));
    }

    // Each pinned fingerprint is the one the distribution publishes, and the
    // key data (the Debian package's keyring, or the key Ostrakin ships) holds
    // that key.
    void pinnedKeys()
    {
        const QMap<QString, QString> published{
            // Debian's CD signing key, on debian.org's verification page.
            {"debian-cd", "DF9B9C49EAA9298432589D76DA87E80D6294BE9B"},
            // Ubuntu CD Image Automatic Signing Key (2012), on ubuntu.com's
            // "how to verify" tutorial.
            {"ubuntu", "843938DF228D22F7B3742BC0D94AA3F0EFE21092"},
            // Fedora (44) and Fedora (45), on fedoraproject.org's security page.
            {"fedora-44", "36F612DCF27F7D1A48A835E4DBFCF71C6D9F90A6"},
            {"fedora-45", "4F50A6114CD5C6976A7F1179655A4B02F577861E"},
            // openSUSE Project Signing Key, in openSUSE's announcement of its
            // 4096-bit key.
            {"opensuse", "AD485664E901B867051AB15F35A2F86E29B700A4"},
            // Linux Mint ISO Signing Key, in Linux Mint's installation guide
            // (verifying the ISO image).
            {"mint", "27DEB15644C6B3CF3BD7D291300F846BA25BAE09"},
        };
        QStringList pinned;
        for (const releases::Keyring &k : releases::keyrings()) {
            if (!k.path && !k.armored)
                continue;
            const QString path = releaseindex::keyringFile(k).path;
            if (k.path)
                QVERIFY2(!signedrelease::installedKeyring(QLatin1String(k.path)).isEmpty(),
                         qPrintable(QLatin1String(k.path) + QStringLiteral(" (install ") +
                                    QLatin1String(k.package) + QStringLiteral(")")));
            QVERIFY2(!path.isEmpty(), k.key);
            if (!k.fingerprint)
                continue;
            pinned << QLatin1String(k.key);
            QCOMPARE(QLatin1String(k.fingerprint), published.value(QLatin1String(k.key)));
            const CommandResult r =
                runCommand(QStringLiteral("/usr/bin/gpg"),
                           {QStringLiteral("--show-keys"), QStringLiteral("--with-colons"), path});
            QVERIFY2(r.succeeded(), qPrintable(r.describe()));
            QVERIFY2(r.out.contains("fpr:::::::::" + QByteArray(k.fingerprint) + ":"),
                     k.fingerprint);
        }
        pinned.sort();
        QCOMPARE(pinned, published.keys());
        QVERIFY(releaseindex::dearmor("no key").isEmpty());
    }

    // Versions in names, compared part by part as numbers, whatever their
    // number of parts.
    void versionOrder_data()
    {
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("newer");
        QTest::newRow("a re-spin's fourth part") << "ubuntu-24.04.5-desktop-amd64.iso"
                                                 << "ubuntu-24.04.5.1-desktop-amd64.iso";
        QTest::newRow("the first point release") << "ubuntu-26.04-desktop-amd64.iso"
                                                 << "ubuntu-26.04.1-desktop-amd64.iso";
        QTest::newRow("10 after 9") << "ubuntu-24.04.9-desktop-amd64.iso"
                                    << "ubuntu-24.04.10-desktop-amd64.iso";
        QTest::newRow("a re-spin before the next point release")
            << "ubuntu-24.04.5.1-desktop-amd64.iso"
            << "ubuntu-24.04.6-desktop-amd64.iso";
        QTest::newRow("Mint without a point") << "linuxmint-22-cinnamon-64bit.iso"
                                              << "linuxmint-22.1-cinnamon-64bit.iso";
        QTest::newRow("leading zeros") << "archlinux-2026.09.01-x86_64.iso"
                                       << "archlinux-2026.10.01-x86_64.iso";
        QTest::newRow("Fedora's compose") << "Fedora-Workstation-Live-44-1.6.x86_64.iso"
                                          << "Fedora-Workstation-Live-44-1.10.x86_64.iso";
    }
    void versionOrder()
    {
        QFETCH(QString, older);
        QFETCH(QString, newer);
        QVERIFY(releaseindex::compareNames(older, newer) < 0);
        QVERIFY(releaseindex::compareNames(newer, older) > 0);
        QCOMPARE(releaseindex::compareNames(newer, newer), 0);
        // Whichever comes first in the list.
        const QString any = QStringLiteral("^.*$");
        QCOMPARE(releaseindex::newest({older, newer}, any), newer);
        QCOMPARE(releaseindex::newest({newer, older}, any), newer);
    }

    // The lists as the servers publish them (tests/data/published): the
    // row's file and its sum are found in them.
    void publishedLists_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("distro");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sum");
        QTest::newRow("Ubuntu 26.04 desktop: the point release")
            << "ubuntu-26.04-SHA256SUMS"
            << "Ubuntu"
            << "26.04_Live_x64"
            << "ubuntu-26.04.1-desktop-amd64.iso"
            << "601e30fbf5d97759367c632e2c33630665039b7e2158fd068403da3ccf1bda1f";
        QTest::newRow("Ubuntu 26.04 server, not the WSL image")
            << "ubuntu-26.04-SHA256SUMS"
            << "Ubuntu"
            << "26.04 Server_Live_x64"
            << "ubuntu-26.04.1-live-server-amd64.iso"
            << "cc8a95cde20f6ced61a322420de00f10cc3c90ced545daa46cb9c1a117f1d927";
        QTest::newRow("Ubuntu 24.04 desktop: the four-part re-spin")
            << "ubuntu-24.04-SHA256SUMS.lines"
            << "Ubuntu"
            << "24.04_Live_x64"
            << "ubuntu-24.04.5.1-desktop-amd64.iso"
            << "4da4a0c9035da8e68a59a838674f403f0a54472c78a83b4fb7f78d03588f85a7";
        QTest::newRow("Ubuntu 24.04 server beside the desktop re-spin")
            << "ubuntu-24.04-SHA256SUMS.lines"
            << "Ubuntu"
            << "24.04 Server_Live_x64"
            << "ubuntu-24.04.5-live-server-amd64.iso"
            << "97f3d7ffb032c3eb3b23d2c8be9cc76e60c2c1f2c0146ba5ba9fe01cafae0fd8";
        QTest::newRow("FreeBSD 15.1: the memstick image in the signed copy")
            << "CHECKSUM.SHA256-FreeBSD-15.1-RELEASE-amd64.asc"
            << "FreeBSD"
            << "15.1_x64"
            << "FreeBSD-15.1-RELEASE-amd64-memstick.img.xz"
            << "ab63c91cd501cedfa7a28020464f2991123ea599c061ca9080c4e453cb0a8e76";
        QTest::newRow("Fedora 44 Workstation")
            << "Fedora-Workstation-44-1.7-x86_64-CHECKSUM.lines"
            << "Fedora"
            << "44_Live_x64"
            << "Fedora-Workstation-Live-44-1.7.x86_64.iso"
            << "1620295f6a00c27c3208f0c00b8ece4eab1ec69b9002152d9"
               "7488bf26a426ddf";
        QTest::newRow("Linux Mint 22.3 Xfce") << "mint-22.3-sha256sum.txt.lines"
                                              << "Linux Mint"
                                              << "22 Xfce_Live_x64"
                                              << "linuxmint-22.3-xfce-64bit.iso"
                                              << "45a835b5dddaf40e84d776549e0b19b3fbd49673b6cc6434e"
                                                 "bddbfcd217df776";
    }
    void publishedLists()
    {
        QFETCH(QString, file);
        QFETCH(QString, distro);
        QFETCH(QString, version);
        QFETCH(QString, name);
        QFETCH(QString, sum);
        QFile f(QStringLiteral(OSTRAKIN_TEST_DATA "/published/") + file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        QByteArray list = f.readAll();
        if (list.startsWith("-----BEGIN PGP SIGNED MESSAGE-----"))
            list = signedrelease::clearsignedText(list);
        const releases::Release *r = releases::find(distro, version);
        QVERIFY(r);
        const QList<QPair<QString, QString>> sums = releaseindex::sumsIn(list, r->format);
        QStringList names;
        for (const auto &s : sums)
            names << s.first;
        const QString found = releaseindex::newest(names, releases::pattern(*r, 0));
        QCOMPARE(found, name);
        // A name is whole: one read with a line break after it (a link's
        // "%0A", say) is none of the row's files.
        QVERIFY(!releases::matches(*r, 0, name + QLatin1Char('\n')));
        QString foundSum;
        for (const auto &s : sums)
            if (s.first == found)
                foundSum = s.second;
        QCOMPARE(foundSum, sum);
    }

    void listsAndPages()
    {
        // An autoindex page: subfolders end in "/", the parent and sort links are not names.
        const QString page = QStringLiteral(
            "<a href=\"../\">../</a><a href=\"?C=M;O=A\">Date</a><a href=\"22/\">22/</a>"
            "<a href=\"22.1/\">22.1/</a><a href=\"22.10/\">22.10/</a><a href=\"22.9/\">22.9/</a>"
            "<a href=\"https://elsewhere.example/\">x</a><a href=\"sha256sum.txt\">s</a>"
            "<a href=\"a%20b.iso\">a b</a>");
        const QStringList names = releaseindex::listedNames(page);
        QCOMPARE(names,
                 (QStringList{"22/", "22.1/", "22.10/", "22.9/", "sha256sum.txt", "a b.iso"}));
        QStringList folders;
        for (const QString &n : names)
            if (n.endsWith(QLatin1Char('/')))
                folders << n.chopped(1);
        QCOMPARE(releaseindex::newest(folders, QStringLiteral("^(?:22\\.\\d+)$")),
                 QStringLiteral("22.10"));
        QCOMPARE(releaseindex::newest(folders, QStringLiteral("^(?:23\\.\\d+)$")), QString());
        QCOMPARE(releaseindex::newest({"archlinux-2026.11.01-x86_64.iso",
                                       "archlinux-2026.12.01-x86_64.iso",
                                       "archlinux-2026.02.01-x86_64.iso"},
                                      QStringLiteral("^archlinux-.*\\.iso$")),
                 QStringLiteral("archlinux-2026.12.01-x86_64.iso"));

        const QByteArray h1(64, 'a'), h2(64, 'B');
        using L = QList<QPair<QString, QString>>;
        // GNU lines with "*" and "./", BSD lines as Fedora's CHECKSUM has them.
        QCOMPARE(releaseindex::sumsIn("# comment\n" + h1 + " *ubuntu.iso\n" + h2 +
                                          "  ./netboot/linux\nSHA256 (Fedora.iso) = " + h1 +
                                          "\nMD5 (x) = 0123\n" + QByteArray(40, 'c') + "  sha1\n",
                                      releases::Index::Sums),
                 (L{{"ubuntu.iso", QString(h1)},
                    {"netboot/linux", QString(h2).toLower()},
                    {"Fedora.iso", QString(h1)}}));
        // FreeBSD's CHECKSUM.SHA256-FreeBSD-<v>-RELEASE-amd64: BSD lines only.
        const QByteArray h3(64, 'd');
        QCOMPARE(releaseindex::sumsIn(
                     "SHA256 (FreeBSD-15.1-RELEASE-amd64-bootonly.iso) = " + h1 +
                         "\nSHA256 (FreeBSD-15.1-RELEASE-amd64-memstick.img) = " + h2 +
                         "\nSHA256 (FreeBSD-15.1-RELEASE-amd64-memstick.img.xz) = " + h3 + "\n",
                     releases::Index::Sums),
                 (L{{"FreeBSD-15.1-RELEASE-amd64-bootonly.iso", QString(h1)},
                    {"FreeBSD-15.1-RELEASE-amd64-memstick.img", QString(h2).toLower()},
                    {"FreeBSD-15.1-RELEASE-amd64-memstick.img.xz", QString(h3)}}));
        // A tree's .treeinfo: only its [checksums] section counts.
        QCOMPARE(releaseindex::sumsIn("[general]\nname = x\n[images-x86_64]\nkernel = "
                                      "images/pxeboot/vmlinuz\n[checksums]\nimages/pxeboot/vmlinuz "
                                      "= sha256:" +
                                          h1 + "\nimages/efiboot.img = sha1:abc\n",
                                      releases::Index::TreeInfo),
                 (L{{"images/pxeboot/vmlinuz", QString(h1)}}));
    }
};

QTEST_MAIN(ReleaseTableTest)
#include "test_releasetable.moc"
