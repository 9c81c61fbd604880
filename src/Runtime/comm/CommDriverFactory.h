#pragma once

#include "CommConnection.h"

#include <functional>

class CommService;

// How the registry builds the service of one protocol and hands it further
// connections. The protocol's own code registers it (registerCommDriver).
struct CommDriverFactory
{
    // Builds a service whose first connection is the record; starts nothing.
    std::function<CommService *(const CommConnection &)> create;
    // Adds a further connection: non-zero when added, 0 when its id is held.
    std::function<int(CommService *, const CommConnection &)> addConnection;
};
