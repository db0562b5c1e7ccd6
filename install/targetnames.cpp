#include "install/targetnames.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>

#ifndef EXFAT_SUPER_MAGIC
#define EXFAT_SUPER_MAGIC 0x2011BAB0
#endif

namespace targetnames
{

Rules rulesAt(const QString &path)
{
    struct statfs fs;
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return Rules::Exact;
    const auto type = static_cast<unsigned long>(fs.f_type);
    return type == MSDOS_SUPER_MAGIC || type == EXFAT_SUPER_MAGIC ? Rules::Fat : Rules::Exact;
}

QString key(Rules rules, QStringView name)
{
    if (rules == Rules::Exact)
        return name.toString();
    // vfat drops trailing dots when it creates or looks up a long name.
    qsizetype n = name.size();
    while (n > 0 && name.at(n - 1) == u'.')
        --n;
    if (n == 0)
        n = name.size();
    return name.first(n).toString().toCaseFolded();
}

QString pathKey(Rules rules, QStringView path)
{
    if (rules == Rules::Exact)
        return path.toString();
    QString out;
    out.reserve(path.size());
    for (qsizetype start = 0;;) {
        const qsizetype slash = path.indexOf(u'/', start);
        out += key(rules, path.sliced(start, (slash < 0 ? path.size() : slash) - start));
        if (slash < 0)
            return out;
        out += u'/';
        start = slash + 1;
    }
}

bool same(Rules rules, QStringView a, QStringView b)
{
    if (a == b)
        return true;
    return rules == Rules::Fat && pathKey(rules, a) == pathKey(rules, b);
}

FolderNames::FolderNames(Rules rules, const QList<Entry> &entries) : rules_(rules)
{
    byKey_.reserve(entries.size());
    for (const Entry &e : entries) {
        byKey_.insert(key(rules, e.name), e.name);
        if (rules == Rules::Fat && !e.shortName.isEmpty())
            byShort_.insert(key(rules, e.shortName), e.name);
    }
}

QString FolderNames::find(QStringView name) const
{
    const QString k = key(rules_, name);
    if (const auto it = byKey_.constFind(k); it != byKey_.constEnd())
        return it.value();
    if (const auto it = byShort_.constFind(k); it != byShort_.constEnd())
        return it.value();
    return {};
}

namespace
{

bool isDots(const char *n)
{
    return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
}

// The kernel's vfat lists each entry with its 8.3 alias. False where the
// folder is not on it (the ioctl is unknown there) or the listing broke off.
bool readWithAliases(int fd, QList<Entry> *entries)
{
    struct __fat_dirent both[2];
    for (;;) {
        const int n = ::ioctl(fd, VFAT_IOCTL_READDIR_BOTH, both);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        const QByteArray shortName(both[0].d_name, qMin<int>(both[0].d_reclen, 255));
        if (isDots(shortName.constData()))
            continue;
        // Without a long name the alias is the name.
        if (both[1].d_reclen == 0)
            entries->append({QFile::decodeName(shortName), QString()});
        else
            entries->append(
                {QFile::decodeName(QByteArray(both[1].d_name, qMin<int>(both[1].d_reclen, 255))),
                 QFile::decodeName(shortName)});
    }
}

} // namespace

std::optional<FolderNames> readFolder(const QString &path, Rules rules)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QList<Entry> entries;
    if (rules == Rules::Fat && readWithAliases(fd, &entries)) {
        ::close(fd);
        return FolderNames(rules, entries);
    }
    entries.clear();
    ::lseek(fd, 0, SEEK_SET);
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return std::nullopt;
    }
    while (const dirent *e = ::readdir(dir)) {
        if (!isDots(e->d_name))
            entries.append({QFile::decodeName(QByteArray(e->d_name)), QString()});
    }
    ::closedir(dir);
    return FolderNames(rules, entries);
}

} // namespace targetnames
