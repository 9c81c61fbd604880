#pragma once

#include "DriverConnection.h"

// One PLC station on a serial port of the remote box. The engine's lists
// are those of DriverConnection: cyclicVariables holds the cyclic variables,
// writeInbox the writes not yet queued, nextGroup/nextGroupHead the
// next read group and its request, pendingGroup/pendingHead the group in
// flight, probeVar the link probe.
struct SerialConnection : DriverConnection
{
    explicit SerialConnection(const CommConnection &rec);

    quint8 comNumber = 0;
    qint32 baud = 0;
    quint8 station = 0;
    quint8 parity = 0;
    quint8 dataBits = 0;
    quint8 stopBits = 0;
};
