#pragma once

#include "DriverConnection.h"
#include "TcpModbusRequest.h"

#include <QString>

#include <cstring>

// One Modbus TCP PLC connection of the driver service, with the request
// record and data buffer it hands to the hub.
struct TcpModbusConnection : public DriverConnection
{
    static constexpr int RequestDataSize = 272;

    explicit TcpModbusConnection(const CommConnection &rec)
        : DriverConnection(rec), ipText(rec.ipText), port(quint16(rec.ipPort)), station(quint8(rec.station))
    {
        std::memset(requestData, 0, sizeof(requestData));
        request.address = QHostAddress(ipText);
        request.port = port;
        request.unit = station;
        request.data = requestData;
        linkProbe.lastPollTick = -1;
    }

    QString ipText;
    quint16 port = 0;
    quint8 station = 0;
    quint8 requestData[RequestDataSize];
    TcpModbusRequest request;
    int lastScanTick = -1; // tick of the last scan for due variables
};
