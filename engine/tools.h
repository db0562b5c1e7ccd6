#pragma once

#include "system/locate.h"

#include <QString>

// The outside tools a run needs, each a full path (empty when it is not
// there), looked up once. The look-ups start a whereis each, so the window
// makes them off the GUI thread; warning of a missing tool is the caller's.
namespace engine
{

struct Tools {
    QString sevenzip;
    QString fdisk;
    QString sfdisk;
    QString volid; // vol_id, or blkid where vol_id is missing
    bool volidIsBlkid = false;
    QString syslinux;
    // Only for the Secure Boot note, so never warned of.
    QString sbverify;

    locate::VolumeTool volumeTool() const { return {volid, volidIsBlkid}; }
};

// Looks up fdisk, sfdisk, the volume tool, syslinux, 7z and sbverify, in this
// order, without showing anything.
Tools locateTools();

// One warning for each tool of t that was not found (sbverify aside), in
// the order of the look-ups.
void warnMissing(const Tools &t);

} // namespace engine
