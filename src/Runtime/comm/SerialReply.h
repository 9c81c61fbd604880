#pragma once

#include <QByteArray>
#include <QtGlobal>

// A reply or returned request taken from the tunnel.
struct SerialReply
{
    int station = -1;
    int direction = -1;
    int area = -1;
    quint8 status = 0;
    QByteArray record;
    int dataAt = 0;
    int dataLength = 0;

    const char *data() const { return record.constData() + dataAt; }
};
