#pragma once

#include <QString>

// Finding the outside tools Ostrakin needs, through whereis.
namespace locate
{

// Runs "whereis command" (whereis found through PATH) and returns the first
// path it lists in a bin folder; empty when it lists none or cannot be run.
QString whereisPath(const QString &command);

// The full path of command, or empty after one warning that names the
// install mode that needs it and the package that brings it.
QString required(const QString &command, const QString &installMode, const QString &packageName);

// The tool that reads a file system's type, UUID and label.
struct VolumeTool {
    QString path;         // full path; empty when neither is there
    bool isBlkid = false; // blkid from util-linux stands in for vol_id
};

// vol_id where it still exists, otherwise blkid, both without a word; only
// when neither is there, one warning naming blkid and util-linux.
VolumeTool volumeTool();

// The same look-up without any warning (an empty path when neither is there), for
// use off the GUI thread; warnMissingVolumeTool() gives the warning after.
VolumeTool findVolumeTool();
void warnMissingVolumeTool();

// The warning of required() for a command that was not found.
void warnMissing(const QString &command, const QString &installMode, const QString &packageName);

} // namespace locate
