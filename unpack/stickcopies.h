#pragma once

// The image's own boot configurations, as this install copied them onto a
// stick, made to find the stick (see medium.h): GRUB's, systemd-boot's
// entries, and the syslinux/isolinux files with all they INCLUDE or CONFIG.

#include "system/outcome.h"

#include <QString>
#include <QStringList>

namespace unpack
{

// The members among written (paths below root, as the unpack wrote them)
// that are boot configurations to look at, the syslinux files found by
// following them from every isolinux.cfg, syslinux.cfg and extlinux.conf.
QStringList bootConfigCopies(const QString &root, const QStringList &written);

// Rewrites every such copy whose text names the medium by its label so that
// it names the stick's uuid instead; files that need no change are not
// written. Only files in written are touched, each through fileops.
// changed, when given, receives the members rewritten.
Outcome pointCopiesAtStick(const QString &root, const QStringList &written, const QString &uuid,
                           QStringList *changed = nullptr);

} // namespace unpack
