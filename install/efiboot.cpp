#include "install/efiboot.h"

#include "install/fileops.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace efiboot
{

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
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return name;
}

bool readAll(const QString &path, QByteArray *bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *bytes = f.readAll();
    return f.error() == QFileDevice::NoError;
}

} // namespace

const QList<QPair<QString, QString>> &loaderLocations()
{
    static const QList<QPair<QString, QString>> places{
        // Debian and Ubuntu (syslinux-efi)
        {QStringLiteral("/usr/lib/SYSLINUX.EFI/efi64/syslinux.efi"),
         QStringLiteral("/usr/lib/syslinux/modules/efi64/ldlinux.e64")},
        // Fedora
        {QStringLiteral("/usr/share/syslinux/efi64/syslinux.efi"),
         QStringLiteral("/usr/share/syslinux/efi64/ldlinux.e64")},
        // Arch
        {QStringLiteral("/usr/lib/syslinux/efi64/syslinux.efi"),
         QStringLiteral("/usr/lib/syslinux/efi64/ldlinux.e64")},
    };
    return places;
}

LoaderFiles findLoaderFiles(const QString &root)
{
    for (const auto &[loader, ldlinux] : loaderLocations()) {
        if (QFileInfo(root + loader).isFile() && QFileInfo(root + ldlinux).isFile())
            return {QDir::cleanPath(root + loader), QDir::cleanPath(root + ldlinux)};
    }
    return {};
}

Outcome install(const QString &partitionRoot, const QByteArray &syslinuxCfg,
                const LoaderFiles &files, Result *result, rollback::Journal *journal)
{
    if (!files.found())
        return Outcome::failure(
            step(), QObject::tr("syslinux's EFI loader was not found; install the package %1")
                        .arg(QString::fromLatin1(loaderPackage)));
    QByteArray loader, ldlinux;
    if (!readAll(files.efiLoader, &loader) || loader.isEmpty())
        return Outcome::failure(step(), QObject::tr("%1 cannot be read").arg(files.efiLoader));
    if (!readAll(files.ldlinux, &ldlinux) || ldlinux.isEmpty())
        return Outcome::failure(step(), QObject::tr("%1 cannot be read").arg(files.ldlinux));

    // Relative to the partition: every folder on the way is opened without
    // following links (fileops), so an EFI that leads elsewhere is refused.
    QString relative;
    for (const QString &part : {QStringLiteral("EFI"), QStringLiteral("BOOT")}) {
        relative += entryIn(partitionRoot + relative, part);
        bool created = false;
        if (Outcome o = fileops::makeFolderBelow(partitionRoot, relative, step(), &created); !o)
            return o;
        if (created && journal)
            journal->createdFolder(partitionRoot + relative);
        relative += u'/';
    }
    const QString dir = partitionRoot + relative;

    const QString bootx64 = entryIn(dir, QStringLiteral("BOOTX64.EFI"));
    if (QFileInfo(dir + bootx64).exists()) {
        QByteArray present;
        if (!readAll(dir + bootx64, &present) || present != loader) {
            if (result)
                *result = Result::KeptImageLoader;
            return Outcome::success();
        }
    }
    for (const auto &[name, bytes] :
         {QPair<QString, QByteArray>{bootx64, loader},
          {entryIn(dir, QStringLiteral("ldlinux.e64")), ldlinux},
          {entryIn(dir, QStringLiteral("syslinux.cfg")), syslinuxCfg}}) {
        if (journal) {
            if (Outcome o = journal->moveAside(dir + name, step()); !o)
                return o;
            journal->createdFile(dir + name);
        }
        if (Outcome o = fileops::writeFileBelow(partitionRoot, relative + name, bytes, step()); !o)
            return o;
    }
    const int dfd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::syncfs(dfd);
        ::close(dfd);
    }
    if (result)
        *result = Result::Installed;
    return Outcome::success();
}

QString memdiskBiosOnlyNote()
{
    return QObject::tr(
        "This disk image is started through syslinux's MEMDISK, which works only when the "
        "computer starts in BIOS (legacy or CSM) mode, not in UEFI mode.");
}

} // namespace efiboot
