#pragma once

// Fetching the checksum list a recipe names, and for Debian the signed chain
// above it, before the files themselves are fetched.

#include "catalogue/recipes.h"
#include "system/outcome.h"

#include <QByteArray>
#include <atomic>

namespace publishedsums
{

struct Found {
    Outcome outcome = Outcome::success(); // a failure ends the install
    bool haveList = false;                // a list was found (list, used)
    QByteArray list;
    recipes::SumList used;
    // The plan has a signed chain, and the mirror had no Release file: the
    // list was used without it.
    bool chainMissing = false;
};

// Tries the plan's lists in order; a list the server does not have (404, or
// FTP's "no such file") makes way for the next, any other failure ends the
// install. With a signed chain, the first list must match the SHA-256 that
// the signed Release file gives for it.
Found fetch(const recipes::Plan &plan, const std::atomic<bool> *cancel);

// The sum the list gives for a fetch, lower-case hex, or empty.
QString sumFor(const Found &found, const recipes::Fetch &fetch);

} // namespace publishedsums
