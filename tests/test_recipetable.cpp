// Every version the catalogue offers, and what its recipe must fetch: from
// which server, at which path, to which destination, what the file must turn
// out to be, the kernel options and the finish-page note. The rows are the
// recipes as the distributions publish their trees, typed out in full so that
// a wrong code name, a renamed image or a lost option shows.

#include "catalogue/catalogue.h"
#include "catalogue/recipes.h"
#include "catalogue/releases.h"

#include <QtTest>

namespace
{

// bootArgs column: the options come from the live image, or are not set.
const QString fromIso = QStringLiteral("(from the image)");
// Both markers are compared by value with a row's bootArgs in everyVersion, so neither may equal a
// real option line; the parentheses see to that. Both demand a plan that sets no options. They
// differ in the kind of plan: fromIso needs a LiveIso plan, notSet needs any other kind.
const QString notSet = QStringLiteral("(not set)");

// "kernel", "initrd", "iso", and for what is not a Linux kernel or initrd
// "bsdkernel" (NetBSD's kernel) and "image" (a floppy or disk image, through
// MEMDISK): the destination and what the file must be.
QString fetchWord(const recipes::Fetch &f)
{
    using download::Role;
    using recipes::Target;
    // Destination and role are tested together, so a right destination with a wrong role does not
    // pass. A plan that put a DiskImage at Target::Kernel would miss every pair here and reach the
    // last return.
    if (f.target == Target::Kernel && f.role == Role::LinuxKernel)
        return QStringLiteral("kernel");
    // The destination is the same as for a Linux kernel and only the role tells them apart. The
    // NetBSD 4.0 row depends on this: its path is expected behind "bsdkernel", and "kernel" with
    // the same path would fail.
    if (f.target == Target::Kernel && f.role == Role::BsdKernel)
        return QStringLiteral("bsdkernel");
    if (f.target == Target::Initrd && f.role == Role::Initrd)
        return QStringLiteral("initrd");
    // Disk images share the initrd's destination, since MEMDISK is the kernel in that case and the
    // image is handed to it as its initrd. The row for FreeBSD 6.3 therefore expects
    // Target::Initrd with Role::DiskImage, written "image freebsd-6.3.img.gz".
    if (f.target == Target::Initrd && f.role == Role::DiskImage)
        return QStringLiteral("image");
    if (f.target == Target::Iso && f.role == Role::Iso)
        return QStringLiteral("iso");
    // A pair that no row may use still gets a text, made of the two enum values. It equals none of
    // the words typed in the table, so the list comparison in everyVersion fails and prints the
    // numbers that the plan really held.
    return QStringLiteral("(target %1, role %2)").arg(int(f.target)).arg(int(f.role));
}

// One expected recipe. The rows are filled by position, so a new field belongs at the end, or
// every row has to be changed with it: the neighbouring const char fields would take each other's
// text without a compile error.
struct Row {
    // Distro and version, joined by a space, name the test row and are the key for the comparison
    // with the catalogue, so they must be spelled as the catalogue spells them, "_x64" and "_Live"
    // included. The server is the short key that a plan carries, not a host name.
    const char *distro, *version, *server;
    // The order counts, because the whole list is compared at once: "kernel" stands before
    // "initrd" wherever both occur. The list is empty for the Frugalware rows, where the plan
    // knows only the folder and not yet the file names.
    QStringList fetches; // "<what> <path>", in order
    // Either the exact option text or one of the two markers above. An option text also demands
    // that the plan says it sets options, whatever the version is called: "2.1_Live" of Parted
    // Magic has a kernel pair and options of its own.
    QString bootArgs;
    // Empty is an expectation too. Both fields are compared for each row, so a recipe that gains a
    // note where the table has none fails just as one that loses its note does.
    const char *noteServer, *noteFolder; // empty: no note
    // A text here also requires the plan's kind to be ListedPair and its listing server to be the
    // row's server. An empty text requires a plan without a listing path.
    const char *listing;                 // Frugalware: the folder whose page names the files
};

// The list is a local static, built on the first call and kept until the program ends. That call
// comes from a running test, when the two marker strings it copies have long been constructed, and
// the references that the tests take to its rows stay valid.
const QList<Row> &table()
{
    // clang-format off
    static const QList<Row> rows = {
        {"Arch Linux", "2007.08-2", "arch", {"iso /iso/2007.08/i686/Archlinux-i686-2007.08-2.ftp.iso"}, fromIso, "", "", ""},
        {"Arch Linux", "2007.08-2_x64", "arch", {"iso /iso/2007.08/x86_64/Archlinux-x86_64-2007.08-2.ftp.iso"}, fromIso, "", "", ""},
        {"CentOS", "4", "centos", {"kernel /centos/4/os/i386/images/pxeboot/vmlinuz", "initrd /centos/4/os/i386/images/pxeboot/initrd.img"}, "splash=silent showopts", "centos-install", "/centos/4/os/i386", ""},
        {"CentOS", "4_x64", "centos", {"kernel /centos/4/os/x86_64/images/pxeboot/vmlinuz", "initrd /centos/4/os/x86_64/images/pxeboot/initrd.img"}, "splash=silent showopts", "centos-install", "/centos/4/os/x86_64", ""},
        {"CentOS", "5", "centos", {"kernel /centos/5/os/i386/images/pxeboot/vmlinuz", "initrd /centos/5/os/i386/images/pxeboot/initrd.img"}, "splash=silent showopts", "centos-install", "/centos/5/os/i386", ""},
        {"CentOS", "5_x64", "centos", {"kernel /centos/5/os/x86_64/images/pxeboot/vmlinuz", "initrd /centos/5/os/x86_64/images/pxeboot/initrd.img"}, "splash=silent showopts", "centos-install", "/centos/5/os/x86_64", ""},
        {"Damn Small Linux", "4.3_Live", "dsl", {"iso /pub/Linux/distributions/damnsmall/current/dsl-4.3-initrd.iso"}, fromIso, "", "", ""},
        {"Debian", "Stable", "debian", {"kernel /debian/dists/stable/main/installer-i386/current/images/netboot/gtk/debian-installer/i386/linux", "initrd /debian/dists/stable/main/installer-i386/current/images/netboot/gtk/debian-installer/i386/initrd.gz"}, "video=vesa:ywrap,mtrr vga=788 installgui", "", "", ""},
        {"Debian", "Stable_x64", "debian", {"kernel /debian/dists/stable/main/installer-amd64/current/images/netboot/gtk/debian-installer/amd64/linux", "initrd /debian/dists/stable/main/installer-amd64/current/images/netboot/gtk/debian-installer/amd64/initrd.gz"}, "video=vesa:ywrap,mtrr vga=788 installgui", "", "", ""},
        {"Debian", "Testing", "debian", {"kernel /debian/dists/testing/main/installer-i386/current/images/netboot/gtk/debian-installer/i386/linux", "initrd /debian/dists/testing/main/installer-i386/current/images/netboot/gtk/debian-installer/i386/initrd.gz"}, "video=vesa:ywrap,mtrr vga=788 installgui", "", "", ""},
        {"Debian", "Testing_x64", "debian", {"kernel /debian/dists/testing/main/installer-amd64/current/images/netboot/gtk/debian-installer/amd64/linux", "initrd /debian/dists/testing/main/installer-amd64/current/images/netboot/gtk/debian-installer/amd64/initrd.gz"}, "video=vesa:ywrap,mtrr vga=788 installgui", "", "", ""},
        {"Debian", "Unstable", "debian", {"kernel /debian/dists/unstable/main/installer-i386/current/images/netboot/gtk/debian-installer/i386/linux", "initrd /debian/dists/unstable/main/installer-i386/current/images/netboot/gtk/debian-installer/i386/initrd.gz"}, "video=vesa:ywrap,mtrr vga=788 installgui", "", "", ""},
        {"Debian", "Unstable_x64", "debian", {"kernel /debian/dists/unstable/main/installer-amd64/current/images/netboot/gtk/debian-installer/amd64/linux", "initrd /debian/dists/unstable/main/installer-amd64/current/images/netboot/gtk/debian-installer/amd64/initrd.gz"}, "video=vesa:ywrap,mtrr vga=788 installgui", "", "", ""},
        {"Fedora", "7_NetInstall", "fedora", {"kernel /pub/fedora/linux/releases/7/Fedora/i386/os/images/pxeboot/vmlinuz", "initrd /pub/fedora/linux/releases/7/Fedora/i386/os/images/pxeboot/initrd.img"}, "splash=silent showopts", "fedora", "/pub/fedora/linux/releases/7/Fedora/i386/os", ""},
        {"Fedora", "7_NetInstall_x64", "fedora", {"kernel /pub/fedora/linux/releases/7/Fedora/x86_64/os/images/pxeboot/vmlinuz", "initrd /pub/fedora/linux/releases/7/Fedora/x86_64/os/images/pxeboot/initrd.img"}, "splash=silent showopts", "fedora", "/pub/fedora/linux/releases/7/Fedora/x86_64/os", ""},
        {"Fedora", "8_NetInstall", "fedora", {"kernel /pub/fedora/linux/releases/8/Fedora/i386/os/images/pxeboot/vmlinuz", "initrd /pub/fedora/linux/releases/8/Fedora/i386/os/images/pxeboot/initrd.img"}, "splash=silent showopts", "fedora", "/pub/fedora/linux/releases/8/Fedora/i386/os", ""},
        {"Fedora", "8_NetInstall_x64", "fedora", {"kernel /pub/fedora/linux/releases/8/Fedora/x86_64/os/images/pxeboot/vmlinuz", "initrd /pub/fedora/linux/releases/8/Fedora/x86_64/os/images/pxeboot/initrd.img"}, "splash=silent showopts", "fedora", "/pub/fedora/linux/releases/8/Fedora/x86_64/os", ""},
        {"Fedora", "8_Live", "fedora", {"iso /pub/fedora/linux/releases/8/Live/i686/Fedora-8-Live-i686.iso"}, fromIso, "", "", ""},
        {"Fedora", "8_Live_x64", "fedora", {"iso /pub/fedora/linux/releases/8/Live/x86_64/Fedora-8-Live-x86_64.iso"}, fromIso, "", "", ""},
        {"Fedora", "9_NetInstall", "fedora", {"kernel /pub/fedora/linux/releases/9/Fedora/i386/os/images/pxeboot/vmlinuz", "initrd /pub/fedora/linux/releases/9/Fedora/i386/os/images/pxeboot/initrd.img"}, "splash=silent showopts", "fedora", "/pub/fedora/linux/releases/9/Fedora/i386/os", ""},
        {"Fedora", "9_NetInstall_x64", "fedora", {"kernel /pub/fedora/linux/releases/9/Fedora/x86_64/os/images/pxeboot/vmlinuz", "initrd /pub/fedora/linux/releases/9/Fedora/x86_64/os/images/pxeboot/initrd.img"}, "splash=silent showopts", "fedora", "/pub/fedora/linux/releases/9/Fedora/x86_64/os", ""},
        {"Fedora", "9_Live", "fedora", {"iso /pub/fedora/linux/releases/9/Live/i686/Fedora-9-i686-Live.iso"}, fromIso, "", "", ""},
        {"Fedora", "9_Live_x64", "fedora", {"iso /pub/fedora/linux/releases/9/Live/x86_64/Fedora-9-x86_64-Live.iso"}, fromIso, "", "", ""},
        {"Fedora", "Rawhide_NetInstall", "fedora", {"kernel /pub/fedora/linux/development/i386/os/images/pxeboot/vmlinuz", "initrd /pub/fedora/linux/development/i386/os/images/pxeboot/initrd.img"}, "splash=silent showopts", "fedora", "/pub/fedora/linux/development/i386/os", ""},
        {"Fedora", "Rawhide_NetInstall_x64", "fedora", {"kernel /pub/fedora/linux/development/x86_64/os/images/pxeboot/vmlinuz", "initrd /pub/fedora/linux/development/x86_64/os/images/pxeboot/initrd.img"}, "splash=silent showopts", "fedora", "/pub/fedora/linux/development/x86_64/os", ""},
        {"FreeBSD", "6.3", "files", {"image freebsd-6.3.img.gz"}, notSet, "", "", ""},
        {"FreeBSD", "6.3_x64", "files", {"image freebsd-6.3-x64.img.gz"}, notSet, "", "", ""},
        {"FreeBSD", "7.0", "files", {"image freebsd-7.0.img.gz"}, notSet, "", "", ""},
        {"FreeBSD", "7.0_x64", "files", {"image freebsd-7.0-x64.img.gz"}, notSet, "", "", ""},
        {"Frugalware", "Stable", "frugalware", {}, "load_ramdisk=1 prompt_ramdisk=0 ramdisk_size=100000 rw root=/dev/ram quiet vga=791", "", "", "/pub/linux/frugalware/frugalware-stable/boot/"},
        {"Frugalware", "Stable_x64", "frugalware", {}, "load_ramdisk=1 prompt_ramdisk=0 ramdisk_size=100000 rw root=/dev/ram quiet vga=791", "", "", "/pub/linux/frugalware/frugalware-stable/boot/"},
        {"Frugalware", "Testing", "frugalware", {}, "load_ramdisk=1 prompt_ramdisk=0 ramdisk_size=100000 rw root=/dev/ram quiet vga=791", "", "", "/pub/linux/frugalware/frugalware-testing/boot/"},
        {"Frugalware", "Testing_x64", "frugalware", {}, "load_ramdisk=1 prompt_ramdisk=0 ramdisk_size=100000 rw root=/dev/ram quiet vga=791", "", "", "/pub/linux/frugalware/frugalware-testing/boot/"},
        {"Frugalware", "Current", "frugalware", {}, "load_ramdisk=1 prompt_ramdisk=0 ramdisk_size=100000 rw root=/dev/ram quiet vga=791", "", "", "/pub/linux/frugalware/frugalware-current/boot/"},
        {"Frugalware", "Current_x64", "frugalware", {}, "load_ramdisk=1 prompt_ramdisk=0 ramdisk_size=100000 rw root=/dev/ram quiet vga=791", "", "", "/pub/linux/frugalware/frugalware-current/boot/"},
        {"Linux Mint", "3.1_Live", "mint", {"iso /mirrors/linux/linuxmint/3.1/LinuxMint-3.1.iso"}, fromIso, "", "", ""},
        {"Linux Mint", "4.0_Live", "mint", {"iso /mirrors/linux/linuxmint/4.0/LinuxMint-4.0.iso"}, fromIso, "", "", ""},
        {"Mandriva", "2007.1_NetInstall", "mandriva", {"image MandrivaLinux/official/2007.1/i586/install/images/all.img"}, notSet, "", "", ""},
        {"Mandriva", "2007.1_NetInstall_x64", "mandriva", {"image MandrivaLinux/official/2007.1/x86_64/install/images/all.img"}, notSet, "", "", ""},
        {"Mandriva", "2008.0_NetInstall", "mandriva", {"image MandrivaLinux/official/2008.0/i586/install/images/all.img"}, notSet, "", "", ""},
        {"Mandriva", "2008.0_NetInstall_x64", "mandriva", {"image MandrivaLinux/official/2008.0/x86_64/install/images/all.img"}, notSet, "", "", ""},
        {"Mandriva", "2008.0_Live", "mandriva", {"iso MandrivaLinux/official/iso/2008.0/mandriva-linux-2008-one-GNOME-cdrom-i586.iso"}, fromIso, "", "", ""},
        {"Mandriva", "2008.1_NetInstall", "mandriva", {"image MandrivaLinux/official/2008.1/i586/install/images/all.img"}, notSet, "", "", ""},
        {"Mandriva", "2008.1_NetInstall_x64", "mandriva", {"image MandrivaLinux/official/2008.1/x86_64/install/images/all.img"}, notSet, "", "", ""},
        {"Mandriva", "2008.1_Live", "mandriva", {"iso MandrivaLinux/official/iso/2008.1/mandriva-linux-one-2008-spring-GNOME-int-cdrom-i586.iso"}, fromIso, "", "", ""},
        {"NetBSD", "4.0", "netbsd", {"bsdkernel /pub/NetBSD/NetBSD-4.0/i386/binary/kernel/netbsd-INSTALL.gz"}, notSet, "", "", ""},
        {"openSUSE", "10.2", "opensuse", {"kernel /distribution/10.2/repo/oss/boot/i386/loader/linux", "initrd /distribution/10.2/repo/oss/boot/i386/loader/initrd"}, "splash=silent showopts", "opensuse", "/distribution/10.2/repo/oss", ""},
        {"openSUSE", "10.2_x64", "opensuse", {"kernel /distribution/10.2/repo/oss/boot/x86_64/loader/linux", "initrd /distribution/10.2/repo/oss/boot/x86_64/loader/initrd"}, "splash=silent showopts", "opensuse", "/distribution/10.2/repo/oss", ""},
        {"openSUSE", "10.3", "opensuse", {"kernel /distribution/10.3/repo/oss/boot/i386/loader/linux", "initrd /distribution/10.3/repo/oss/boot/i386/loader/initrd"}, "splash=silent showopts", "opensuse", "/distribution/10.3/repo/oss", ""},
        {"openSUSE", "10.3_x64", "opensuse", {"kernel /distribution/10.3/repo/oss/boot/x86_64/loader/linux", "initrd /distribution/10.3/repo/oss/boot/x86_64/loader/initrd"}, "splash=silent showopts", "opensuse", "/distribution/10.3/repo/oss", ""},
        {"openSUSE", "Factory", "opensuse", {"kernel /distribution/SL-OSS-factory/inst-source/boot/i386/loader/linux", "initrd /distribution/SL-OSS-factory/inst-source/boot/i386/loader/initrd"}, "splash=silent showopts", "opensuse", "/distribution/SL-OSS-factory/inst-source", ""},
        {"openSUSE", "Factory_x64", "opensuse", {"kernel /distribution/SL-OSS-factory/inst-source/boot/x86_64/loader/linux", "initrd /distribution/SL-OSS-factory/inst-source/boot/x86_64/loader/initrd"}, "splash=silent showopts", "opensuse", "/distribution/SL-OSS-factory/inst-source", ""},
        {"Parted Magic", "2.1_Live", "files", {"kernel partedmagic-2.1-kernel", "initrd partedmagic-2.1-initrd"}, "noapic root=/dev/ram0 init=/linuxrc ramdisk_size=200000 keymap=us liveusb vga=791 quiet toram", "", "", ""},
        {"PCLinuxOS", "2007_Live", "pclinuxos", {"iso pclinuxos/live-cd/english/preview/pclinuxos-2007.iso"}, fromIso, "", "", ""},
        {"PCLinuxOS", "2008 Gnome_Live", "pclinuxos", {"iso pclinuxos/live-cd/english/preview/pclos-gnome2008.iso"}, fromIso, "", "", ""},
        {"PCLinuxOS", "2008 Minime_Live", "pclinuxos", {"iso pclinuxos/live-cd/english/preview/pclinuxos-minime-2008.iso"}, fromIso, "", "", ""},
        {"Ubuntu", "6.06_NetInstall", "ubuntu-archive", {"kernel /ubuntu/dists/dapper/main/installer-i386/current/images/netboot/ubuntu-installer/i386/linux", "initrd /ubuntu/dists/dapper/main/installer-i386/current/images/netboot/ubuntu-installer/i386/initrd.gz"}, "vga=normal", "", "", ""},
        {"Ubuntu", "6.06_NetInstall_x64", "ubuntu-archive", {"kernel /ubuntu/dists/dapper/main/installer-amd64/current/images/netboot/ubuntu-installer/amd64/linux", "initrd /ubuntu/dists/dapper/main/installer-amd64/current/images/netboot/ubuntu-installer/amd64/initrd.gz"}, "vga=normal", "", "", ""},
        {"Ubuntu", "6.10_NetInstall", "ubuntu-archive", {"kernel /ubuntu/dists/edgy/main/installer-i386/current/images/netboot/ubuntu-installer/i386/linux", "initrd /ubuntu/dists/edgy/main/installer-i386/current/images/netboot/ubuntu-installer/i386/initrd.gz"}, "vga=normal", "", "", ""},
        {"Ubuntu", "6.10_NetInstall_x64", "ubuntu-archive", {"kernel /ubuntu/dists/edgy/main/installer-amd64/current/images/netboot/ubuntu-installer/amd64/linux", "initrd /ubuntu/dists/edgy/main/installer-amd64/current/images/netboot/ubuntu-installer/amd64/initrd.gz"}, "vga=normal", "", "", ""},
        {"Ubuntu", "6.10_Live", "ubuntu-releases", {"iso /6.10/ubuntu-6.10-desktop-i386.iso"}, fromIso, "", "", ""},
        {"Ubuntu", "6.10_Live_x64", "ubuntu-releases", {"iso /6.10/ubuntu-6.10-desktop-amd64.iso"}, fromIso, "", "", ""},
        {"Ubuntu", "7.04_NetInstall", "ubuntu-archive", {"kernel /ubuntu/dists/feisty/main/installer-i386/current/images/netboot/ubuntu-installer/i386/linux", "initrd /ubuntu/dists/feisty/main/installer-i386/current/images/netboot/ubuntu-installer/i386/initrd.gz"}, "vga=normal", "", "", ""},
        {"Ubuntu", "7.04_NetInstall_x64", "ubuntu-archive", {"kernel /ubuntu/dists/feisty/main/installer-amd64/current/images/netboot/ubuntu-installer/amd64/linux", "initrd /ubuntu/dists/feisty/main/installer-amd64/current/images/netboot/ubuntu-installer/amd64/initrd.gz"}, "vga=normal", "", "", ""},
        {"Ubuntu", "7.04_Live", "ubuntu-releases", {"iso /7.04/ubuntu-7.04-desktop-i386.iso"}, fromIso, "", "", ""},
        {"Ubuntu", "7.04_Live_x64", "ubuntu-releases", {"iso /7.04/ubuntu-7.04-desktop-amd64.iso"}, fromIso, "", "", ""},
        {"Ubuntu", "7.10_NetInstall", "ubuntu-archive", {"kernel /ubuntu/dists/gutsy/main/installer-i386/current/images/netboot/ubuntu-installer/i386/linux", "initrd /ubuntu/dists/gutsy/main/installer-i386/current/images/netboot/ubuntu-installer/i386/initrd.gz"}, "vga=normal", "", "", ""},
        {"Ubuntu", "7.10_NetInstall_x64", "ubuntu-archive", {"kernel /ubuntu/dists/gutsy/main/installer-amd64/current/images/netboot/ubuntu-installer/amd64/linux", "initrd /ubuntu/dists/gutsy/main/installer-amd64/current/images/netboot/ubuntu-installer/amd64/initrd.gz"}, "vga=normal", "", "", ""},
        {"Ubuntu", "7.10_Live", "ubuntu-releases", {"iso /7.10/ubuntu-7.10-desktop-i386.iso"}, fromIso, "", "", ""},
        {"Ubuntu", "7.10_Live_x64", "ubuntu-releases", {"iso /7.10/ubuntu-7.10-desktop-amd64.iso"}, fromIso, "", "", ""},
        {"Ubuntu", "8.04_NetInstall", "ubuntu-archive", {"kernel /ubuntu/dists/hardy/main/installer-i386/current/images/netboot/ubuntu-installer/i386/linux", "initrd /ubuntu/dists/hardy/main/installer-i386/current/images/netboot/ubuntu-installer/i386/initrd.gz"}, "vga=normal", "", "", ""},
        {"Ubuntu", "8.04_NetInstall_x64", "ubuntu-archive", {"kernel /ubuntu/dists/hardy/main/installer-amd64/current/images/netboot/ubuntu-installer/amd64/linux", "initrd /ubuntu/dists/hardy/main/installer-amd64/current/images/netboot/ubuntu-installer/amd64/initrd.gz"}, "vga=normal", "", "", ""},
        {"Ubuntu", "8.04_Live", "ubuntu-releases", {"iso /8.04/ubuntu-8.04-desktop-i386.iso"}, fromIso, "", "", ""},
        {"Ubuntu", "8.04_Live_x64", "ubuntu-releases", {"iso /8.04/ubuntu-8.04-desktop-amd64.iso"}, fromIso, "", "", ""},
    };
    // clang-format on
    return rows;
}

} // namespace

