#pragma once

#include "DriverConnection.h"

#include <QString>

// Connection record of the gateway driver: the gateway's address and UDP
// port and the PLC's station behind it.
struct GateWayConnection : DriverConnection
{
    explicit GateWayConnection(const CommConnection &rec);

    QString ipText;
    qint32 port = 0;
    quint8 station = 0;
};
