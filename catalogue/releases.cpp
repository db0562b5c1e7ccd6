#include "catalogue/releases.h"

#include "catalogue/shippedkeys.h"

#include <QRegularExpression>
#include <QUrl>

namespace releases
{

namespace
{

using recipes::Kind;
constexpr Kind pair = Kind::NetbootPair;
constexpr Kind live = Kind::LiveIso;
constexpr Kind whole = Kind::WholeImage;
constexpr Index sums = Index::Sums;
constexpr Index treeinfo = Index::TreeInfo;
constexpr Index release = Index::Release;
constexpr Signature none = Signature::None;
constexpr Signature detached = Signature::Detached;
constexpr Signature clearsigned = Signature::Clearsigned;
constexpr Signature inRelease = Signature::InRelease;
constexpr Signature ofFile = Signature::OfFile;

// Debian's installer: the text one and the graphical (gtk) one, from the
// suite's signed Release down.
#define DEBIAN_NETBOOT(version, suite, arch, gtk)                                                  \
    {                                                                                              \
        "Debian", version, pair, "debian", "/debian/dists/" suite "/",                             \
            "netboot/" gtk "debian-installer/" arch "/linux",                                      \
            "netboot/" gtk "debian-installer/" arch "/initrd\\.gz", "vga=788 --- quiet",           \
            "InRelease", release, inRelease, nullptr, "debian-archive", "debian-archive", nullptr, \
            "main/installer-" arch "/current/images/SHA256SUMS"                                    \
    }
// Debian's live images: the newest point release in current-live, and a
// retired one in the archive tree's <version>-live folder.
#define DEBIAN_LIVE(version, major, flavour)                                                       \
    {                                                                                              \
        "Debian", version, live, "debian-cd", "/debian-cd/current-live/amd64/iso-hybrid/",         \
            "debian-live-" major "\\.\\d+\\.\\d+-amd64-" flavour "\\.iso", nullptr, nullptr,       \
            "SHA256SUMS", sums, detached, ".sign", "debian-cd", "debian-cd",                       \
            "/cdimage/archive/{" major "\\.\\d+\\.\\d+-live}/amd64/iso-hybrid/", nullptr           \
    }
// Ubuntu: the release's folder holds its newest point release; a release at
// its end of life moves to the old-releases server.
#define UBUNTU_LIVE(version, number, image)                                                        \
    {                                                                                              \
        "Ubuntu", version, live, "ubuntu-current", "/" number "/",                                 \
            "ubuntu-" number "(\\.\\d+)*-" image "-amd64\\.iso", nullptr, nullptr, "SHA256SUMS",   \
            sums, detached, ".gpg", "ubuntu", "ubuntu-releases", nullptr, nullptr                  \
    }
// Fedora: Everything's installation tree, and the Workstation live image
// with its clearsigned CHECKSUM, both moving to the archive when retired.
#define FEDORA_PXE(version, number)                                                                \
    {                                                                                              \
        "Fedora", version, pair, "fedora-current",                                                 \
            "/pub/fedora/linux/releases/" number "/Everything/x86_64/os/",                         \
            "images/pxeboot/vmlinuz", "images/pxeboot/initrd\\.img", "inst.repo=%r", ".treeinfo",  \
            treeinfo, none, nullptr, nullptr, "fedora-archive",                                    \
            "/pub/archive/fedora/linux/releases/" number "/Everything/x86_64/os/", nullptr         \
    }
#define FEDORA_LIVE(version, number)                                                               \
    {                                                                                              \
        "Fedora", version, live, "fedora-current",                                                 \
            "/pub/fedora/linux/releases/" number "/Workstation/x86_64/iso/",                       \
            "Fedora-Workstation-Live-(x86_64-" number "-[0-9.]+|" number                           \
            "-[0-9.]+\\.x86_64)\\.iso",                                                            \
            nullptr, nullptr, "{Fedora-Workstation-" number "-[0-9.]+-x86_64-CHECKSUM}", sums,     \
            clearsigned, nullptr, "fedora-" number, "fedora-archive",                              \
            "/pub/archive/fedora/linux/releases/" number "/Workstation/x86_64/iso/", nullptr       \
    }
// openSUSE: the installation repository's loader pair and its signed
// CHECKSUMS; a retired Leap goes to the discontinued tree, the rolling
// release has none. Tumbleweed's loader is linuxrc's, told the repository
// by install=; Leap 16 installs with Agama, started by dracut from the
// online installer's live image beside the repository, with the
// repository given as Agama's install_url.
#define OPENSUSE_PXE(version, folder, options, archive)                                            \
    {                                                                                              \
        "openSUSE", version, pair, "opensuse-current", folder, "boot/x86_64/loader/linux",         \
            "boot/x86_64/loader/initrd", options, "CHECKSUMS", sums, detached, ".asc", "opensuse", \
            archive, nullptr, nullptr                                                              \
    }
#define AGAMA_OPTIONS(number)                                                                      \
    "root=live:%r/../../offline/Leap-" number "-online-installer-x86_64.install.iso ip=dhcp "      \
    "inst.install_url=%r"
// CentOS Stream: BaseOS's installation tree; a retired stream goes to the vault.
#define CENTOS_PXE(version, stream)                                                                \
    {                                                                                              \
        "CentOS", version, pair, "centos-stream", "/" stream "-stream/BaseOS/x86_64/os/",          \
            "images/pxeboot/vmlinuz", "images/pxeboot/initrd\\.img", "inst.repo=%r", ".treeinfo",  \
            treeinfo, none, nullptr, nullptr, "centos", nullptr, nullptr                           \
    }
// FreeBSD: the amd64 memstick image, written whole over the stick, named
// in the release's checksum list (BSD lines, signed nowhere beside it); a
// retired release moves to the archive server.
#define FREEBSD_MEMSTICK(version, number, re)                                                      \
    {                                                                                              \
        "FreeBSD", version, whole, "freebsd-current", "/releases/ISO-IMAGES/" number "/",          \
            "FreeBSD-" re "-RELEASE-amd64-memstick\\.img\\.xz", nullptr, nullptr,                  \
            "CHECKSUM.SHA256-FreeBSD-" number "-RELEASE-amd64", sums, none, nullptr, nullptr,      \
            "freebsd-archive", "/pub/FreeBSD-Archive/old-releases/ISO-IMAGES/" number "/", nullptr \
    }
// Linux Mint: the newest 22.x folder, its sha256sum.txt signed beside it.
#define MINT_LIVE(version, edition)                                                                \
    {                                                                                              \
        "Linux Mint", version, live, "mint-current", "/stable/{22\\.\\d+}/",                       \
            "linuxmint-22\\.\\d+-" edition "-64bit\\.iso", nullptr, nullptr, "sha256sum.txt",      \
            sums, detached, ".gpg", "mint", nullptr, nullptr, nullptr                              \
    }

// clang-format off
const QList<Release> rows = {
    // Arch Linux: the monthly image in latest/, each image signed by a release engineer.
    {"Arch Linux", "Latest_Live_x64", live, "arch-current", "/iso/latest/",
     "archlinux-\\d{4}\\.\\d{2}\\.\\d{2}-x86_64\\.iso", nullptr, nullptr, "sha256sums.txt", sums,
     ofFile, ".sig", "arch", nullptr, nullptr, nullptr},
    CENTOS_PXE("Stream 9_NetInstall_x64", "9"),
    CENTOS_PXE("Stream 10_NetInstall_x64", "10"),
    DEBIAN_NETBOOT("12 Graphical_NetInstall", "bookworm", "i386", "gtk/"),
    DEBIAN_NETBOOT("12 Graphical_NetInstall_x64", "bookworm", "amd64", "gtk/"),
    DEBIAN_NETBOOT("12 Text_NetInstall", "bookworm", "i386", ""),
    DEBIAN_NETBOOT("12 Text_NetInstall_x64", "bookworm", "amd64", ""),
    DEBIAN_LIVE("12 Standard_Live_x64", "12", "standard"),
    DEBIAN_LIVE("12 GNOME_Live_x64", "12", "gnome"),
    DEBIAN_LIVE("12 KDE_Live_x64", "12", "kde"),
    DEBIAN_LIVE("12 Xfce_Live_x64", "12", "xfce"),
    DEBIAN_NETBOOT("13 Graphical_NetInstall_x64", "trixie", "amd64", "gtk/"),
    DEBIAN_NETBOOT("13 Text_NetInstall_x64", "trixie", "amd64", ""),
    DEBIAN_LIVE("13 Standard_Live_x64", "13", "standard"),
    DEBIAN_LIVE("13 GNOME_Live_x64", "13", "gnome"),
    DEBIAN_LIVE("13 KDE_Live_x64", "13", "kde"),
    DEBIAN_LIVE("13 Xfce_Live_x64", "13", "xfce"),
    FEDORA_PXE("44_NetInstall_x64", "44"),
    FEDORA_LIVE("44_Live_x64", "44"),
    FEDORA_PXE("45_NetInstall_x64", "45"),
    FEDORA_LIVE("45_Live_x64", "45"),
    FREEBSD_MEMSTICK("14.5_x64", "14.5", "14\\.5"),
    FREEBSD_MEMSTICK("15.1_x64", "15.1", "15\\.1"),
    MINT_LIVE("22 Cinnamon_Live_x64", "cinnamon"),
    MINT_LIVE("22 MATE_Live_x64", "mate"),
    MINT_LIVE("22 Xfce_Live_x64", "xfce"),
    OPENSUSE_PXE("16.0_NetInstall_x64", "/distribution/leap/16.0/repo/oss/", AGAMA_OPTIONS("16.0"),
                 "opensuse"),
    OPENSUSE_PXE("Tumbleweed_NetInstall_x64", "/tumbleweed/repo/oss/", "install=%r", nullptr),
    UBUNTU_LIVE("24.04_Live_x64", "24.04", "desktop"),
    UBUNTU_LIVE("24.04 Server_Live_x64", "24.04", "live-server"),
    UBUNTU_LIVE("26.04_Live_x64", "26.04", "desktop"),
    UBUNTU_LIVE("26.04 Server_Live_x64", "26.04", "live-server"),
};

// The keys come from Debian's packages where Debian ships them; Ubuntu's,
// Fedora's (one key per release), openSUSE's and Linux Mint's are shipped
// with Ostrakin, each pinned to the fingerprint its distribution publishes.
const QList<Keyring> rings = {
    {"debian-archive", "Debian", "/usr/share/keyrings/debian-archive-keyring.gpg",
     "debian-archive-keyring", nullptr},
    {"debian-cd", "Debian", "/usr/share/keyrings/debian-role-keys.gpg", "debian-keyring",
     "DF9B9C49EAA9298432589D76DA87E80D6294BE9B"},
    {"arch", "Arch Linux", "/usr/share/keyrings/archlinux.gpg", "archlinux-keyring", nullptr},
    {"ubuntu", "Ubuntu", nullptr, nullptr, "843938DF228D22F7B3742BC0D94AA3F0EFE21092",
     shippedkeys::ubuntuCdImage2012},
    {"fedora-44", "Fedora", nullptr, nullptr, "36F612DCF27F7D1A48A835E4DBFCF71C6D9F90A6",
     shippedkeys::fedora44},
    {"fedora-45", "Fedora", nullptr, nullptr, "4F50A6114CD5C6976A7F1179655A4B02F577861E",
     shippedkeys::fedora45},
    {"opensuse", "openSUSE", nullptr, nullptr, "AD485664E901B867051AB15F35A2F86E29B700A4",
     shippedkeys::opensuse2022},
    {"mint", "Linux Mint", nullptr, nullptr, "27DEB15644C6B3CF3BD7D291300F846BA25BAE09",
     shippedkeys::linuxMintIso},
};
// clang-format on

#undef DEBIAN_NETBOOT
#undef DEBIAN_LIVE
#undef UBUNTU_LIVE
#undef FEDORA_PXE
#undef FEDORA_LIVE
#undef OPENSUSE_PXE
#undef AGAMA_OPTIONS
#undef CENTOS_PXE
#undef FREEBSD_MEMSTICK
#undef MINT_LIVE

} // namespace

const QList<Keyring> &keyrings()
{
    return rings;
}

const Keyring *keyring(const QString &key)
{
    for (const Keyring &k : rings)
        if (key == QLatin1String(k.key))
            return &k;
    return nullptr;
}

const QList<Release> &table()
{
    return rows;
}

const Release *find(const QString &distro, const QString &version)
{
    for (const Release &r : rows)
        if (distro == QLatin1String(r.distro) && version == QLatin1String(r.version))
            return &r;
    return nullptr;
}

const Release *find(const QString &distro, const recipes::Markers &markers)
{
    for (const Release &r : rows) {
        if (distro != QLatin1String(r.distro))
            continue;
        const recipes::Markers m = recipes::readMarkers(QString::fromLatin1(r.version));
        if (m.release == markers.release && m.live == markers.live && m.x64 == markers.x64)
            return &r;
    }
    return nullptr;
}

QStringList versionsOf(const QString &distro)
{
    QStringList out;
    for (const Release &r : rows)
        if (distro == QLatin1String(r.distro))
            out << QString::fromLatin1(r.version);
    return out;
}

QString pattern(const Release &row, int which)
{
    const char *p = which == 0 ? row.file : row.file2;
    return p ? QStringLiteral("^(?:%1)\\z").arg(QString::fromLatin1(p)) : QString();
}

bool matches(const Release &row, int which, const QString &name)
{
    const QString p = pattern(row, which);
    return !p.isEmpty() && QRegularExpression(p).match(name).hasMatch();
}

QString options(const Release &row, const QString &treeUrl)
{
    if (!row.options)
        return {};
    QString o = QString::fromLatin1(row.options);
    o.replace(QStringLiteral("%r"), treeUrl);
    // A place named relative to the tree ("%r/../../offline/...") is given
    // as the plain address the server has.
    static const QRegularExpression relative(QStringLiteral("(?:https?|ftp)://\\S*/\\.\\./\\S*"));
    QRegularExpressionMatch m;
    qsizetype from = 0;
    while ((m = relative.match(o, from)).hasMatch()) {
        const QString plain =
            QUrl(m.captured()).adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
        o.replace(m.capturedStart(), m.capturedLength(), plain);
        from = m.capturedStart() + plain.size();
    }
    return o;
}

} // namespace releases
