#pragma once

// Whether a downloaded file is what it is meant to be: a server that answers
// 200 with an error page, or with nothing, must not leave that page in place
// of a kernel. Pure: reads the head of a file, or takes bytes.

#include "download/digest.h"

#include <QByteArray>
#include <QString>

namespace download
{

enum class Role {
    Any,         // not checked
    LinuxKernel, // bzImage: "HdrS" at 0x202
    Initrd,      // gzip, xz, zstd, lz4, bzip2 or cpio
    Iso,         // ISO 9660: "CD001" at 0x8001
    DiskImage,   // a floppy or disk image (plain or gzip): at least 512 bytes
    BsdKernel,   // NetBSD or FreeBSD kernel: gzip or ELF
};

// What a downloaded file is checked against before it is put in place.
struct Expectation {
    Role role = Role::Any;
    HashAlgorithm algorithm = HashAlgorithm::None;
    QString sum; // lower-case hex; empty: the sum is not checked
};

// What the role is called in messages ("a Linux kernel", ...), translated.
QString roleName(Role role);

// How many bytes of a file's head roleProblem needs.
constexpr qint64 headBytes = 0x8006;

// Empty when `head` (the first bytes of a file of `size` bytes) fits the
// role; otherwise words for what arrived ("an HTML page", "an empty file",
// "1234 bytes beginning 7f 45 4c 46 ...").
QString roleProblem(Role role, const QByteArray &head, qint64 size);

// The same for a file on disk; a file that cannot be read is a problem too.
QString fileRoleProblem(Role role, const QString &path);

} // namespace download
