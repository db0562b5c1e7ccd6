#include "catalogue/catalogue.h"

#include "catalogue/releases.h"

#include <QComboBox>
#include <QCoreApplication>

namespace catalogue
{

namespace
{

// Translates a source text marked with QT_TRANSLATE_NOOP in the table.
QString translated(const char *source)
{
    return QCoreApplication::translate("ostrakin", source);
}

QList<Entry> makeEntries()
{
    QList<Entry> list;
    list.append({placeholderDistro,
                 placeholderVersion,
                 {placeholderVersion},
                 {},
                 nullptr,
                 nullptr,
                 {},
                 true});
    list.append({QStringLiteral("Arch Linux"),
                 QStringLiteral("2007.08-2"),
                 {QStringLiteral("2007.08-2"), QStringLiteral("2007.08-2_x64")},
                 QStringLiteral("https://archlinux.org/"),
                 QT_TRANSLATE_NOOP("ostrakin", "Arch Linux is a lightweight distribution optimized "
                                               "for speed and flexibility."),
                 QT_TRANSLATE_NOOP("ostrakin", "The default version allows for installation over "
                                               "the internet (FTP)."),
                 {},
                 true});
    list.append({QStringLiteral("CentOS"),
                 QStringLiteral("5"),
                 {QStringLiteral("4"), QStringLiteral("4_x64"), QStringLiteral("5"),
                  QStringLiteral("5_x64")},
                 QStringLiteral("https://www.centos.org/"),
                 QT_TRANSLATE_NOOP("ostrakin", "CentOS is a free Red Hat Enterprise Linux clone."),
                 QT_TRANSLATE_NOOP("ostrakin",
                                   "The default version allows for both installation over the "
                                   "internet (FTP), or offline installation using pre-downloaded "
                                   "installation ISO files."),
                 {},
                 true});
    list.append({QStringLiteral("Damn Small Linux"),
                 QStringLiteral("4.3_Live"),
                 {QStringLiteral("4.3_Live")},
                 QStringLiteral("https://www.damnsmalllinux.org/"),
                 QT_TRANSLATE_NOOP("ostrakin", "Damn Small Linux is a minimalist distribution with "
                                               "a total size of 50 MB."),
                 QT_TRANSLATE_NOOP("ostrakin", "The Live version loads the entire system into RAM "
                                               "and boots from memory, so installation is not "
                                               "required."),
                 {},
                 true});
    list.append(
        {QStringLiteral("Debian"),
         QStringLiteral("Stable"),
         {QStringLiteral("Stable"), QStringLiteral("Stable_x64"), QStringLiteral("Testing"),
          QStringLiteral("Testing_x64"), QStringLiteral("Unstable"),
          QStringLiteral("Unstable_x64")},
         QStringLiteral("https://www.debian.org/"),
         QT_TRANSLATE_NOOP("ostrakin",
                           "Debian is a community-developed Linux distribution that "
                           "supports a wide variety of architectures and offers a large "
                           "repository of packages."),
         QT_TRANSLATE_NOOP("ostrakin", "The default version allows for installation over FTP."),
         {},
         true});
    list.append({QStringLiteral("Fedora"),
                 QStringLiteral("9_Live"),
                 {QStringLiteral("7_NetInstall"), QStringLiteral("7_NetInstall_x64"),
                  QStringLiteral("8_NetInstall"), QStringLiteral("8_NetInstall_x64"),
                  QStringLiteral("8_Live"), QStringLiteral("8_Live_x64"),
                  QStringLiteral("9_NetInstall"), QStringLiteral("9_NetInstall_x64"),
                  QStringLiteral("9_Live"), QStringLiteral("9_Live_x64"),
                  QStringLiteral("Rawhide_NetInstall"), QStringLiteral("Rawhide_NetInstall_x64")},
                 QStringLiteral("https://fedoraproject.org/"),
                 QT_TRANSLATE_NOOP("ostrakin", "Fedora is a Red Hat sponsored community "
                                               "distribution which showcases the latest "
                                               "cutting-edge free/open-source software."),
                 QT_TRANSLATE_NOOP("ostrakin",
                                   "The Live version allows for booting in Live mode. The "
                                   "NetInstall version allows for both installation over the "
                                   "internet (FTP), or offline installation using pre-downloaded "
                                   "installation ISO files."),
                 {},
                 true});
    list.append({QStringLiteral("FreeBSD"),
                 QStringLiteral("7.0"),
                 {QStringLiteral("6.3"), QStringLiteral("6.3_x64"), QStringLiteral("7.0"),
                  QStringLiteral("7.0_x64")},
                 QStringLiteral("https://www.freebsd.org/"),
                 QT_TRANSLATE_NOOP("ostrakin", "FreeBSD is a general-purpose Unix-like operating "
                                               "system designed for scalability and performance."),
                 QT_TRANSLATE_NOOP("ostrakin",
                                   "The default version allows for both installation over the "
                                   "internet (FTP), or offline installation using pre-downloaded "
                                   "installation ISO files."),
                 {},
                 true});
    list.append(
        {QStringLiteral("Frugalware"),
         QStringLiteral("Stable"),
         {QStringLiteral("Stable"), QStringLiteral("Stable_x64"), QStringLiteral("Testing"),
          QStringLiteral("Testing_x64"), QStringLiteral("Current"), QStringLiteral("Current_x64")},
         QStringLiteral("https://frugalware.org/"),
         QT_TRANSLATE_NOOP("ostrakin", "Frugalware is a general-purpose Slackware-based "
                                       "distro for advanced users."),
         QT_TRANSLATE_NOOP("ostrakin",
                           "The default option allows for both installation over the "
                           "internet (FTP), or offline installation using pre-downloaded "
                           "installation ISO files."),
         {},
         true});
    list.append({QStringLiteral("Linux Mint"),
                 QStringLiteral("4.0_Live"),
                 {QStringLiteral("3.1_Live"), QStringLiteral("4.0_Live")},
                 QStringLiteral("https://linuxmint.com/"),
                 QT_TRANSLATE_NOOP("ostrakin",
                                   "Linux Mint is a user-friendly Ubuntu-based distribution which "
                                   "includes additional proprietary codecs and other software by "
                                   "default."),
                 QT_TRANSLATE_NOOP("ostrakin", "The Live version allows for booting in Live mode."),
                 {},
                 true});
    list.append({QStringLiteral("Mandriva"),
                 QStringLiteral("2008.1_Live"),
                 {QStringLiteral("2007.1_NetInstall"), QStringLiteral("2007.1_NetInstall_x64"),
                  QStringLiteral("2008.0_NetInstall"), QStringLiteral("2008.0_NetInstall_x64"),
                  QStringLiteral("2008.0_Live"), QStringLiteral("2008.1_NetInstall"),
                  QStringLiteral("2008.1_NetInstall_x64"), QStringLiteral("2008.1_Live")},
                 QStringLiteral("http://www.mandriva.com/"),
                 QT_TRANSLATE_NOOP("ostrakin", "Mandriva is a user-friendly distro formerly known "
                                               "as Mandrake Linux."),
                 QT_TRANSLATE_NOOP("ostrakin",
                                   "The Live version allows for booting in Live mode. The "
                                   "NetInstall version allows for installation over the internet "
                                   "(FTP) pre-downloaded <a href=\"%1\">\"Free\" iso image "
                                   "files</a>."),
                 QStringLiteral("http://www.mandriva.com/en/download/free"),
                 true});
    list.append(
        {QStringLiteral("NetBSD"),
         QStringLiteral("4.0"),
         {QStringLiteral("4.0")},
         QStringLiteral("https://www.netbsd.org/"),
         QT_TRANSLATE_NOOP("ostrakin", "NetBSD is a Unix-like operating system which "
                                       "focuses on portability."),
         QT_TRANSLATE_NOOP("ostrakin", "The default version allows for both installation over the "
                                       "internet (FTP), or using pre-downloaded installation ISO "
                                       "files."),
         {},
         false});
    list.append(
        {QStringLiteral("openSUSE"),
         QStringLiteral("10.3"),
         {QStringLiteral("10.2"), QStringLiteral("10.2_x64"), QStringLiteral("10.3"),
          QStringLiteral("10.3_x64"), QStringLiteral("Factory"), QStringLiteral("Factory_x64")},
         QStringLiteral("https://www.opensuse.org/"),
         QT_TRANSLATE_NOOP("ostrakin",
                           "openSUSE is a user-friendly Novell sponsored distribution."),
         QT_TRANSLATE_NOOP("ostrakin",
                           "The default version allows for both installation over the "
                           "internet (FTP), or offline installation using pre-downloaded "
                           "installation ISO files."),
         {},
         true});
    list.append({QStringLiteral("Parted Magic"),
                 QStringLiteral("2.1_Live"),
                 {QStringLiteral("2.1_Live")},
                 QStringLiteral("https://partedmagic.com/"),
                 QT_TRANSLATE_NOOP("ostrakin",
                                   "Parted Magic includes the GParted partition manager and other "
                                   "system utilities which can resize, copy, backup, and "
                                   "manipulate disk partitions."),
                 QT_TRANSLATE_NOOP("ostrakin", "Parted Magic is booted and run in live mode; no "
                                               "installation is required to use it."),
                 {},
                 true});
    list.append(
        {QStringLiteral("PCLinuxOS"),
         QStringLiteral("2007_Live"),
         {QStringLiteral("2007_Live"), QStringLiteral("2008 Gnome_Live"),
          QStringLiteral("2008 Minime_Live")},
         QStringLiteral("https://www.pclinuxos.com/"),
         QT_TRANSLATE_NOOP("ostrakin", "PCLinuxOS is a user-friendly Mandriva-based distribution."),
         QT_TRANSLATE_NOOP("ostrakin", "The Live version allows for booting in Live mode."),
         {},
         true});
    list.append(
        {QStringLiteral("Ubuntu"),
         QStringLiteral("8.04_Live"),
         {QStringLiteral("6.06_NetInstall"), QStringLiteral("6.06_NetInstall_x64"),
          QStringLiteral("6.10_NetInstall"), QStringLiteral("6.10_NetInstall_x64"),
          QStringLiteral("6.10_Live"), QStringLiteral("6.10_Live_x64"),
          QStringLiteral("7.04_NetInstall"), QStringLiteral("7.04_NetInstall_x64"),
          QStringLiteral("7.04_Live"), QStringLiteral("7.04_Live_x64"),
          QStringLiteral("7.10_NetInstall"), QStringLiteral("7.10_NetInstall_x64"),
          QStringLiteral("7.10_Live"), QStringLiteral("7.10_Live_x64"),
          QStringLiteral("8.04_NetInstall"), QStringLiteral("8.04_NetInstall_x64"),
          QStringLiteral("8.04_Live"), QStringLiteral("8.04_Live_x64")},
         QStringLiteral("https://ubuntu.com/"),
         QT_TRANSLATE_NOOP("ostrakin", "Ubuntu is a user-friendly Debian-based distribution. It is "
                                       "currently the most popular Linux desktop distribution."),
         QT_TRANSLATE_NOOP("ostrakin",
                           "The Live version allows for booting in Live mode. The "
                           "NetInstall version allows for installation over FTP, and can "
                           "install Kubuntu and other official Ubuntu derivatives."),
         {},
         true});
    return list;
}

QString welcomeText()
{
    return QCoreApplication::translate(
               "ostrakin",
               "Welcome to <a href=\"%1\">Ostrakin</a>, a tool that boots Linux and BSD "
               "distributions from a USB drive or the hard disk, without a CD. "
               "Usage:<ol><li>Select a distribution and version to "
               "download from the list above, or manually specify files to load below.</li>"
               "<li>Select an installation type, and press OK to begin installing.</li></ol>")
        .arg(projectHomePage);
}

// Today's releases come after the versions of old, and the newest
// supported one is preselected.
QList<Entry> withReleases(QList<Entry> list)
{
    static const struct {
        const char *distro, *defaultVersion;
    } defaults[] = {
        {"Arch Linux", "Latest_Live_x64"},
        {"CentOS", "Stream 10_NetInstall_x64"},
        {"Debian", "13 Graphical_NetInstall_x64"},
        {"Fedora", "45_Live_x64"},
        {"FreeBSD", "15.1_x64"},
        {"Linux Mint", "22 Cinnamon_Live_x64"},
        {"openSUSE", "16.0_NetInstall_x64"},
        {"Ubuntu", "26.04_Live_x64"},
    };
    for (Entry &e : list) {
        e.versions += releases::versionsOf(e.name);
        for (const auto &d : defaults)
            if (e.name == QLatin1String(d.distro))
                e.defaultVersion = QString::fromLatin1(d.defaultVersion);
    }
    return list;
}

} // namespace

const QList<Entry> &entries()
{
    static const QList<Entry> list = withReleases(makeEntries());
    return list;
}

const Entry *find(const QString &name)
{
    for (const Entry &e : entries()) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

QString description(const Entry &entry)
{
    if (!entry.sentence)
        return welcomeText();
    QString notes = translated(entry.notes);
    if (!entry.notesLink.isEmpty())
        notes = notes.arg(entry.notesLink);
    return QStringLiteral("<b>%1</b> <a href=\"%2\">%2</a><br/><b>%3</b> %4<br/><b>%5</b>%6%7")
        .arg(QCoreApplication::translate("ostrakin", "Homepage:"), entry.homePage,
             QCoreApplication::translate("ostrakin", "Description:"), translated(entry.sentence),
             QCoreApplication::translate("ostrakin", "Install Notes:"),
             entry.spaceAfterNotesLabel ? QStringLiteral(" ") : QString(), notes);
}

QStringList itemData(const Entry &entry)
{
    QStringList data{entry.defaultVersion, description(entry)};
    data += entry.versions;
    return data;
}

void fill(QComboBox *distroselect)
{
    for (const Entry &e : entries())
        distroselect->addItem(e.name, itemData(e));
}

} // namespace catalogue
