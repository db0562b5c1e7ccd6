#pragma once

// The image's own boot configurations, as this install copied them onto a
// stick, made to find the stick (see medium.h): GRUB's, systemd-boot's
// entries, and the syslinux/isolinux files with all they INCLUDE or CONFIG.

#include "system/outcome.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace unpack
{

// The members among written (paths below root, as the unpack wrote them)
// that are boot configurations to look at, the syslinux files found by
// following them from every isolinux.cfg, syslinux.cfg and extlinux.conf.
QStringList bootConfigCopies(const QString &root, const QStringList &written);

// Rewrites every such copy for which edit returns another text, removing it
// first and writing the new text through fileops; step names the work for a
// member in a failure. Files that need no change are not written. changed,
// when given, receives the members rewritten.
using EditCopy = std::function<QString(const QString &member, const QString &text)>;
using StepText = std::function<QString(const QString &member)>;
Outcome rewriteCopies(const QString &root, const QStringList &written, const EditCopy &edit,
                      const StepText &step, QStringList *changed = nullptr);

// Rewrites every such copy whose text names the medium by its label so that
// it names the stick's uuid instead; files that need no change are not
// written. Only files in written are touched, each through fileops.
// changed, when given, receives the members rewritten.
Outcome pointCopiesAtStick(const QString &root, const QStringList &written, const QString &uuid,
                           QStringList *changed = nullptr);

} // namespace unpack
