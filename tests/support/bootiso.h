#pragma once

// ISO images built at test time with xorriso, shaped like a live CD: a
// kernel and an initrd under boot/ and an isolinux configuration whose
// append line carries the kernel options.

#include <QString>

struct BootIsoContent {
    QString kernel; // file copied to boot/vmlinuz
    QString initrd; // file copied to boot/initrd.gz
    QString append; // options after "append initrd=/boot/initrd.gz "
    QString volumeId = QStringLiteral("OSTRAKIN_TEST");
    // When not empty: boot/grub/grub.cfg, and no isolinux configuration
    // (the image boots by GRUB).
    QByteArray grubCfg;
};

// Builds the image at `isoPath`; returns an empty text or what went wrong.
QString buildBootIso(const BootIsoContent &content, const QString &isoPath);
