/*
 * Decodes the records in sequence from one data stream, so the order of the fields and the stream
 * version must stay fixed.
 */
#include "ConnectionBlock.h"

#include <QDataStream>

QList<ConnectionBlock::Connection> ConnectionBlock::read(const QByteArray &block)
{
    QList<Connection> out;
    QDataStream in(block);
    in.setVersion(QDataStream::Qt_5_12);
    while (!in.atEnd()) {
        Connection c;
        in >> c.senderId >> c.signal >> c.slot >> c.argument;
        if (in.status() != QDataStream::Ok)
            break;
        out << c;
    }
    return out;
}
