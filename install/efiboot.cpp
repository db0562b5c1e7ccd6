#include "install/efiboot.h"

#include "install/fileops.h"
#include "install/targetnames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace efiboot
{

const char *const cfgMarker = "# Ostrakin's boot entry for Debian's signed GRUB";

namespace
{

QString step()
{
    return QObject::tr("Installing the UEFI boot loader");
}

// The entry of dir whose name equals name ignoring letter case, or name
// itself when there is none.
QString entryIn(const QString &dir, const QString &name)
{
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        if (targetnames::same(targetnames::Rules::Fat, e, name))
            return e;
    }
    return name;
}

// The path below root that names the given parts, each matched ignoring
// letter case (parts that are not there keep their own spelling).
QString pathIn(const QString &root, const QStringList &parts)
{
    QString path = root;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        path += entryIn(path, parts[i]);
        if (i + 1 < parts.size())
            path += u'/';
    }
    return path;
}

// Makes the folders below root (each matched ignoring letter case), opening
// each on the way without following links (fileops), so an EFI that leads
// elsewhere is refused. Returns the last relative to root, with a trailing
// separator. journal, when given, records the folders made.
Outcome makeFolders(const QString &root, const QStringList &parts, rollback::Journal *journal,
                    QString *relative)
{
    QString r;
    for (const QString &part : parts) {
        r += entryIn(root + r, part);
        bool created = false;
        if (Outcome o = fileops::makeFolderBelow(root, r, step(), &created); !o)
            return o;
        if (created && journal)
            journal->createdFolder(root + r);
        r += u'/';
    }
    *relative = r;
    return Outcome::success();
}

// Puts a file at root/relative: an earlier one is set aside in the journal
// (so that a failure puts it back) and the new one recorded as created.
Outcome placeFile(const QString &root, const QString &relative, rollback::Journal *journal,
                  const std::function<Outcome()> &write)
{
    if (journal) {
        if (Outcome o = journal->moveAside(root + relative, step()); !o)
            return o;
        journal->createdFile(root + relative);
    }
    return write();
}

bool readAll(const QString &path, QByteArray *bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *bytes = f.readAll();
    return f.error() == QFileDevice::NoError;
}

bool isOurCfg(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readLine().trimmed() == QByteArray(cfgMarker);
}

quint32 le32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// The chain's grub.cfg places: read first (the signed GRUB's prefix), and
// the fallback beside the loader. Also the one file the GRUB would read
// before the first, which only someone else can have put there.
const QStringList &prefixCfg()
{
    static const QStringList p{QStringLiteral("EFI"), QStringLiteral("debian"),
                               QStringLiteral("grub.cfg")};
    return p;
}
const QStringList &besideCfg()
{
    static const QStringList p{QStringLiteral("EFI"), QStringLiteral("BOOT"),
                               QStringLiteral("grub.cfg")};
    return p;
}
const QStringList &platformCfg()
{
    static const QStringList p{QStringLiteral("EFI"), QStringLiteral("debian"),
                               QStringLiteral("x86_64-efi"), QStringLiteral("grub.cfg")};
    return p;
}

} // namespace

