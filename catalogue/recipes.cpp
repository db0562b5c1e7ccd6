#include "catalogue/recipes.h"

#include "catalogue/feeds.h"

#include "catalogue/releases.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace recipes
{

namespace
{

// What a placeholder of a recipe path stands for.
enum class Val {
    None,
    V,        // the version in lower case
    A,        // the architecture
    VNoBuild, // v without a trailing "-<digits>" ("2007.08-2" -> "2007.08")
    VNoMinor, // v without a trailing ".<digits>" ("2008.1" -> "2008")
    CodeName, // Ubuntu's code name of v
    Release,  // the release with its letter case kept
};

enum class Live { Any, Yes, No };

using download::HashAlgorithm;
constexpr HashAlgorithm sha256 = HashAlgorithm::Sha256;
constexpr HashAlgorithm md5 = HashAlgorithm::Md5;

// A checksum list of a recipe, its path filled like the recipe's paths.
struct Sum {
    const char *path = nullptr;
    HashAlgorithm algorithm = HashAlgorithm::None;
    bool besideFile = false;
};

// One variant of one distribution. Rows are tried in order; the first whose
// distribution, live flag and version match applies.
struct Row {
    const char *distro;
    Live live;
    const char *v; // nullptr: any version
    Kind kind;
    const char *server;
    const char *path;     // kernel, ISO, image or listing folder
    const char *path2;    // initrd of a netboot pair
    Val subs[3];          // %1, %2, %3
    const char *bootArgs; // nullptr: left as it is
    const char *noteServer = nullptr;
    const char *noteFolder = nullptr;
    Val noteSubs[2] = {Val::None, Val::None};
    // The checksum lists the distribution publishes beside the files, in the
    // order they are tried: newer releases carry the SHA-256 list, older ones
    // only the MD5 one.
    Sum sums[2] = {};
    // Debian's signed chain: the suite's folder and the Release entry of the
    // first list.
    const char *releaseFolder = nullptr;
    const char *releaseEntry = nullptr;
};

constexpr const char *pxeArgs = "splash=silent showopts";

// clang-format off
const Row rows[] = {
    {"Arch Linux", Live::Any, nullptr, Kind::LiveIso, "arch",
     "/iso/%3/%2/Archlinux-%2-%1.ftp.iso", nullptr, {Val::V, Val::A, Val::VNoBuild}, nullptr,
     nullptr, nullptr, {}, {{"/iso/%3/%2/sha256sums.txt", sha256}, {"/iso/%3/%2/md5sums.txt", md5}}},
    {"CentOS", Live::Any, nullptr, Kind::NetbootPair, "centos",
     "/centos/%1/os/%2/images/pxeboot/vmlinuz", "/centos/%1/os/%2/images/pxeboot/initrd.img",
     {Val::V, Val::A, Val::None}, pxeArgs,
     "centos-install", "/centos/%1/os/%2", {Val::Release, Val::A}},
    {"Damn Small Linux", Live::Any, nullptr, Kind::LiveIso, "dsl",
     "/pub/Linux/distributions/damnsmall/current/dsl-%1-initrd.iso", nullptr,
     {Val::V, Val::None, Val::None}, nullptr, nullptr, nullptr, {},
     {{"/pub/Linux/distributions/damnsmall/current/dsl-%1-initrd.iso.md5.txt", md5, true}}},
    {"Debian", Live::Any, nullptr, Kind::NetbootPair, "debian",
     "/debian/dists/%1/main/installer-%2/current/images/netboot/gtk/debian-installer/%2/linux",
     "/debian/dists/%1/main/installer-%2/current/images/netboot/gtk/debian-installer/%2/initrd.gz",
     {Val::V, Val::A, Val::None}, "video=vesa:ywrap,mtrr vga=788 installgui", nullptr, nullptr, {},
     {{"/debian/dists/%1/main/installer-%2/current/images/SHA256SUMS", sha256}},
     "/debian/dists/%1/", "main/installer-%2/current/images/SHA256SUMS"},
    {"Fedora", Live::Yes, "8", Kind::LiveIso, "fedora",
     "/pub/fedora/linux/releases/%1/Live/%2/Fedora-%1-Live-%2.iso", nullptr,
     {Val::V, Val::A, Val::None}, nullptr, nullptr, nullptr, {},
     {{"/pub/fedora/linux/releases/%1/Live/%2/Fedora-%1-Live-%2-CHECKSUM", sha256}}},
    {"Fedora", Live::Yes, nullptr, Kind::LiveIso, "fedora",
     "/pub/fedora/linux/releases/%1/Live/%2/Fedora-%1-%2-Live.iso", nullptr,
     {Val::V, Val::A, Val::None}, nullptr, nullptr, nullptr, {},
     {{"/pub/fedora/linux/releases/%1/Live/%2/Fedora-%1-%2-Live-CHECKSUM", sha256}}},
    {"Fedora", Live::No, "rawhide", Kind::NetbootPair, "fedora",
     "/pub/fedora/linux/development/%1/os/images/pxeboot/vmlinuz",
     "/pub/fedora/linux/development/%1/os/images/pxeboot/initrd.img",
     {Val::A, Val::None, Val::None}, pxeArgs,
     "fedora", "/pub/fedora/linux/development/%1/os", {Val::A, Val::None}},
    {"Fedora", Live::No, nullptr, Kind::NetbootPair, "fedora",
     "/pub/fedora/linux/releases/%1/Fedora/%2/os/images/pxeboot/vmlinuz",
     "/pub/fedora/linux/releases/%1/Fedora/%2/os/images/pxeboot/initrd.img",
     {Val::V, Val::A, Val::None}, pxeArgs,
     "fedora", "/pub/fedora/linux/releases/%1/Fedora/%2/os", {Val::V, Val::A}},
    {"FreeBSD", Live::Any, nullptr, Kind::MemdiskImage, "files",
     "freebsd-%1%2.img.gz", nullptr, {Val::V, Val::A, Val::None}, nullptr},
    {"Frugalware", Live::Any, nullptr, Kind::ListedPair, "frugalware",
     "/pub/linux/frugalware/frugalware-%1/boot/", nullptr, {Val::V, Val::None, Val::None},
     "load_ramdisk=1 prompt_ramdisk=0 ramdisk_size=100000 rw root=/dev/ram quiet vga=791"},
    {"Linux Mint", Live::Any, nullptr, Kind::LiveIso, "mint",
     "/mirrors/linux/linuxmint/%1/LinuxMint-%1.iso", nullptr, {Val::V, Val::None, Val::None},
     nullptr, nullptr, nullptr, {},
     {{"/mirrors/linux/linuxmint/%1/sha256sum.txt", sha256},
      {"/mirrors/linux/linuxmint/%1/md5sum.txt", md5}}},
    {"Mandriva", Live::Yes, "2008.0", Kind::LiveIso, "mandriva",
     "MandrivaLinux/official/iso/%1/mandriva-linux-%3-one-GNOME-cdrom-%2.iso", nullptr,
     {Val::V, Val::A, Val::VNoMinor}, nullptr, nullptr, nullptr, {},
     {{"MandrivaLinux/official/iso/%1/MD5SUM", md5}}},
    {"Mandriva", Live::Yes, "2008.1", Kind::LiveIso, "mandriva",
     "MandrivaLinux/official/iso/%1/mandriva-linux-one-%3-spring-GNOME-int-cdrom-%2.iso", nullptr,
     {Val::V, Val::A, Val::VNoMinor}, nullptr, nullptr, nullptr, {},
     {{"MandrivaLinux/official/iso/%1/MD5SUM", md5}}},
    {"Mandriva", Live::No, nullptr, Kind::MemdiskImage, "mandriva",
     "MandrivaLinux/official/%1/%2/install/images/all.img", nullptr,
     {Val::V, Val::A, Val::None}, nullptr},
    {"NetBSD", Live::Any, nullptr, Kind::KernelOnly, "netbsd",
     "/pub/NetBSD/NetBSD-%1/%2/binary/kernel/netbsd-INSTALL.gz", nullptr,
     {Val::V, Val::A, Val::None}, nullptr, nullptr, nullptr, {},
     {{"/pub/NetBSD/NetBSD-%1/%2/binary/kernel/MD5", md5}}},
    {"openSUSE", Live::Any, "factory", Kind::NetbootPair, "opensuse",
     "/distribution/SL-OSS-factory/inst-source/boot/%1/loader/linux",
     "/distribution/SL-OSS-factory/inst-source/boot/%1/loader/initrd",
     {Val::A, Val::None, Val::None}, pxeArgs,
     "opensuse", "/distribution/SL-OSS-factory/inst-source", {Val::None, Val::None}},
    {"openSUSE", Live::Any, nullptr, Kind::NetbootPair, "opensuse",
     "/distribution/%1/repo/oss/boot/%2/loader/linux",
     "/distribution/%1/repo/oss/boot/%2/loader/initrd",
     {Val::V, Val::A, Val::None}, pxeArgs,
     "opensuse", "/distribution/%1/repo/oss", {Val::V, Val::None}},
    {"Parted Magic", Live::Any, "2.1", Kind::NetbootPair, "files",
     "partedmagic-2.1-kernel", "partedmagic-2.1-initrd", {Val::None, Val::None, Val::None},
     "noapic root=/dev/ram0 init=/linuxrc ramdisk_size=200000 keymap=us liveusb vga=791 quiet "
     "toram"},
    {"PCLinuxOS", Live::Any, "2007", Kind::LiveIso, "pclinuxos",
     "pclinuxos/live-cd/english/preview/pclinuxos-2007.iso", nullptr,
     {Val::None, Val::None, Val::None}, nullptr, nullptr, nullptr, {},
     {{"pclinuxos/live-cd/english/preview/pclinuxos-2007.iso.md5", md5, true}}},
    {"PCLinuxOS", Live::Any, "2008 gnome", Kind::LiveIso, "pclinuxos",
     "pclinuxos/live-cd/english/preview/pclos-gnome2008.iso", nullptr,
     {Val::None, Val::None, Val::None}, nullptr, nullptr, nullptr, {},
     {{"pclinuxos/live-cd/english/preview/pclos-gnome2008.iso.md5", md5, true}}},
    {"PCLinuxOS", Live::Any, "2008 minime", Kind::LiveIso, "pclinuxos",
     "pclinuxos/live-cd/english/preview/pclinuxos-minime-2008.iso", nullptr,
     {Val::None, Val::None, Val::None}, nullptr, nullptr, nullptr, {},
     {{"pclinuxos/live-cd/english/preview/pclinuxos-minime-2008.iso.md5", md5, true}}},
    {"Ubuntu", Live::Yes, nullptr, Kind::LiveIso, "ubuntu-releases",
     "/%1/ubuntu-%1-desktop-%2.iso", nullptr, {Val::V, Val::A, Val::None}, nullptr,
     nullptr, nullptr, {}, {{"/%1/SHA256SUMS", sha256}, {"/%1/MD5SUMS", md5}}},
    {"Ubuntu", Live::No, nullptr, Kind::NetbootPair, "ubuntu-archive",
     "/ubuntu/dists/%1/main/installer-%2/current/images/netboot/ubuntu-installer/%2/linux",
     "/ubuntu/dists/%1/main/installer-%2/current/images/netboot/ubuntu-installer/%2/initrd.gz",
     {Val::CodeName, Val::A, Val::None}, "vga=normal", nullptr, nullptr, {},
     {{"/ubuntu/dists/%1/main/installer-%2/current/images/SHA256SUMS", sha256},
      {"/ubuntu/dists/%1/main/installer-%2/current/images/MD5SUMS", md5}}},
};

// Architecture names: distribution, 64-bit, otherwise.
const struct {
    const char *distro, *x64, *x86;
} architectures[] = {
    {"Arch Linux", "x86_64", "i686"}, {"CentOS", "x86_64", "i386"},
    {"Debian", "amd64", "i386"},      {"Fedora", "x86_64", "i386"},
    {"FreeBSD", "-x64", ""},          {"Frugalware", "x86_64", "i686"},
    {"Mandriva", "x86_64", "i586"},   {"NetBSD", "amd64", "i386"},
    {"openSUSE", "x86_64", "i386"},   {"Ubuntu", "amd64", "i386"},
};

// Ubuntu release code names, replaced in this order.
const struct {
    const char *number, *name;
} ubuntuNames[] = {
    {"8.04", "hardy"}, {"7.10", "gutsy"}, {"7.04", "feisty"}, {"6.10", "edgy"}, {"6.06", "dapper"},
};
// clang-format on

QString value(Val which, const Markers &m, const QString &arch)
{
    static const QRegularExpression buildTail(QStringLiteral("-\\d{0,}$"));
    static const QRegularExpression minorTail(QStringLiteral("\\.\\d{0,}$"));
    switch (which) {
    case Val::None:
        return {};
    case Val::V:
        return m.v;
    case Val::A:
        return arch;
    case Val::VNoBuild:
        return QString(m.v).remove(buildTail);
    case Val::VNoMinor:
        return QString(m.v).remove(minorTail);
    case Val::CodeName:
        return ubuntuCodeName(m.v);
    case Val::Release:
        return m.release;
    }
    return {};
}

// Fills %1..%n in one pass, so a value that itself holds "%2" stays as it is.
QString fill(const char *format, const QStringList &values)
{
    const QString f = QString::fromLatin1(format);
    QString out;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] == QLatin1Char('%') && i + 1 < f.size() && f[i + 1].isDigit()) {
            const int n = f[i + 1].digitValue();
            if (n >= 1 && n <= values.size()) {
                out += values[n - 1];
                ++i;
                continue;
            }
        }
        out += f[i];
    }
    return out;
}

} // namespace

