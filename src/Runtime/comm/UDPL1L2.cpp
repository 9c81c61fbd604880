#include "UDPL1L2.h"

#include "L2Socket.h"

#include <QDebug>

UDPL1L2::UDPL1L2(QObject *parent) : QObject(parent)
{
    for (int i = 0; i < SlotCount; ++i)
        m_slots.append(new L2Socket);
}

UDPL1L2::~UDPL1L2()
{
    for (int i = m_slots.size() - 1; i >= 0; --i)
        delete m_slots.at(i);
    m_slots.clear();
}

int UDPL1L2::slotOf(const QString &address, quint16 port) const
{
    return m_destinations.value(qMakePair(address, port), -1);
}

void UDPL1L2::notifyFailure(const QString &address, int port, const QByteArray &request)
{
    UdpL7Msg msg;
    msg.address = address;
    msg.port = quint16(qBound(0, port, 65535));
    msg.station = request.isEmpty() ? 0 : quint8(request.at(request.size() - 1));
    msg.data = QByteArray(1, char(msg.station));
    msg.failed = true;
    slot_readData(msg);
}

void UDPL1L2::slot_writeMsg(QString ipAddr, int Port, int, const QByteArray &array)
{
    if (Port < 1 || Port > 65535 || array.isEmpty()) {
        qDebug() << "gateway link: bad destination" << ipAddr << Port;
        notifyFailure(ipAddr, Port, array);
        return;
    }
    const auto key = qMakePair(ipAddr, quint16(Port));
    int index = m_destinations.value(key, -1);
    if (index < 0) {
        for (int i = 0; i < m_slots.size(); ++i) {
            if (m_slots.at(i)->state() == L2Socket::S_FREE) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            // Every slot is taken: the service still needs its one answer.
            qDebug() << "gateway link: no free slot for" << ipAddr << Port;
            notifyFailure(ipAddr, Port, array);
            return;
        }
        L2Socket *s = m_slots.at(index);
        s->setDestination(ipAddr, quint16(Port), 0);
        connect(s, &L2Socket::socketReadyRead, this, &UDPL1L2::slot_readData);
        m_destinations.insert(key, index);
    }
    L2Socket *s = m_slots.at(index);
    s->enqueue(array);
    s->sendNext();
}

void UDPL1L2::slot_readData(const UdpL7Msg &msg)
{
    m_answers.append(msg);
    emit readyRead();
}

bool UDPL1L2::takeMessage(UdpL7Msg &out)
{
    if (m_answers.isEmpty())
        return false;
    out = m_answers.takeFirst();
    return true;
}
