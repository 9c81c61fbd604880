#pragma once

#include <QtGlobal>

// Serial settings of one port of the remote box; 8 bytes on the wire,
// little-endian: port, data bits, stop bits, parity, baud (32-bit).
struct UartCfg
{
    static constexpr int WireSize = 8;

    quint8 port = 0;
    quint8 dataBits = 8;
    quint8 stopBits = 1;
    quint8 parity = 0; // 0 none, 1 odd, 2 even
    quint32 baud = 9600;

    void toWire(char *out) const
    {
        out[0] = char(port);
        out[1] = char(dataBits);
        out[2] = char(stopBits);
        out[3] = char(parity);
        for (int i = 0; i < 4; ++i)
            out[4 + i] = char((baud >> (8 * i)) & 0xFF);
    }
};
