#pragma once

// The small pages the catalogue reads while it looks for a release or its
// checksums (folder listings, checksum lists, Release files, signatures):
// fetched into memory, each noted in the command log.

#include "download/transfer.h"
#include "system/outcome.h"

#include <QString>
#include <atomic>

namespace pages
{

// Fetches url into memory and notes the page's size or failure in the log.
download::Result get(const QString &url, const std::atomic<bool> *cancel);

// The failure a page that could not be read ends the search with.
Outcome failure(const QString &url, const download::Result &r);

} // namespace pages
