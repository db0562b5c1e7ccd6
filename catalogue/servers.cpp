#include "catalogue/servers.h"

#include <QFileInfo>
#include <QSettings>
#include <QUrl>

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

QString configPath()
{
    const QString fromEnv = qEnvironmentVariable("OSTRAKIN_SERVERS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString system = QStringLiteral("/etc/ostrakin/servers.conf");
    return QFileInfo::exists(system) ? system : QString();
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
