#pragma once

#include "system/outcome.h"

#include <QString>

namespace engine
{
class Engine;
}

// Checks made before anything is written to the chosen target.
namespace targetchecks
{

// The USB partition is still mounted where the install found it.
Outcome usbStillMounted(engine::Engine &w);

// The USB partition does not lie on a disk of the running system.
Outcome usbNotOnSystemDisk(const QString &node);

// The USB partition may get boot code: it lies on a stick (removable, USB
// or a loop device), holds a vfat file system as the volume tool reads it
// (fsType), and no other file system of its disk is mounted (mountTable).
Outcome usbFitForBootCode(const QString &node, const QString &fsType, const QString &mountTable);

} // namespace targetchecks
