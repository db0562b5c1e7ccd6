#include "download/content.h"

#include <QCoreApplication>
#include <QFile>

namespace download
{

namespace
{

bool at(const QByteArray &head, qsizetype offset, const QByteArray &magic)
{
    return head.size() >= offset + magic.size() && head.mid(offset, magic.size()) == magic;
}

bool compressed(const QByteArray &h)
{
    return at(h, 0, QByteArray("\x1f\x8b", 2)) // gzip
           || at(h, 0,
                 QByteArray("\xfd"
                            "7zXZ\x00",
                            6))                           // xz
           || at(h, 0, QByteArray("\x28\xb5\x2f\xfd", 4)) // zstd
           || at(h, 0, QByteArray("\x04\x22\x4d\x18", 4)) // lz4 frame
           || at(h, 0, QByteArray("\x02\x21\x4c\x18", 4)) // lz4 legacy (kernel's)
           || at(h, 0, QByteArray("BZh", 3));             // bzip2
}

bool cpio(const QByteArray &h)
{
    return at(h, 0, "070701") || at(h, 0, "070702") || at(h, 0, "070707") ||
           at(h, 0, QByteArray("\xc7\x71", 2)) || at(h, 0, QByteArray("\x71\xc7", 2));
}

bool elf(const QByteArray &h)
{
    return at(h, 0,
              QByteArray("\x7f"
                         "ELF",
                         4));
}

// Words for what arrived, for the message.
QString describe(const QByteArray &head, qint64 size)
{
    if (size == 0)
        return QObject::tr("an empty file");
    const QByteArray start = head.left(512).trimmed().toLower();
    if (start.startsWith("<!doctype html") || start.startsWith("<html") ||
        start.contains("<html") || start.contains("<body"))
        return QObject::tr("an HTML page of %1 bytes").arg(size);
    QByteArray hex = head.left(8).toHex(' ');
    return QObject::tr("%1 bytes beginning %2").arg(size).arg(QString::fromLatin1(hex));
}

} // namespace

QString roleName(Role role)
{
    switch (role) {
    case Role::LinuxKernel:
        return QObject::tr("a Linux kernel");
    case Role::Initrd:
        return QObject::tr("an initrd");
    case Role::Iso:
        return QObject::tr("an ISO image");
    case Role::DiskImage:
        return QObject::tr("a disk image");
    case Role::BsdKernel:
        return QObject::tr("a BSD kernel");
    case Role::Any:
        break;
    }
    return QObject::tr("a file");
}

QString roleProblem(Role role, const QByteArray &head, qint64 size)
{
    bool fits = true;
    switch (role) {
    case Role::Any:
        break;
    case Role::LinuxKernel:
        fits = at(head, 0x202, "HdrS");
        break;
    case Role::Initrd:
        fits = compressed(head) || cpio(head);
        break;
    case Role::Iso:
        fits = at(head, 0x8001, "CD001");
        break;
    case Role::DiskImage:
        fits = size >= 512;
        break;
    case Role::BsdKernel:
        fits = at(head, 0, QByteArray("\x1f\x8b", 2)) || elf(head);
        break;
    }
    return fits ? QString() : describe(head, size);
}

QString fileRoleProblem(Role role, const QString &path)
{
    if (role == Role::Any)
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QObject::tr("a file that cannot be read (%1)").arg(f.errorString());
    return roleProblem(role, f.read(headBytes), f.size());
}

} // namespace download
