#include "support/unpackimages.h"

#include "system/command.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace unpacktest
{

namespace
{

QStringList packageFiles(const QString &package)
{
    const CommandResult r = runCommand(QStringLiteral("/usr/bin/dpkg"), {"-L", package});
    return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
}

QString firstEnding(const QStringList &files, const QString &ending)
{
    for (const QString &f : files) {
        if (f.endsWith(ending) && QFileInfo(f).isFile())
            return f;
    }
    return {};
}

} // namespace

BootFiles bootFiles()
{
    BootFiles b;
    const QStringList netboot = packageFiles(QStringLiteral("debian-installer-12-netboot-amd64"));
    // The text installer's pair; the graphical one is larger and not needed.
    b.kernel = firstEnding(netboot, QStringLiteral("/text/debian-installer/amd64/linux"));
    b.initrd = firstEnding(netboot, QStringLiteral("/text/debian-installer/amd64/initrd.gz"));
    b.isolinuxBin = firstEnding(packageFiles(QStringLiteral("isolinux")),
                                QStringLiteral("/ISOLINUX/isolinux.bin"));
    b.ldlinux = firstEnding(packageFiles(QStringLiteral("syslinux-common")),
                            QStringLiteral("/modules/bios/ldlinux.c32"));
    return b;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

QString netbootAppendOptions(const QString &label)
{
    return QStringLiteral("root=CDLABEL=%1 rootfstype=iso9660 console=ttyS0 panic=-1").arg(label);
}

bool makeNetbootTree(const QString &tree, const QString &label, bool nonAsciiNames)
{
    const BootFiles b = bootFiles();
    if (!b.complete())
        return false;
    const QDir t(tree);
    t.mkpath(QStringLiteral("isolinux"));
    t.mkpath(QStringLiteral("install.amd"));
    t.mkpath(QStringLiteral("docs/empty"));
    bool ok = QFile::copy(b.isolinuxBin, t.filePath("isolinux/isolinux.bin")) &&
              QFile::copy(b.ldlinux, t.filePath("isolinux/ldlinux.c32")) &&
              QFile::copy(b.kernel, t.filePath("install.amd/vmlinuz")) &&
              QFile::copy(b.initrd, t.filePath("install.amd/initrd.gz"));
    const QString cfg = QStringLiteral("SERIAL 0 115200\nDEFAULT install\nPROMPT 0\nTIMEOUT 1\n"
                                       "LABEL install\n  KERNEL /install.amd/vmlinuz\n"
                                       "  APPEND initrd=/install.amd/initrd.gz %1\n")
                            .arg(netbootAppendOptions(label));
    ok = ok && writeFile(t.filePath("isolinux/isolinux.cfg"), cfg.toUtf8());
    if (nonAsciiNames) {
        ok = ok && writeFile(t.filePath(QStringLiteral("docs/café.txt")), "caf\xc3\xa9\n");
        ok = ok && writeFile(t.filePath(QStringLiteral("docs/日本語/ß.txt")), "non-ASCII names\n");
    }
    ok = ok && writeFile(t.filePath("docs/readme.txt"), "readme\n");
    return ok;
}

QString buildIso(const QString &tree, const QString &iso, const QString &volumeId)
{
    QStringList args{"-as", "mkisofs", "-quiet", "-o", iso,
                     "-V",  volumeId,  "-R",     "-J", "-joliet-long"};
    if (QFileInfo(QDir(tree).filePath("isolinux/isolinux.bin")).isFile())
        args << "-b"
             << "isolinux/isolinux.bin"
             << "-c"
             << "isolinux/boot.cat"
             << "-no-emul-boot"
             << "-boot-load-size"
             << "4"
             << "-boot-info-table";
    args << tree;
    // xorriso reads file names in the locale's character set: under C it
    // would store non-ASCII names as "_".
    RunOptions o;
    o.lcAll = QStringLiteral("C.UTF-8");
    const CommandResult r = runCommand(QStringLiteral("/usr/bin/xorriso"), args, o);
    if (r.succeeded() && QFileInfo(iso).isFile())
        return {};
    return QStringLiteral("xorriso %1: %2").arg(r.describe(), QString::fromUtf8(r.err));
}

QMap<QString, QString> snapshotTree(const QString &root)
{
    QMap<QString, QString> out;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = base.relativeFilePath(path);
        if (info.isSymLink()) {
            out.insert(rel, QStringLiteral("l:") + info.symLinkTarget());
        } else if (info.isDir()) {
            out.insert(rel, QStringLiteral("d"));
        } else {
            QFile f(path);
            QCryptographicHash h(QCryptographicHash::Sha1);
            if (f.open(QIODevice::ReadOnly))
                h.addData(&f);
            out.insert(rel, QStringLiteral("f:%1:%2")
                                .arg(info.size())
                                .arg(QString::fromLatin1(h.result().toHex())));
        }
    }
    return out;
}

QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    QStringList lines = QString::fromUtf8(all).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A tar archive of the given members whose data are holes: a member of
// any size costs a few blocks on the disk. Each data block reads as zeros.
bool writeSparseTar(const QString &path, const QList<QPair<QByteArray, qint64>> &members)
{
    QFile tar(path);
    if (!tar.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    qint64 at = 0;
    for (const auto &[name, size] : members) {
        QByteArray h(512, '\0');
        auto put = [&](int offset, const QByteArray &value) {
            h.replace(offset, value.size(), value);
        };
        put(0, name);
        put(100, "0000644");
        put(108, "0000000");
        put(116, "0000000");
        put(124, QByteArray::number(size, 8).rightJustified(11, '0'));
        put(136, "00000000000");
        put(156, "0");
        put(257, QByteArray("ustar\0", 6) + "00");
        put(148, QByteArray(8, ' '));
        int sum = 0;
        for (const char c : std::as_const(h))
            sum += uchar(c);
        put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
        if (!tar.seek(at) || tar.write(h) != 512)
            return false;
        at += 512 + (size + 511) / 512 * 512;
    }
    // Two blocks of zeros end the archive.
    return tar.resize(at + 1024);
}

} // namespace unpacktest
