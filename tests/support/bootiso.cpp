#include "support/bootiso.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

QString buildBootIso(const BootIsoContent &content, const QString &isoPath)
{
    QTemporaryDir tree;
    if (!tree.isValid())
        return QStringLiteral("no temporary folder");
    QDir(tree.path()).mkpath(QStringLiteral("boot"));
    QDir(tree.path()).mkpath(QStringLiteral("isolinux"));
    if (!QFile::copy(content.kernel, tree.filePath(QStringLiteral("boot/vmlinuz"))) ||
        !QFile::copy(content.initrd, tree.filePath(QStringLiteral("boot/initrd.gz"))))
        return QStringLiteral("kernel or initrd could not be copied");
    if (content.grubCfg.isEmpty()) {
        QFile cfg(tree.filePath(QStringLiteral("isolinux/isolinux.cfg")));
        if (!cfg.open(QIODevice::WriteOnly))
            return QStringLiteral("isolinux.cfg could not be written");
        cfg.write("default live\nlabel live\n  kernel /boot/vmlinuz\n"
                  "  append initrd=/boot/initrd.gz " +
                  content.append.toUtf8() + "\n");
    } else {
        QDir(tree.path()).rmdir(QStringLiteral("isolinux"));
        QDir(tree.path()).mkpath(QStringLiteral("boot/grub"));
        QFile cfg(tree.filePath(QStringLiteral("boot/grub/grub.cfg")));
        if (!cfg.open(QIODevice::WriteOnly) || cfg.write(content.grubCfg) != content.grubCfg.size())
            return QStringLiteral("grub.cfg could not be written");
    }

    QProcess xorriso;
    xorriso.setProcessChannelMode(QProcess::MergedChannels);
    QFile::remove(isoPath);
    xorriso.start(QStringLiteral("xorriso"),
                  {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"),
                   QStringLiteral("-R"), QStringLiteral("-J"), QStringLiteral("-V"),
                   content.volumeId, QStringLiteral("-o"), isoPath, tree.path()});
    if (!xorriso.waitForFinished(120000) || xorriso.exitStatus() != QProcess::NormalExit ||
        xorriso.exitCode() != 0)
        return QStringLiteral("xorriso failed: ") + QString::fromLocal8Bit(xorriso.readAll());
    return {};
}
