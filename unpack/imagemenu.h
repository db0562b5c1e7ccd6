#pragma once

// The image's own boot menu as the stick keeps it beside Ostrakin's entry:
// its Linux entries whose files were put on the stick, with their options
// fitted to it.

#include "install/syslinuxcfg.h"
#include "unpack/syslinuxconf.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace unpack
{

struct ImageMenu {
    QList<syslinuxcfg::MenuEntry> entries; // each fits (syslinuxcfg::fits)
    QString ownTitle;                      // the title of the entry ours boots
    QStringList leftOut;                   // labels left out as they would not fit
};

// From entries (syslinuxconf::linuxEntries, files as the image's members,
// empty where there is none), the entry ours boots (syslinuxconf::bootEntry)
// and the members on the stick: each entry that is not ours, whose kernel
// and initrds are all on the stick, and whose kernel is no memory tester;
// its options through fitOptions.
ImageMenu imageMenu(const QList<syslinuxconf::Entry> &entries, const syslinuxconf::Entry &ours,
                    const QSet<QString> &onStick,
                    const std::function<QString(const QString &)> &fitOptions);

} // namespace unpack
