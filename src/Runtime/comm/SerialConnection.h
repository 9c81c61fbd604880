#pragma once

#include "DriverConnection.h"

// One PLC station on a serial port of the remote box; the engine's lists
// and records are those of DriverConnection, reached here by the names the
// serial drivers give them.
struct SerialConnection : DriverConnection
{
    explicit SerialConnection(const CommConnection &rec);

    VariableList &cyclicVariables = pollList;
    VariableList &writeInbox = deferredWrites;
    VariableList &nextGroup = plannedVarsList;
    CommVariable &nextGroupHead = plannedVar;
    VariableList &pendingGroup = requestVarsList;
    CommVariable &pendingHead = requestVar;

    quint8 comNumber = 0;
    qint32 baud = 0;
    quint8 station = 0;
    quint8 parity = 0;
    quint8 dataBits = 0;
    quint8 stopBits = 0;
};
