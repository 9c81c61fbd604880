#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

// Datagrams that a socket's full send buffer refused for the moment: kept
// in order and sent again a few milliseconds later until the buffer takes
// them, so a burst costs a short wait rather than lost datagrams. Past a
// bound further ones are dropped, counted and logged once per burst.
class HeldDatagrams
{
public:
    enum Result { Sent, RefusedForNow, Failed };
    using Send = std::function<Result(const QByteArray& data, const QHostAddress& to, quint16 port)>;

    static constexpr int MaxHeld = 256;
    // A full send buffer drains within milliseconds on loopback.
    static constexpr int RetryMs = 5;

    // `towards` names the peer in the log lines ("to the software").
    HeldDatagrams(const Send& send, const QString& towards);
    ~HeldDatagrams();
    HeldDatagrams(const HeldDatagrams&) = delete;
    HeldDatagrams& operator=(const HeldDatagrams&) = delete;

    // Sends now, or keeps the datagram behind those still held so the peer
    // gets them in order. False when the send failed outright or the
    // datagram was dropped past the bound.
    bool write(const QByteArray& data, const QHostAddress& to, quint16 port);
    // Forgets what is held (the socket went away).
    void clear();
    // Where the log lines go; qInfo() unless set.
    void setLog(const std::function<void(const QString&)>& log) { m_log = log; }

    int held() const { return m_held.size(); }
    int dropped() const { return m_dropped; }

private:
    // Sends the held datagrams in order until the buffer refuses again.
    void flush();
    void note(const QString& line) const;

    struct Datagram {
        QByteArray data;
        QHostAddress to;
        quint16 port;
    };
    Send m_send;
    QString m_towards;
    std::function<void(const QString&)> m_log;
    std::unique_ptr<QTimer> m_retry;
    QList<Datagram> m_held;
    int m_dropped = 0;
    // Dropped since the held datagrams last drained, for one log line.
    int m_droppedInBurst = 0;
};
