#pragma once

#include <QString>
#include <QtGlobal>

// One PLC connection as the tag service hands it to a registry creator.
// Serial form: id, port, baud and the eight line bytes. Network form: id,
// ipText, ipPort and station. The protocol is not part of the record.
struct CommConnection
{
    // Positions in `serialBytes` for the serial protocol drivers. The micro
    // printer and the S7 lines read the bytes in their own way.
    enum SerialByte { DriverByte = 0, Station = 1, Parity = 2, DataBits = 3, StopBits = 4 };

    qint32 id = 0;
    quint8 port = 0;
    qint32 baud = 0;
    quint8 serialBytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};

    QString ipText;
    qint32 ipPort = 0;
    qint32 station = 0;
};
