#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

// What the server received, for tests to inspect.
class TrafficRecorder
{
public:
    struct Ack {
        quint64 accountId = 0;
        quint64 notifyId = 0;
        quint16 type = 0;
        bool hasMessageId = false;
        quint64 messageId = 0;
        QString key;  // "session", "ack" or "plain": the key that opened it
    };

    TrafficRecorder();

    void noteFrame(quint16 command, bool udp);
    int tcpCount(quint16 command) const { return m_tcp.value(command, 0); }
    int udpCount(quint16 command) const { return m_udp.value(command, 0); }
    QList<qint64> times(quint16 command) const { return m_times.value(command); }

    // The deciphered payloads of the latest requests of each command.
    static constexpr int KeptPayloads = 16;
    void notePayload(quint16 command, const QByteArray &payload);
    QList<QByteArray> payloads(quint16 command) const { return m_payloads.value(command); }

    void noteAck(const Ack &ack) { m_acks.append(ack); }
    const QList<Ack> &acks() const { return m_acks; }

    qint64 elapsedMs() const { return m_clock.elapsed(); }

private:
    QElapsedTimer m_clock;
    QHash<quint16, int> m_tcp;
    QHash<quint16, int> m_udp;
    QHash<quint16, QList<qint64>> m_times;
    QList<Ack> m_acks;
    QHash<quint16, QList<QByteArray>> m_payloads;
};