Markers readMarkers(const QString &chosenRelease)
{
    Markers m;
    QString r = chosenRelease;
    m.live = r.contains(QLatin1String("_Live"));
    r.remove(QStringLiteral("_Live"));
    r.remove(QStringLiteral("_NetInstall"));
    m.x64 = r.contains(QLatin1String("_x64"));
    r.remove(QStringLiteral("_x64"));
    m.release = r;
    m.v = r.toLower();
    return m;
}

QString architecture(const QString &distro, bool x64, bool live)
{
    for (const auto &a : architectures) {
        if (distro != QLatin1String(a.distro))
            continue;
        if (x64)
            return QString::fromLatin1(a.x64);
        if (live && distro == QLatin1String("Fedora"))
            return QStringLiteral("i686");
        return QString::fromLatin1(a.x86);
    }
    return {};
}

QString ubuntuCodeName(const QString &v)
{
    QString out = v;
    for (const auto &n : ubuntuNames)
        out.replace(QLatin1String(n.number), QLatin1String(n.name));
    return out;
}

Plan plan(const QString &distro, const Markers &m)
{
    Plan p;
    p.arch = architecture(distro, m.x64, m.live);
    const releases::Release *r = releases::find(distro, m);
    if (!r)
        r = feeds::find(distro, m); // a release found on the server
    if (r) {
        p.found = true;
        p.kind = r->kind;
        p.release = r;
        p.setsBootArgs = r->options != nullptr;
        p.bootArgs = QString::fromLatin1(r->options);
        return p;
    }
    for (const Row &row : rows) {
        if (distro != QLatin1String(row.distro))
            continue;
        if ((row.live == Live::Yes && !m.live) || (row.live == Live::No && m.live))
            continue;
        if (row.v && m.v != QLatin1String(row.v))
            continue;
        const QStringList subs = {value(row.subs[0], m, p.arch), value(row.subs[1], m, p.arch),
                                  value(row.subs[2], m, p.arch)};
        const QString server = QString::fromLatin1(row.server);
        p.found = true;
        p.kind = row.kind;
        using download::Role;
        switch (row.kind) {
        case Kind::NetbootPair:
            p.fetches = {{server, fill(row.path, subs), Target::Kernel, Role::LinuxKernel},
                         {server, fill(row.path2, subs), Target::Initrd, Role::Initrd}};
            break;
        case Kind::LiveIso:
            p.fetches = {{server, fill(row.path, subs), Target::Iso, Role::Iso}};
            break;
        case Kind::MemdiskImage:
            p.fetches = {{server, fill(row.path, subs), Target::Initrd, Role::DiskImage}};
            break;
        case Kind::KernelOnly:
            p.fetches = {{server, fill(row.path, subs), Target::Kernel, Role::BsdKernel}};
            break;
        case Kind::WholeImage:
            p.fetches = {{server, fill(row.path, subs), Target::Image, Role::DiskImage}};
            break;
        case Kind::ListedPair:
            p.listingServer = server;
            p.listingPath = fill(row.path, subs);
            break;
        }
        for (const Sum &sum : row.sums)
            if (sum.path)
                p.sums.append({server, fill(sum.path, subs), sum.algorithm, sum.besideFile});
        if (row.releaseFolder) {
            p.releaseServer = server;
            p.releaseFolder = fill(row.releaseFolder, subs);
            p.releaseEntry = fill(row.releaseEntry, subs);
        }
        if (row.bootArgs) {
            p.setsBootArgs = true;
            p.bootArgs = QString::fromLatin1(row.bootArgs);
        }
        if (row.noteServer) {
            p.noteServer = QString::fromLatin1(row.noteServer);
            p.noteFolder = fill(row.noteFolder, {value(row.noteSubs[0], m, p.arch),
                                                 value(row.noteSubs[1], m, p.arch)});
        }
        return p;
    }
    return p;
}

