#pragma once

// The command line's forms for images kept whole on a stick: the list of
// them with the stick's free space, and the removal of one.

#include <QString>

class CliReporter;

namespace clikept
{

// "ostrakin list --images NODE": the kept images of the mounted stick at
// node, as text on standard output or one JSON object.
int list(const QString &node, bool json);

// "ostrakin remove-image NAME --drive NODE": asks through reporter, then
// takes the image off the stick as the window's Remove does.
int remove(const QString &name, const QString &node, CliReporter &reporter);

} // namespace clikept
