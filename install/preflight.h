#pragma once

#include "system/outcome.h"

#include <QString>

namespace engine
{
class Engine;
}

// What the chosen target cannot start, and options the user typed that
// cannot go into a boot menu: refused once the target is known, before
// anything is written to it.
namespace preflight
{

// The machine was started through UEFI: the firmware folder efiDir
// (normally /sys/firmware/efi) exists.
bool bootedThroughUefi(const QString &efiDir);

// The checks for the choices in the window w.
Outcome check(engine::Engine &w);

} // namespace preflight
