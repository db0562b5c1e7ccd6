#include "catalogue/servers.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSettings>
#include <QUrl>

#include <sys/stat.h>

namespace servers
{

// Built-in defaults: servers that still carry these old releases where any
// does, mostly the projects' own archive hosts. Where a project moved its old
// releases to a tree whose layout differs from the paths of the recipes, the
// archive host is still the default, and a mirror with the old layout can be
// configured in its place. Every host that serves https is named with it;
// the Mandriva mirror speaks FTP only.
const QList<Server> &table()
{
    static const QList<Server> t = {
        {"arch", "Arch Linux FTP server", "https://archive.archlinux.org"},
        {"centos", "CentOS mirror redirector", "https://vault.centos.org"},
        {"centos-install", "CentOS installation server named in the note (host name only)",
         "vault.centos.org"},
        {"dsl", "software archive FTP server (Damn Small Linux)",
         "https://www.mirrorservice.org/sites/ftp.ibiblio.org"},
        {"debian", "Debian archive", "https://mirrors.kernel.org"},
        {"fedora", "Fedora download server", "https://archives.fedoraproject.org"},
        {"files", "program file area", "https://files.ostrakin.example.org/"},
        {"frugalware", "Frugalware mirror", "https://ftp.gwdg.de"},
        {"mint", "Linux Mint mirror", "https://ftp.heanet.ie"},
        {"mandriva", "Mandriva FTP mirror (folder holding MandrivaLinux/)",
         "ftp://ftp.free.fr/mirrors/ftp.mandriva.com/"},
        {"netbsd", "NetBSD server", "https://archive.netbsd.org"},
        {"opensuse", "openSUSE download server", "https://ftp5.gwdg.de/pub/opensuse/discontinued"},
        {"pclinuxos", "PCLinuxOS FTP archive (folder holding pclinuxos/)",
         "https://www.mirrorservice.org/sites/ftp.ibiblio.org/pub/linux/distributions/texstar/"},
        {"ubuntu-releases", "Ubuntu releases server", "https://old-releases.ubuntu.com/releases"},
        {"ubuntu-archive", "Ubuntu archive", "https://old-releases.ubuntu.com"},
        // Today's releases: the projects' own servers, and the archive trees
        // a release moves to when it is retired.
        {"arch-current", "Arch Linux mirror (folder holding iso/)",
         "https://geo.mirror.pkgbuild.com"},
        {"centos-stream", "CentOS Stream mirror", "https://mirror.stream.centos.org"},
        {"debian-archive", "Debian's archive of retired releases", "https://archive.debian.org"},
        {"debian-cd", "Debian CD image server", "https://cdimage.debian.org"},
        {"fedora-current", "Fedora download server", "https://dl.fedoraproject.org"},
        {"fedora-archive", "Fedora archive of retired releases",
         "https://archives.fedoraproject.org"},
        {"freebsd-current", "FreeBSD download server", "https://download.freebsd.org"},
        {"freebsd-archive", "FreeBSD archive of retired releases",
         "https://ftp-archive.freebsd.org"},
        {"mint-current", "Linux Mint mirror (folder holding stable/)",
         "https://mirrors.edge.kernel.org/linuxmint"},
        {"opensuse-current", "openSUSE download server", "https://download.opensuse.org"},
        {"ubuntu-current", "Ubuntu releases server", "https://releases.ubuntu.com"},
        // The feeds that name releases newer than the built-in ones.
        {"fedora-feed", "Fedora's release feed (releases.json)", "https://fedoraproject.org"},
        {"ubuntu-meta", "Ubuntu's release feed (meta-release-lts)",
         "https://changelogs.ubuntu.com"},
    };
    return t;
}

QStringList keys()
{
    QStringList k;
    for (const Server &s : table())
        k << QString::fromLatin1(s.key);
    return k;
}

bool isTrustedFile(const QString &path)
{
    // The file itself, wherever links lead, and the folder that holds it.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return false;
    auto rootOnly = [](const QString &p, bool folder) {
        struct stat st {
        };
        if (::stat(QFile::encodeName(p).constData(), &st) != 0)
            return false;
        if ((folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) || st.st_uid != 0)
            return false;
        return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    };
    return rootOnly(real, false) && rootOnly(QFileInfo(real).path(), true);
}

QString configPath()
{
    QString path = qEnvironmentVariable("OSTRAKIN_SERVERS");
    if (path.isEmpty()) {
        path = QStringLiteral("/etc/ostrakin/servers.conf");
        if (!QFileInfo::exists(path))
            return {};
    }
    if (isTrustedFile(path))
        return path;
    // Another account could point the downloads elsewhere: the built-in
    // servers are used. Said once for each file.
    static QStringList warned;
    if (!warned.contains(path)) {
        warned << path;
        qWarning("%s",
                 qPrintable(QObject::tr("Ostrakin ignores the server file %1: it or its folder "
                                        "is not owned by root, or others can write to it.")
                                .arg(path)));
    }
    return {};
}

QString base(const QString &key)
{
    for (const Server &s : table()) {
        if (key != QLatin1String(s.key))
            continue;
        const QString path = configPath();
        if (!path.isEmpty()) {
            QSettings config(path, QSettings::IniFormat);
            config.beginGroup(QStringLiteral("servers"));
            const QString configured = config.value(key).toString().trimmed();
            if (!configured.isEmpty())
                return configured;
        }
        return QString::fromLatin1(s.defaultBase);
    }
    return {};
}

QString join(const QString &base, const QString &path)
{
    QString b = base;
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    QString p = path;
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return b + QLatin1Char('/') + p;
}

QString url(const QString &key, const QString &path)
{
    return join(base(key), path);
}

QString hostForUser(const QString &key)
{
    const QString b = base(key);
    if (!b.contains(QStringLiteral("://")))
        return b;
    const QUrl u(b);
    return u.port() > 0 ? QStringLiteral("%1:%2").arg(u.host()).arg(u.port()) : u.host();
}

QString folderForUser(const QString &key)
{
    const QString b = base(key);
    if (!b.contains(QStringLiteral("://")))
        return {};
    QString folder = QUrl(b).path();
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace servers