bool bringsOwnLoader(const QStringList &members)
{
    for (QString m : members) {
        while (m.startsWith(u'/'))
            m.remove(0, 1);
        if (m.compare(QLatin1String("EFI/BOOT/BOOTX64.EFI"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString checkEfiBinary(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QObject::tr("%1 is missing").arg(path);
    if (!info.isFile())
        return QObject::tr("%1 is not a file").arg(path);
    if (info.size() < 16 * 1024 || info.size() > 64 * 1024 * 1024)
        return QObject::tr("%1 has an unlikely size for a UEFI boot loader (%2 bytes)")
            .arg(path)
            .arg(info.size());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QObject::tr("%1 cannot be read: %2").arg(path, f.errorString());
    const QByteArray head = f.read(4096);
    const QString notPe = QObject::tr("%1 is not an x86-64 UEFI executable").arg(path);
    if (head.size() < 0x40 || !head.startsWith("MZ"))
        return notPe;
    const quint32 pe = le32(head, 0x3c);
    QByteArray sig;
    if (pe + 6 <= quint32(head.size())) {
        sig = head.mid(pe, 6);
    } else if (pe < info.size() && f.seek(pe)) {
        sig = f.read(6);
    }
    // "PE\0\0", then the machine: 0x8664 for x86-64.
    if (sig.size() != 6 || !sig.startsWith(QByteArray("PE\0\0", 4)) || uchar(sig[4]) != 0x64 ||
        uchar(sig[5]) != 0x86)
        return notPe;
    return {};
}

QByteArray grubCfgText(const grub2::Entry &entry)
{
    QStringList lines{QString::fromLatin1(cfgMarker), QStringLiteral("set default=0"),
                      QStringLiteral("set timeout=0")};
    lines << grub2::menuEntryLines(entry);
    return (lines.join(u'\n') + u'\n').toUtf8();
}

QByteArray grubCfgText(const grub2::Entry &entry, const QString &ownTitle,
                       const QList<syslinuxcfg::MenuEntry> &more)
{
    QStringList entries;
    for (const syslinuxcfg::MenuEntry &m : more) {
        if (!syslinuxcfg::fits(m))
            continue;
        grub2::Entry e{entry.uuid, grub2::KernelKind::Linux, m.kernel, m.options, {}};
        bool takes = grub2::checkEntry(e).isEmpty();
        for (const QString &i : m.initrds) {
            e.initrdPath = i;
            takes = takes && grub2::checkEntry(e).isEmpty();
        }
        if (!takes)
            continue;
        const QString title =
            syslinuxcfg::menuTitle(m.title, QStringLiteral("Entry %1").arg(entries.size() + 1))
                .remove(u'^');
        entries << grub2::menuEntryLines(e, title, m.initrds).join(u'\n');
    }
    if (entries.isEmpty())
        return grubCfgText(entry);
    const QString own = syslinuxcfg::menuTitle(ownTitle, QStringLiteral("Ostrakin")).remove(u'^');
    QStringList lines{QString::fromLatin1(cfgMarker), QStringLiteral("set default=0"),
                      QStringLiteral("set timeout=5"), QStringLiteral("set timeout_style=menu")};
    lines << grub2::menuEntryLines(entry, own.isEmpty() ? QStringLiteral("Ostrakin") : own,
                                   entry.initrdPath.isEmpty() ? QStringList()
                                                              : QStringList{entry.initrdPath})
          << entries;
    return (lines.join(u'\n') + u'\n').toUtf8();
}

Outcome installChain(const QString &partitionRoot, const ChainFiles &files,
                     const grub2::Entry &entry, rollback::Journal *journal, const QString &ownTitle,
                     const QList<syslinuxcfg::MenuEntry> &more)
{
    const QString entryProblem = grub2::checkEntry(entry);
    if (!entryProblem.isEmpty())
        return Outcome::failure(step(), entryProblem);
    return installChainConfig(partitionRoot, files, grubCfgText(entry, ownTitle, more), journal);
}

Outcome installChainConfig(const QString &partitionRoot, const ChainFiles &files,
                           const QByteArray &cfg, rollback::Journal *journal)
{
    for (const QString &binary : {files.shim, files.grub}) {
        const QString problem = checkEfiBinary(binary);
        if (!problem.isEmpty())
            return Outcome::failure(step(), QObject::tr("%1; install the packages shim-signed and "
                                                        "grub-efi-amd64-signed")
                                                .arg(problem));
    }

    // Nothing is written while a grub.cfg of someone else's sits where the
    // chain reads it first.
    for (const QStringList *parts : {&platformCfg(), &prefixCfg()}) {
        const QString path = pathIn(partitionRoot, *parts);
        if (QFileInfo::exists(path) && !isOurCfg(path))
            return Outcome::failure(
                step(), QObject::tr("%1 is not Ostrakin's and would be read by the UEFI boot "
                                    "loader in place of Ostrakin's menu; move it away first")
                            .arg(path));
    }

    QString bootDir, prefixDir; // relative to partitionRoot
    if (Outcome o = makeFolders(partitionRoot, {QStringLiteral("EFI"), QStringLiteral("BOOT")},
                                journal, &bootDir);
        !o)
        return o;
    if (Outcome o = makeFolders(partitionRoot, {QStringLiteral("EFI"), QStringLiteral("debian")},
                                journal, &prefixDir);
        !o)
        return o;

    const QPair<QString, QString> loaders[] = {
        {files.shim, bootDir + entryIn(partitionRoot + bootDir, QStringLiteral("BOOTX64.EFI"))},
        {files.grub, bootDir + entryIn(partitionRoot + bootDir, QStringLiteral("grubx64.efi"))}};
    for (const auto &[from, to] : loaders) {
        if (QFileInfo::exists(partitionRoot + to)) {
            QByteArray present, wanted;
            if (!readAll(partitionRoot + to, &present) || !readAll(from, &wanted) ||
                present != wanted) {
                // An image's loader from an earlier install is kept beside.
                const QString kept = to + QStringLiteral(".ozkold");
                if (Outcome o = placeFile(partitionRoot, kept, journal,
                                          [&] {
                                              return fileops::copyFileBelow(
                                                  partitionRoot + to, partitionRoot, kept, step());
                                          });
                    !o)
                    return o;
            }
        }
        if (Outcome o =
                placeFile(partitionRoot, to, journal,
                          [&] { return fileops::copyFileBelow(from, partitionRoot, to, step()); });
            !o)
            return o;
    }
    for (const QString &dir : {prefixDir, bootDir}) {
        // The fallback beside the loader is read only without the prefix
        // folder: one of an image's own there stays as it is.
        const QString path = dir + entryIn(partitionRoot + dir, QStringLiteral("grub.cfg"));
        if (dir == bootDir && QFileInfo::exists(partitionRoot + path) &&
            !isOurCfg(partitionRoot + path))
            continue;
        if (Outcome o = placeFile(
                partitionRoot, path, journal,
                [&] { return fileops::writeFileBelow(partitionRoot, path, cfg, step()); });
            !o)
            return o;
    }
    return Outcome::success();
}

Outcome removeEarlierChainConfigs(const QString &partitionRoot, rollback::Journal &journal)
{
    // The prefix folder goes with the file when nothing else is in it: while
    // it is there Debian's GRUB takes it for its own and searches no further.
    const QString prefix = pathIn(partitionRoot, {QStringLiteral("EFI"), QStringLiteral("debian")});
    const QString inPrefix = pathIn(partitionRoot, prefixCfg());
    const bool prefixOursAlone =
        QFileInfo(prefix).isDir() && !QFileInfo(prefix).isSymLink() &&
        QFileInfo(inPrefix).isFile() && isOurCfg(inPrefix) &&
        QDir(prefix)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .size() == 1;
    // Set aside, not deleted: a failure later in the install puts them back.
    if (prefixOursAlone) {
        if (Outcome o = journal.moveAside(prefix, step()); !o)
            return o;
    }
    for (const QStringList *parts : {&prefixCfg(), &besideCfg()}) {
        const QString path = pathIn(partitionRoot, *parts);
        if (QFileInfo(path).isFile() && isOurCfg(path)) {
            if (Outcome o = journal.moveAside(path, step()); !o)
                return o;
        }
    }
    return Outcome::success();
}

QStringList missingChainPackages(const ChainFiles &files)
{
    QStringList missing;
    if (!QFileInfo::exists(files.shim))
        missing << QStringLiteral("shim-signed");
    if (!QFileInfo::exists(files.grub))
        missing << QStringLiteral("grub-efi-amd64-signed");
    return missing;
}

QString chainNotSetUpNote(const QStringList &missingPackages)
{
    return QObject::tr("UEFI start was not set up: the stick starts only when the computer starts "
                       "in BIOS (legacy or CSM) mode. Debian's signed boot loaders are missing; "
                       "install the packages shim-signed and grub-efi-amd64-signed (missing: "
                       "%1), then install again to start the stick in UEFI mode too.")
        .arg(missingPackages.join(QStringLiteral(", ")));
}

QString imageChainNote()
{
    return QObject::tr("In UEFI mode the stick starts through the disk image's own boot loader; "
                       "with Secure Boot on, it starts when the image's distribution signed "
                       "that loader, as the major distributions do.");
}

QString debianSignedNote()
{
    return QObject::tr("The kernel is signed by Debian: the stick also starts in UEFI mode "
                       "with Secure Boot on.");
}

QString secureBootOffNote()
{
    return QObject::tr("The kernel is not signed by Debian: to start the stick in UEFI mode, "
                       "turn Secure Boot off in the computer's firmware settings.");
}

QString signatureUncheckedNote()
{
    return QObject::tr("The kernel's signature could not be checked (sbverify from the package "
                       "sbsigntool is missing): if the stick does not start in UEFI mode, turn "
                       "Secure Boot off in the computer's firmware settings.");
}

QString memdiskBiosOnlyNote()
{
    return QObject::tr(
        "This disk image is started through syslinux's MEMDISK, which works only when the "
        "computer starts in BIOS (legacy or CSM) mode, not in UEFI mode.");
}

} // namespace efiboot