// The two tests need each other. everyVersion proves that each typed row matches its plan but
// cannot notice a version that has no row; tableCoversTheCatalogue compares the names on both
// sides and so finds a version missing from the table or left in it by mistake.
class RecipeTableTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with everyVersion by the "_data" ending and runs it first, then
    // calls everyVersion once for each row added here. Renaming one slot means renaming the other.
    void everyVersion_data()
    {
        // Only the position in table() travels through the test data, so Row need not be a type
        // that a Qt Test column can hold. The name "index" must match the one in QFETCH.
        QTest::addColumn<int>("index");
        // Each row gets a readable name, such as "CentOS 4_x64", so that a failure names the
        // version and a single version can be run from the command line. The index follows the
        // order of table().
        for (int i = 0; i < table().size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(
                QLatin1String(table()[i].distro), QLatin1String(table()[i].version))))
                << i;
    }
    // Asks for the plan of one version and turns its fetches into the table's notation before
    // comparing, so the rows can stay plain text. Nothing is downloaded: the plan alone is judged.
    void everyVersion()
    {
        QFETCH(int, index);
        // A reference is enough, as the list behind table() lives for the whole run and is const.
        const Row &r = table()[index];
        const QString server = QString::fromLatin1(r.server);
        const QString listing = QString::fromLatin1(r.listing);

        // The version text passes through readMarkers first and plan gets the result, so a
        // mismatch further down can come from either of the two. The same two steps are used for
        // the placeholder in the other test.
        const recipes::Plan p = recipes::plan(QString::fromLatin1(r.distro),
                                              recipes::readMarkers(QString::fromLatin1(r.version)));
        // QVERIFY leaves the slot when it fails, so a version without a recipe is reported as just
        // that, and not as a series of empty fields that differ from the row.
        QVERIFY(p.found);
        QStringList got;
        // Each fetch is turned into one entry. For CentOS 4 the first becomes "kernel
        // /centos/4/os/i386/images/pxeboot/vmlinuz". The server is checked here, on each fetch,
        // because the entry does not hold it. A plan without fetches skips the loop, and its
        // server is then checked through the listing below.
        for (const recipes::Fetch &f : p.fetches) {
            QCOMPARE(f.server, server);
            // The path is taken as it stands, with no slash added or removed. Some rows begin with
            // a slash, while those of "files", "mandriva" and "pclinuxos" do not, and the plan has
            // to agree with that.
            got << fetchWord(f) + QLatin1Char(' ') + f.path;
        }
        // One comparison covers the number of files, their order, their destinations, their roles
        // and their paths. For Frugalware both sides are empty lists, so a plan that named a fixed
        // file there would fail.
        QCOMPARE(got, r.fetches);
        // These two checks make sense only for a row with a listing folder. Without them a
        // Frugalware plan with the wrong kind or server would pass, since its empty fetch list
        // gave the loop nothing to check.
        if (!listing.isEmpty()) {
            QCOMPARE(p.kind, recipes::Kind::ListedPair);
            QCOMPARE(p.listingServer, server);
        }
        // This stands outside the condition on purpose: for a row without a listing it checks that
        // the path is empty. An unset QString and an empty one compare as equal, so either will
        // do.
        QCOMPARE(p.listingPath, listing);
        // Both markers mean that the plan brings no options of its own; any other text is the
        // option line itself.
        if (r.bootArgs == fromIso || r.bootArgs == notSet) {
            QVERIFY(!p.setsBootArgs);
            // Comparing two truth values checks both directions at once. Damn Small Linux gives
            // true and true, FreeBSD gives false and false. A live image planned as some other
            // kind fails, and so does a disk image planned as LiveIso.
            QCOMPARE(p.kind == recipes::Kind::LiveIso, r.bootArgs == fromIso);
        } else {
            // The flag is checked apart from the text, because the plan keeps them as two fields:
            // the right options with the flag unset would otherwise pass.
            QVERIFY(p.setsBootArgs);
            // The text must match to the letter, with the order of the options and the spaces
            // between them.
            QCOMPARE(p.bootArgs, r.bootArgs);
        }
        // The note's server may differ from the one the files come from: CentOS fetches from
        // "centos" and names "centos-install" in its note. That is why it has a column of its own.
        QCOMPARE(p.noteServer, QString::fromLatin1(r.noteServer));
        // The folder is the root of the install tree, not the place of the kernel. For CentOS 4 it
        // is "/centos/4/os/i386", while the kernel lies further down in images/pxeboot.
        QCOMPARE(p.noteFolder, QString::fromLatin1(r.noteFolder));
    }

    // The table holds every version the catalogue has listed of old, and no
    // other (today's releases have a table of their own); the placeholder has
    // no recipe.
    void tableCoversTheCatalogue()
    {
        // Plain lists rather than sets, so duplicates count: a version typed twice in the table
        // and offered once in the catalogue makes the lists differ.
        QStringList listed, inTable;
        // Gathers "name version" for everything the catalogue offers, apart from the placeholder
        // and the versions that releases::find knows. A version moved over to today's releases
        // must therefore leave this table too, or it stands in inTable alone.
        for (const catalogue::Entry &e : catalogue::entries())
            if (e.name != catalogue::placeholderDistro)
                for (const QString &v : e.versions)
                    if (!releases::find(e.name, v))
                        listed << e.name + QLatin1Char(' ') + v;
        // Built with the same single space as the catalogue's names above; any other separator
        // would make every entry differ.
        for (const Row &r : table())
            inTable << QLatin1String(r.distro) + QLatin1Char(' ') + QLatin1String(r.version);
        // The catalogue and the table need not agree on the order of their entries, and the
        // comparison goes element by element, so both lists are sorted first.
        listed.sort();
        inTable.sort();
        QCOMPARE(inTable, listed);
        // The placeholder was skipped when the names were gathered, so it is checked on its own
        // here: asking for its plan must report that nothing was found, which keeps it from being
        // installed as a version.
        QVERIFY(!recipes::plan(catalogue::placeholderDistro,
                               recipes::readMarkers(catalogue::placeholderVersion))
                     .found);
    }
};

// Supplies main and runs the private slots. The moc output is included below because the Q_OBJECT
// class is defined in this source file and not in a header, and it has to come after the class.
QTEST_MAIN(RecipeTableTest)
#include "test_recipetable.moc"
