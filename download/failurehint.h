#pragma once

#include <QString>

namespace download
{

// The key of the server whose base address url lies below, configured or
// built in; empty when it is none of the table's.
QString serverKeyOf(const QString &url);

// After a failed download from url: what to check, the network, and for a
// catalogue server the line of the servers' file that names another mirror.
QString whatToCheck(const QString &url);

} // namespace download
