#include "window/filechooser.h"

#include "install/imagesource.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QObject>
#include <QProcessEnvironment>

#include <pwd.h>
#include <vector>

namespace filechooser
{

namespace
{
Chooser &current()
{
    static Chooser chooser;
    return chooser;
}

QString named(const QString &what, const QStringList &patterns)
{
    return QStringLiteral("%1 (%2)").arg(what, patterns.join(u' '));
}
} // namespace

QStringList filters(Kind kind)
{
    const QString all = QObject::tr("All files (*)");
    switch (kind) {
    case Kind::Any:
        return {all};
    case Kind::Iso:
        return {named(QObject::tr("ISO images"), {"*.iso", "*.ISO"}), all};
    case Kind::Floppy:
        return {named(QObject::tr("Floppy images"),
                      {"*.img", "*.IMG", "*.ima", "*.flp", "*.dsk", "*.bin"}),
                all};
    case Kind::Kernel:
        return {named(QObject::tr("Kernels"),
                      {"vmlinuz*", "vmlinux*", "bzImage*", "linux*", "kernel*", "*.krn", "*.efi"}),
                all};
    case Kind::Initrd:
        return {named(QObject::tr("Initial RAM disks"),
                      {"initrd*", "initramfs*", "*.img", "*.gz", "*.xz", "*.lz", "*.cpio"}),
                all};
    case Kind::BootConfig:
        return {named(QObject::tr("Boot configurations"), {"*.cfg", "*.conf", "*.lst"}), all};
    case Kind::WholeImage:
        return imagesource::nameFilters();
    }
    return {all};
}

QString homeOf(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    return QFile::decodeName(found->pw_dir);
}

QString startFolder(const QProcessEnvironment &env, const QString &ownHome,
                    const std::function<QString(uid_t)> &home)
{
    QString folder;
    for (const char *variable : {"PKEXEC_UID", "SUDO_UID"}) {
        bool ok = false;
        const uint uid = env.value(QString::fromLatin1(variable)).toUInt(&ok);
        if (!ok)
            continue;
        const QString h = home(uid_t(uid));
        if (!h.isEmpty() && QFileInfo(h).isDir()) {
            folder = h;
            break;
        }
    }
    if (folder.isEmpty())
        folder = ownHome;
    const QString downloads = QDir(folder).filePath(QStringLiteral("Downloads"));
    return QFileInfo(downloads).isDir() ? downloads : folder;
}

QString openFile(QWidget *parent, Kind kind)
{
    const QString caption = QStringLiteral("Open File");
    const QString start = startFolder(QProcessEnvironment::systemEnvironment(), QDir::homePath());
    if (current())
        return current()(parent, caption, start);
    return QFileDialog::getOpenFileName(parent, caption, start,
                                        filters(kind).join(QStringLiteral(";;")));
}

void setChooser(Chooser chooser)
{
    current() = std::move(chooser);
}

} // namespace filechooser
