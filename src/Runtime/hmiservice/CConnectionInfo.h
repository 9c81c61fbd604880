#pragma once

#include <QString>
#include <QtGlobal>

// One PLC connection of a project as a self-contained record, for the
// client's alarm monitoring. Only the block of its own driver family is filled.
class CConnectionInfo
{
public:
    struct SerialBlock
    {
        int connectionId = 0;
        int port = 0;
        int baudRate = 0;
        quint8 b[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    };
    struct GatewayBlock
    {
        int connectionId = 0;
        QString address;
        int port = 0;
        quint8 station = 0;
    };
    struct ModbusTcpBlock
    {
        int connectionId = 0;
        QString address;
        quint16 port = 0;
        quint8 station = 0;
    };
    struct PrinterBlock
    {
        int connectionId = 0;
        int port = 0;
        int baudRate = 0;
        quint8 parity = 0;
        quint8 dataBits = 0;
        quint8 stopBits = 0;
    };

    CConnectionInfo();
    virtual ~CConnectionInfo();

    void setDriverName(const QString &name);
    void copyFrom(const CConnectionInfo &other);
    // Index of a driver name in the driver table, -1 when not there.
    static int driverIndexOf(const QString &name);

    GatewayBlock gateway;
    SerialBlock s7200;
    SerialBlock s7300;
    SerialBlock modbus;
    ModbusTcpBlock modbusTcp;
    SerialBlock hostlink;
    SerialBlock protocol4;
    SerialBlock fx;
    SerialBlock finslink;
    SerialBlock mewtocol;
    SerialBlock dvp;
    SerialBlock fatek;
    SerialBlock cnet;
    PrinterBlock printer;
    int driverIndex = -1;
    QString driverName;
    qint64 deviceId = 0;
    int connectionNumber = -1;
};
