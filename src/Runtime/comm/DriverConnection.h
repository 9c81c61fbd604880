#pragma once

#include "CommConnection.h"
#include "CommVariable.h"
#include "VariableList.h"

#include <atomic>

// A driver's per-connection record with the engine's lists. Drivers derive
// from it to add their own link bookkeeping.
struct DriverConnection
{
    explicit DriverConnection(const CommConnection &rec);
    virtual ~DriverConnection();

    DriverConnection(const DriverConnection &) = delete;
    DriverConnection &operator=(const DriverConnection &) = delete;

    qint32 id = 0;
    CommConnection head;
    VariableList pollList;
    VariableList immediateList;
    VariableList readQueue;
    VariableList deferredWrites; // accepted by writeValue, not yet in writeQueue
    VariableList writeQueue;
    // The next read group and the request record that covers it; then the
    // group in flight and its record.
    VariableList plannedVarsList;
    CommVariable plannedVar;
    CommVariable linkProbe; // read while the link is not online
    VariableList requestVarsList;
    CommVariable requestVar;
    qint32 writeInFlight = 0;
    // Written by the driver thread, read by writeValue in the GUI thread.
    std::atomic<qint32> linkState {0};
};
