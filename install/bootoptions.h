#pragma once

#include "system/outcome.h"

#include <QString>

namespace engine
{
class Engine;
}

// Kernel options go into one line of menu.lst, syslinux.cfg or custom.cfg.
// Wherever they come from (an image's boot configuration, the user's field,
// the catalogue), a line end or another control character in them would
// start a line of its own there: a new menu entry or boot-loader command.
// Such options are refused, never cleaned up. A tab is a blank like any
// other.
namespace bootoptions
{

// The first blank-separated option of text that holds a control character,
// with each such character written out (\n, \r, \x1b, ...); empty when the
// text has none.
QString firstBadOption(const QString &text);

// Success when value holds no control character; otherwise the failure of
// step, naming what (e.g. "kernel options") and the offending option.
Outcome checkOneLine(const QString &what, const QString &value, const QString &step);

// Every value of the run that reaches a boot-loader line: the kernel
// options, the kernel type flag and the initrd words.
Outcome checkRun(const engine::Engine &w);

} // namespace bootoptions
