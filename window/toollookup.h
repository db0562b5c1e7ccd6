#pragma once

#include "system/locate.h"

#include <QString>

// The outside tools the window needs, looked up once when it opens. The
// look-ups start a whereis each, so they run off the GUI thread; the
// warnings for missing tools are the window's to show afterwards.
namespace toollookup
{

struct Found {
    QString fdisk; // each a full path; empty when it is not there
    QString sfdisk;
    locate::VolumeTool volume;
    QString syslinux;
    QString sevenzip;
    // Only for the Secure Boot note, so never warned of: a full path, or
    // empty when missing.
    QString sbverify;
};

// Looks up fdisk, sfdisk, the volume tool, syslinux, 7z and sbverify, in this order,
// without showing anything.
Found find();

} // namespace toollookup
