#pragma once

#include <QByteArray>
#include <QList>
#include <QUdpSocket>

// Every datagram waiting on the socket, in the order they came.
inline QList<QByteArray> drainDatagrams(QUdpSocket* s)
{
    QList<QByteArray> got;
    while (s->hasPendingDatagrams()) {
        QByteArray d(int(s->pendingDatagramSize()), '\0');
        s->readDatagram(d.data(), d.size());
        got << d;
    }
    return got;
}
