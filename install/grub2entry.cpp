#include "install/grub2entry.h"

#include "install/atomicfile.h"
#include "install/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace grub2
{

const char *const blockBegin = "### BEGIN Ostrakin ###";
const char *const blockEnd = "### END Ostrakin ###";

namespace
{

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Writes bytes to path atomically, with the mode, owner and times of the
// file it stands for (`like`); a failure names the path.
Outcome writeAtomically(const QString &path, const QByteArray &bytes, const struct stat *like,
                        const QString &step)
{
    Outcome o = atomicfile::writeLike(path, bytes, step, like);
    if (!o)
        o.reason = QStringLiteral("%1: %2").arg(path, o.reason);
    return o;
}

bool readAll(const QString &path, QByteArray *bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *bytes = f.readAll();
    return f.error() == QFileDevice::NoError;
}

bool isSafePathChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'/' || c == u'.' || c == u'_' || c == u'-';
}

// Characters that GRUB's parser takes literally in an unquoted word.
bool isPlainWordChar(QChar c)
{
    return isSafePathChar(c) || c == u':' || c == u'=' || c == u',' || c == u'+' || c == u'@' ||
           c == u'%' || c == u'^' || c == u'~';
}

// Splits a kernel command line the way the kernel does: at blanks outside
// double quotes; the quotes themselves are dropped.
QStringList kernelWords(const QString &line)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

} // namespace

QString backupPath(const QString &customCfg)
{
    return QFileInfo(customCfg).path() + QStringLiteral("/ozkcustom.cfg.bak");
}

BootMenu detectBootMenu(const QString &bootDir)
{
    const QString legacy = bootDir + QStringLiteral("grub/menu.lst");
    if (QFileInfo(legacy).isFile())
        return {MenuKind::Legacy, legacy};
    for (const QString &sub : {QStringLiteral("grub/"), QStringLiteral("grub2/")}) {
        if (QFileInfo(bootDir + sub + QStringLiteral("grub.cfg")).isFile())
            return {MenuKind::Grub2, bootDir + sub + QStringLiteral("custom.cfg")};
    }
    return {};
}

QString noBootMenuText()
{
    return QObject::tr(
        "Ostrakin found no GRUB boot menu on this computer: neither /boot/grub/menu.lst "
        "(GRUB legacy) nor /boot/grub/grub.cfg or /boot/grub2/grub.cfg (GRUB 2). It cannot "
        "add a boot entry here, so nothing has been installed. Use a USB drive instead.");
}

Outcome requireBootMenu(const QString &bootDir)
{
    if (detectBootMenu(bootDir).kind != MenuKind::None)
        return Outcome::success();
    return Outcome::failure(QObject::tr("Finding the boot menu"), noBootMenuText());
}

QString quoteArgs(const QString &kernelCommandLine)
{
    QStringList out;
    for (const QString &w : kernelWords(kernelCommandLine)) {
        bool plain = !w.isEmpty();
        for (const QChar c : w)
            plain = plain && isPlainWordChar(c);
        if (plain) {
            out << w;
        } else {
            QString q = w;
            q.replace(u'\'', QStringLiteral("'\\''"));
            out << u'\'' + q + u'\'';
        }
    }
    return out.join(u' ');
}

QString checkEntry(const Entry &entry)
{
    static const QRegularExpression uuid(QStringLiteral("^[0-9A-Fa-f][0-9A-Fa-f-]*$"));
    if (!uuid.match(entry.uuid).hasMatch())
        return QObject::tr("the partition that holds /boot has no usable file-system UUID (\"%1\")")
            .arg(entry.uuid);
    for (const QString &p : {entry.kernelPath, entry.initrdPath}) {
        for (const QChar c : p) {
            if (!isSafePathChar(c))
                return QObject::tr("the boot file path \"%1\" cannot be written into the GRUB menu")
                    .arg(p);
        }
    }
    if (!entry.kernelPath.startsWith(u'/'))
        return QObject::tr("the kernel path \"%1\" is not absolute").arg(entry.kernelPath);
    return {};
}

QStringList menuEntryLines(const Entry &entry)
{
    return menuEntryLines(entry, QStringLiteral("Ostrakin"),
                          entry.initrdPath.isEmpty() ? QStringList()
                                                     : QStringList{entry.initrdPath});
}

QStringList menuEntryLines(const Entry &entry, const QString &title, const QStringList &initrds)
{
    QString kernelCmd = QStringLiteral("linux");
    QString initrdCmd = QStringLiteral("initrd");
    if (entry.kind == KernelKind::Memdisk) {
        kernelCmd = QStringLiteral("linux16");
        initrdCmd = QStringLiteral("initrd16");
    } else if (entry.kind == KernelKind::NetBSD) {
        kernelCmd = QStringLiteral("knetbsd");
    }
    QString kernelLine = u'\t' + kernelCmd + u' ' + entry.kernelPath;
    const QString args = quoteArgs(entry.bootArgs);
    if (!args.isEmpty())
        kernelLine += u' ' + args;

    // In single quotes GRUB reads nothing but the closing quote, written
    // as '\'' (out of the quotes, an escaped one, and in again).
    QString quoted = title;
    quoted.replace(u'\'', QLatin1String("'\\''"));
    const QString head = title == QLatin1String("Ostrakin")
                             ? QStringLiteral("menuentry \"Ostrakin\" {")
                             : QStringLiteral("menuentry '%1' {").arg(quoted);
    QStringList lines{head,
                      QStringLiteral("\tsearch --no-floppy --fs-uuid --set=root ") + entry.uuid,
                      kernelLine};
    if (entry.kind != KernelKind::NetBSD && !initrds.isEmpty())
        lines << u'\t' + initrdCmd + u' ' + initrds.join(u' ');
    lines << QStringLiteral("}");
    return lines;
}

