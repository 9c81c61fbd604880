#pragma once

#include <QtGlobal>

#include <cstring>

// Frame record of one direct Modbus TCP connection, shared by the hub and
// the connection. The hub builds a request in `frame`; the connection
// copies the reply over it from byte 0.
struct MBUSDATA
{
    enum State : qint32 { Closed = 0, Connecting = 1, Idle = 2, InFlight = 3, NeedsConnection = 6 };
    static constexpr int FrameSize = 263;
    // MBAP header (7 bytes) plus the largest PDU.
    static constexpr int MaxAdu = 260;

    quint8 frame[FrameSize];
    qint32 frameLength = 0;
    qint32 state = Closed;
    quint8 eventFlag = 0;
    quint16 transactionId = 0;

    MBUSDATA() { std::memset(frame, 0, sizeof(frame)); }
};
