#pragma once

#include "system/messages.h"
#include "system/outcome.h"

// The one place where a failed install step becomes what the user reads.
namespace installfailure
{

// The box: which step failed and why, with the command log as details.
messages::Message message(const Outcome &failed);

// Shows message(failed) through the message seam.
void tell(const Outcome &failed);

// The text the finish page shows after a failure (no reboot is offered);
// toStick: the install was to a stick, which is then what will not start.
QString pageText(const Outcome &failed, bool toStick = false);

} // namespace installfailure