QByteArray blockText(const Entry &entry)
{
    QStringList lines{QString::fromLatin1(blockBegin), QStringLiteral("set timeout=15"),
                      QStringLiteral("set timeout_style=menu")};
    lines << menuEntryLines(entry) << QString::fromLatin1(blockEnd);
    return (lines.join(u'\n') + u'\n').toUtf8();
}

QByteArray withBlock(const QByteArray &oldContent, const Entry &entry)
{
    QByteArray out = oldContent;
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += '\n';
    return out + blockText(entry);
}

QByteArray withoutBlock(const QByteArray &content)
{
    const QByteArray begin = QByteArray(blockBegin) + '\n';
    const QByteArray end = QByteArray(blockEnd) + '\n';
    QByteArray out = content;
    for (;;) {
        qsizetype b = -1;
        for (qsizetype from = 0; (from = out.indexOf(begin, from)) >= 0; ++from) {
            if (from == 0 || out.at(from - 1) == '\n') {
                b = from;
                break;
            }
        }
        if (b < 0)
            return out;
        const qsizetype e = out.indexOf(end, b);
        if (e < 0)
            return out;
        out.remove(b, e + end.size() - b);
    }
}

namespace
{

// The file a custom.cfg name leads to: itself, or where its links end.
QString linkTarget(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.isSymLink())
        return path;
    const QString real = fi.canonicalFilePath();
    return real.isEmpty() ? path : real;
}

} // namespace

QStringList writtenNames()
{
    return {QStringLiteral("custom.cfg"), QStringLiteral("ozkcustom.cfg.bak")};
}

Outcome installEntry(const QString &customCfg, const Entry &entry, QByteArray *written,
                     const std::function<Outcome(const QByteArray &digest)> &beforeWrite)
{
    const QString step = QObject::tr("Adding the GRUB 2 menu entry");
    const QString problem = checkEntry(entry);
    if (!problem.isEmpty())
        return Outcome::failure(step, problem);

    const QString backup = backupPath(customCfg);
    const QString target = linkTarget(customCfg);
    const QByteArray cfgName = QFile::encodeName(target);
    struct stat st {
    };
    const bool exists = ::stat(cfgName.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        return Outcome::failure(step, QStringLiteral("%1: %2").arg(customCfg, systemError(errno)));

    QByteArray old;
    if (exists) {
        if (!S_ISREG(st.st_mode))
            return Outcome::failure(step, QObject::tr("%1 is not a regular file").arg(customCfg));
        if (!readAll(target, &old))
            return Outcome::failure(step, QObject::tr("%1 cannot be read").arg(customCfg));
    }
    const QByteArray bytes = withBlock(old, entry);
    if (beforeWrite) {
        if (Outcome o = beforeWrite(installrecord::digestOf(bytes)); !o)
            return o;
    }
    if (exists) {
        const QString backupStep = QObject::tr("Backing up the GRUB 2 custom menu");
        if (Outcome o = writeAtomically(backup, old, &st, backupStep); !o)
            return o;
        QByteArray check;
        if (!readAll(backup, &check) || check != old)
            return Outcome::failure(
                backupStep, QObject::tr("the backup %1 does not match the original").arg(backup));
    } else if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
        // Left by an earlier install that did not finish; the uninstaller
        // would otherwise "restore" it.
        return Outcome::failure(step,
                                QObject::tr("the old backup %1 cannot be removed").arg(backup));
    }
    if (Outcome o = writeAtomically(target, bytes, exists ? &st : nullptr, step); !o)
        return o;
    if (written)
        *written = bytes;
    return Outcome::success();
}

void removeEntry(const QString &bootDir, QStringList *problems, const QByteArray &menuDigest)
{
    auto problem = [&](const QString &path, const QString &why) {
        if (problems)
            *problems << QStringLiteral("%1: %2").arg(path, why);
    };
    for (const QString &sub : {QStringLiteral("grub/"), QStringLiteral("grub2/")}) {
        const QString cfg = bootDir + sub + QStringLiteral("custom.cfg");
        const QString backup = backupPath(cfg);
        const bool isLink = QFileInfo(cfg).isSymLink();
        const QString target = linkTarget(cfg);
        const bool hasBackup = QFileInfo(backup).isFile() && !QFileInfo(backup).isSymLink();
        QByteArray content;
        const bool hasCfg = QFileInfo(target).isFile() && readAll(target, &content);
        const QByteArray rest = hasCfg ? withoutBlock(content) : QByteArray();
        const bool hasBlock = hasCfg && rest != content;
        const bool unchanged =
            !menuDigest.isEmpty() && hasCfg && installrecord::digestOf(content) == menuDigest;

        if (hasBlock) {
            QByteArray saved;
            const bool restore = unchanged && hasBackup && readAll(backup, &saved);
            struct stat st {
            };
            if (!restore && rest.isEmpty() && !hasBackup && !isLink) {
                // Created by the install, and holds nothing else.
                if (!QFile::remove(cfg))
                    problem(cfg, QObject::tr("cannot be removed"));
            } else if (::stat(QFile::encodeName(target).constData(), &st) != 0) {
                problem(cfg, systemError(errno));
                continue;
            } else if (Outcome o = writeAtomically(target, restore ? saved : rest, &st, QString());
                       !o) {
                problem(cfg, o.reason);
                continue;
            }
        }
        // The backup is out of date once the block is gone, and belongs to
        // no one when custom.cfg no longer holds the entry.
        if (hasBackup && !QFile::remove(backup))
            problem(backup, QObject::tr("cannot be removed"));
        atomicfile::syncFolder(bootDir + sub);
    }
}

} // namespace grub2
