#pragma once

// The kept images of a stick named by its node, for callers without the
// window (the command line): listing them and removing one.

#include "install/keptimages.h"

#include <QString>

namespace keptcommands
{

// One line per kept image ("NAME<tab>SIZE<tab>TITLE"), then the stick's free
// space; a failure when node is not mounted.
Outcome listImages(const keptimages::Tools &tools, const QString &node, QString *text);

// Removes the kept image NAME (as listed) from the stick at node; a failure
// puts back all that was changed.
Outcome removeImage(const keptimages::Tools &tools, const QString &node, const QString &name);

} // namespace keptcommands
