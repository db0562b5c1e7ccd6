#include "install/uninstaller.h"

#include "install/atomicfile.h"
#include "install/fileops.h"
#include "install/grub2entry.h"
#include "install/hddmenu.h"
#include "unpack/manifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uninstaller
{

namespace
{

QString errorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The manifest's lines, without line ends and empty lines.
QStringList manifestLines(const QString &path, QStringList *problems)
{
    QString error;
    const QStringList lines = unpack::readManifest(path, &error);
    if (!error.isEmpty())
        *problems << QObject::tr("%1: %2").arg(path, error);
    return lines;
}

// The folder that holds line (a safe manifest line) below rootFd, opened
// without following a link at any level. -1 when it cannot be opened; then
// *linkAt names the first part that is a link, if that was why.
int openParent(int rootFd, const QStringList &parts, QString *linkAt)
{
    int dfd = ::fcntl(rootFd, F_DUPFD_CLOEXEC, 0);
    for (qsizetype i = 0; dfd >= 0 && i + 1 < parts.size(); ++i) {
        const QByteArray part = QFile::encodeName(parts.at(i));
        if (part.isEmpty() || part == ".")
            continue;
        const int next =
            ::openat(dfd, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int err = errno;
        struct stat st {
        };
        if (next < 0 && ::fstatat(dfd, part.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode))
            *linkAt = parts.mid(0, i + 1).join(QLatin1Char('/'));
        ::close(dfd);
        dfd = next;
        errno = err;
    }
    return dfd;
}

struct Manifest {
    QString path;
    QStringList lines;
    bool present = false;
};

Manifest readManifest(const QString &path, QStringList *problems)
{
    Manifest m{path, {}, QFileInfo::exists(path)};
    if (m.present)
        m.lines = manifestLines(path, problems);
    return m;
}

// Removes what the manifest lists below root, never through a link: a
// listed folder that is now a link is itself unlinked, and nothing below a
// link is touched. ownLinks are the folders listed as the install's own, so
// that what lies below one of them that became a link is not reported.
void removeListed(const QString &root, int rootFd, const Manifest &manifest, bool folders,
                  const QSet<QString> &ownLinks, QSet<QString> *toldLinks, QStringList *problems)
{
    for (const QString &line : manifest.lines) {
        if (!isSafeManifestLine(line)) {
            *problems << QObject::tr("%1 (skipped: not a path below %2)").arg(line, root);
            continue;
        }
        const QString path = root + line;
        QStringList parts = line.split(QLatin1Char('/'));
        while (parts.size() > 1 && (parts.last().isEmpty() || parts.last() == u'.'))
            parts.removeLast();
        QString linkAt;
        const int dfd = openParent(rootFd, parts, &linkAt);
        if (dfd < 0) {
            if (errno == ENOENT)
                continue;
            if (!linkAt.isEmpty()) {
                if (!ownLinks.contains(linkAt) && !toldLinks->contains(linkAt)) {
                    toldLinks->insert(linkAt);
                    *problems << QObject::tr("%1 (not followed: it is a link)").arg(root + linkAt);
                }
                continue;
            }
            *problems << QObject::tr("%1: %2").arg(path, errorText(errno));
            continue;
        }
        const QByteArray name = QFile::encodeName(parts.last());
        int flags = 0;
        struct stat st {
        };
        if (folders && ::fstatat(dfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISLNK(st.st_mode))
            flags = AT_REMOVEDIR;
        const int rc = ::unlinkat(dfd, name.constData(), flags);
        const int err = errno;
        ::close(dfd);
        if (rc != 0 && err != ENOENT)
            *problems << QObject::tr("%1: %2").arg(path, errorText(err));
    }
    if (!manifest.present)
        return;
    if (Outcome o = fileops::removeIfPresent(manifest.path, QString()); !o)
        *problems << o.reason;
}

} // namespace

bool isSafeManifestLine(const QString &line)
{
    if (line.isEmpty() || line.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = line.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

QStringList removeInstall(const QString &rootIn, const QByteArray &menuDigest,
                          const std::optional<QString> &menuBackup)
{
    const QString root = rootIn.endsWith(QLatin1Char('/')) ? rootIn : rootIn + QLatin1Char('/');
    const QString boot = root + QStringLiteral("boot/");
    QStringList problems;

    for (const char *name : {"ozkinit", "ozkkern"}) {
        if (Outcome o = fileops::removeIfPresent(boot + QLatin1String(name), QString()); !o)
            problems << o.reason;
    }
    if (Outcome o = hddmenu::removeEntry(boot + QStringLiteral("grub"), menuDigest, menuBackup); !o)
        problems << QObject::tr("%1 (%2)").arg(o.step, o.reason);
    grub2::removeEntry(boot, &problems, menuDigest);

    const Manifest files = readManifest(boot + QStringLiteral("ozkfilel.txt"), &problems);
    const Manifest folders = readManifest(boot + QStringLiteral("ozkpathl.txt"), &problems);
    const int rootFd =
        ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) {
        if (files.present || folders.present)
            problems << QObject::tr("%1: %2").arg(root, errorText(errno));
        return problems;
    }
    QSet<QString> ownLinks;
    for (const QString &line : folders.lines)
        ownLinks.insert(line);
    QSet<QString> toldLinks;
    removeListed(root, rootFd, files, false, ownLinks, &toldLinks, &problems);
    removeListed(root, rootFd, folders, true, ownLinks, &toldLinks, &problems);
    ::close(rootFd);
    return problems;
}

QList<TemporaryFolder> temporaryFolders(const QString &rootIn)
{
    const QString root = rootIn.endsWith(QLatin1Char('/')) ? rootIn : rootIn + QLatin1Char('/');
    QList<TemporaryFolder> folders;
    auto add = [&folders](const QString &dir, const QStringList &names) {
        const QString clean = QDir::cleanPath(dir);
        for (TemporaryFolder &f : folders) {
            if (f.dir == clean) {
                for (const QString &n : names)
                    if (!f.names.contains(n))
                        f.names << n;
                return;
            }
        }
        folders.append({clean, names});
    };
    for (const QString &sub : {QStringLiteral("grub"), QStringLiteral("grub2")}) {
        const QString dir = root + QStringLiteral("boot/") + sub;
        add(dir, hddmenu::writtenNames() + grub2::writtenNames());
        // A menu that is a link is written where the link leads.
        for (const QString &menu : {QStringLiteral("menu.lst"), QStringLiteral("custom.cfg")}) {
            const QFileInfo link(dir + u'/' + menu);
            const QFileInfo real(link.canonicalFilePath());
            if (link.isSymLink() && !real.filePath().isEmpty())
                add(real.path(), {real.fileName()});
        }
    }
    return folders;
}

QStringList removeTemporaries(const QStringList &paths, const QString &rootIn)
{
    const QString root = rootIn.endsWith(QLatin1Char('/')) ? rootIn : rootIn + QLatin1Char('/');
    const QString boot = root + QStringLiteral("boot");
    // Names only Ostrakin makes: a download under way, an earlier boot file
    // or manifest set aside, a manifest being replaced.
    static const QRegularExpression own(QStringLiteral(
        "^(\\.ozkdl-.+-[A-Za-z0-9]{6}|(ozkkern|ozkinit|ozkfilel\\.txt|ozkpathl\\.txt)"
        "\\.ozkold\\d*|(ozkfilel|ozkpathl)\\.txt\\.[A-Za-z0-9]{6})$"));
    const auto listing = [](const QString &dir) {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System |
                                   QDir::NoDotAndDotDot);
    };
    QStringList problems;
    QStringList found = paths;
    // A kill may come between making such a file and recording it: what
    // /boot holds by these names goes too.
    for (const QString &name : listing(boot))
        if (own.match(name).hasMatch())
            found << boot + QLatin1Char('/') + name;
    found.removeDuplicates();
    for (const QString &path : std::as_const(found)) {
        const QFileInfo info(path);
        if (!own.match(info.fileName()).hasMatch() || QDir::cleanPath(info.path()) != boot ||
            path.contains(QLatin1String("/../"))) {
            problems << QObject::tr("%1 (skipped: not a path below %2)").arg(path, root);
            continue;
        }
        if (Outcome o = fileops::removeIfPresent(path, QString()); !o)
            problems << o.reason;
    }
    // The temporary files of the boot menus' atomic writes, by their exact
    // names only.
    for (const TemporaryFolder &folder : temporaryFolders(root)) {
        for (const QString &name : listing(folder.dir)) {
            for (const QString &written : folder.names) {
                if (!atomicfile::isTemporaryOf(name, written))
                    continue;
                if (Outcome o = fileops::removeIfPresent(folder.dir + u'/' + name, QString()); !o)
                    problems << o.reason;
                break;
            }
        }
    }
    return problems;
}

} // namespace uninstaller
