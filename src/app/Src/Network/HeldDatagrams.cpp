#include "HeldDatagrams.h"

#include <QDebug>
#include <QTimer>

HeldDatagrams::HeldDatagrams(const Send& send, const QString& towards)
    : m_send(send), m_towards(towards), m_retry(new QTimer)
{
    m_retry->setSingleShot(true);
    QObject::connect(m_retry.get(), &QTimer::timeout, [this]() { flush(); });
}

HeldDatagrams::~HeldDatagrams() = default;

bool HeldDatagrams::write(const QByteArray& data, const QHostAddress& to, quint16 port)
{
    if (m_held.isEmpty()) {
        switch (m_send(data, to, port)) {
        case Sent: return true;
        case Failed: return false;
        case RefusedForNow: m_retry->start(RetryMs); break;
        }
    }
    if (m_held.size() >= MaxHeld) {
        ++m_dropped;
        if (m_droppedInBurst++ == 0)
            note(QStringLiteral("send buffer %1 full: dropping datagrams").arg(m_towards));
        return false;
    }
    m_held.append(Datagram{data, to, port});
    return true;
}

void HeldDatagrams::flush()
{
    while (!m_held.isEmpty()) {
        const Datagram& next = m_held.first();
        // A datagram the socket fails outright is not tried again.
        if (m_send(next.data, next.to, next.port) == RefusedForNow) {
            m_retry->start(RetryMs);
            return;
        }
        m_held.removeFirst();
    }
    if (m_droppedInBurst > 0)
        note(QStringLiteral("dropped %1 datagrams %2 while its send buffer was full").arg(m_droppedInBurst).arg(m_towards));
    m_droppedInBurst = 0;
}

void HeldDatagrams::note(const QString& line) const
{
    if (m_log)
        m_log(line);
    else
        qInfo().noquote() << line;
}

void HeldDatagrams::clear()
{
    m_retry->stop();
    m_held.clear();
    m_droppedInBurst = 0;
}
