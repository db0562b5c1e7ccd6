// Images that carry no syslinux or isolinux configuration, only GRUB's
// (today's Ubuntu and Fedora): the options, kernel and initrd of the first
// menu entry that boots Linux.

#include "engine/engine.h"

#include "unpack/grubcfg.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <optional>

QString engine::Engine::extractgrubcfg(const QString &isoFile, const QStringList &files,
                                       const QStringList *writtenToTarget)
{
    grubKernelMember.clear();
    grubInitrdMember.clear();
    std::optional<QTemporaryDir> ownScratch;
    if (scratchDir.isEmpty())
        ownScratch.emplace();
    const QString scratch = ownScratch ? ownScratch->path() + u'/' : scratchDir;
    const QString copy = scratch + QStringLiteral("ozkctemp.cfg");
    for (const QString &member : grubcfg::presentConfigs(files)) {
        // Read from the tree this install just wrote, else from the image.
        QString path = targetRoot + member;
        if (!writtenToTarget || !writtenToTarget->contains(member)) {
            QFile::remove(copy);
            if (!extractfile(member, copy, isoFile))
                continue;
            path = copy;
        }
        QFile f(path);
        // Configuration files are small; 1 MiB is far more than any real one.
        const QString text =
            f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.read(1 << 20)) : QString();
        f.close();
        QFile::remove(copy);
        const grubcfg::BootEntry entry = grubcfg::firstBootEntry(text);
        if (!entry.found)
            continue;
        grubKernelMember = grubcfg::memberFor(entry.kernel, files);
        grubInitrdMember = grubcfg::memberFor(entry.initrd, files);
        return grubcfg::forTarget(grubcfg::commandLine(entry.options), targetVolumeId);
    }
    return {};
}
