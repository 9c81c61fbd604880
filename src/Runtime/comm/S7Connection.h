#pragma once

#include "DriverConnection.h"

// Connection record of the S7 lines: the serial head's five line bytes
// read as (unused, bus parameter, station, 1, MPI) and the MPI link state.
struct S7Connection : DriverConnection
{
    enum LineByte { BusParameter = 1, Station = 2, MpiByte = 4 };

    explicit S7Connection(const CommConnection &rec);

    quint8 busParameter() const { return head.serialBytes[BusParameter]; }
    quint8 station() const { return head.serialBytes[Station]; }
    bool mpi() const { return head.serialBytes[MpiByte] != 0; }

    quint8 isLinking = 0;
    qint32 linkStartTick = -1;
};
