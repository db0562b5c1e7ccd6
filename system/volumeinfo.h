#pragma once

#include "system/locate.h"

#include <QString>

// A file system's UUID, label and type, read through vol_id or blkid.
namespace volumeinfo
{

// The UUID; empty when the tool prints nothing (or is missing).
QString uuid(const locate::VolumeTool &tool, const QString &node);
// The label; empty when the file system has none (or the tool is missing).
QString label(const locate::VolumeTool &tool, const QString &node);
// The type, such as "vfat"; empty when unknown.
QString fsType(const locate::VolumeTool &tool, const QString &node);
// "UUID=…" when there is a UUID, else "LABEL=…" when there is a label, else
// empty: nothing names the volume.
QString devluid(const locate::VolumeTool &tool, const QString &node);

// What the tool printed, one value: without \r and \n, trimmed.
QString cleanValue(const QString &output);

} // namespace volumeinfo