QString nameInList(const SumList &list, const QString &fetchPath)
{
    const qsizetype slash = list.path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : list.path.left(slash + 1);
    if (!fetchPath.startsWith(folder))
        return {};
    return fetchPath.mid(folder.size());
}

QString afterBootNote(const QString &host, const QString &folder)
{
    return QCoreApplication::translate(
               "QObject",
               "\n*IMPORTANT* After rebooting, ignore any error messages and select back if "
               "prompted for a CD, then go to the main menu, select the 'Start Installation' "
               "option, choose 'Network' as the source, choose 'HTTP' as the protocol, enter "
               "'%1' when prompted for a server, and enter '%2' when asked for the folder.")
        .arg(host, folder);
}

QStringList listingFragments(const QString &page)
{
    QString text = page;
    text.replace(QLatin1Char('<'), QLatin1Char('\n'));
    text.replace(QLatin1Char('>'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

ListedNames parseFrugalwareListing(const QString &page, const QString &arch)
{
    // The architecture goes into the expressions as it is, as the names do.
    const QRegularExpression kernel(QStringLiteral("^\\s{0,}vmlinuz.{0,}") + arch);
    const QRegularExpression initrd(QStringLiteral("^\\s{0,}initrd.{0,}") + arch +
                                    QStringLiteral(".img.gz"));
    ListedNames names;
    for (const QString &fragment : listingFragments(page)) {
        if (names.kernel.isEmpty() && kernel.match(fragment).hasMatch())
            names.kernel = fragment;
        if (names.initrd.isEmpty() && initrd.match(fragment).hasMatch())
            names.initrd = fragment;
    }
    return names;
}

} // namespace recipes
