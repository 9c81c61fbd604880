#include "TcpModbusMSG.h"

#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <cstring>

namespace {
std::atomic<int> g_replyTimeoutMs{TcpModbusMSG::ReplyTimeoutMs};
}

void TcpModbusMSG::setReplyTimeout(int ms)
{
    g_replyTimeoutMs = ms > 0 ? ms : ReplyTimeoutMs;
}

int TcpModbusMSG::replyTimeout()
{
    return g_replyTimeoutMs;
}

TcpModbusMSG::TcpModbusMSG(MBUSDATA *record, QObject *parent) : QObject(parent), m_record(record) {}

TcpModbusMSG::~TcpModbusMSG()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->disconnectFromHost();
        m_socket->close();
        delete m_socket;
        m_socket = nullptr;
    }
}

void TcpModbusMSG::slot_run()
{
    if (m_socket)
        return;
    m_socket = new QTcpSocket(this);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // The bounds are the protocol's: a coarse timer may fire 5 % early.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_socket, &QTcpSocket::connected, this, &TcpModbusMSG::slot_conneted);
    connect(m_socket, &QAbstractSocket::errorOccurred, this,
            &TcpModbusMSG::slot_error);
    connect(m_socket, &QTcpSocket::disconnected, this, &TcpModbusMSG::slot_disConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &TcpModbusMSG::slot_readyRead);
    connect(m_timer, &QTimer::timeout, this, &TcpModbusMSG::slot_timerConnHook);
    connect(this, &TcpModbusMSG::s_connectToAddr, this, &TcpModbusMSG::slot_connectToAddr);
    connect(this, &TcpModbusMSG::s_writeMSG, this, &TcpModbusMSG::slot_writeMSG);
    connect(this, &TcpModbusMSG::s_closeTcpConnect, this, &TcpModbusMSG::slot_closeTcpConnect);
}

void TcpModbusMSG::connectToAddr(const QHostAddress &address, int port)
{
    // The hub may ask before the 10 ms start-up has run.
    if (!m_socket)
        slot_run();
    emit s_connectToAddr(address, port);
}

int TcpModbusMSG::writeMSG()
{
    if (!m_socket)
        slot_run();
    emit s_writeMSG();
    return 1;
}

void TcpModbusMSG::closeTcpConnect()
{
    emit s_closeTcpConnect();
}

void TcpModbusMSG::report()
{
    if (!m_record)
        return;
    m_record->eventFlag = 1;
    emit dataReady(m_record);
}

void TcpModbusMSG::closeSocket()
{
    m_rxLength = 0;
    if (m_socket)
        m_socket->close();
}

void TcpModbusMSG::slot_connectToAddr(QHostAddress address, int port)
{
    if (m_socket && m_socket->state() != QAbstractSocket::ConnectingState
        && m_socket->state() != QAbstractSocket::HostLookupState
        && m_socket->state() != QAbstractSocket::ConnectedState) {
        m_rxLength = 0;
        if (m_record)
            m_record->state = MBUSDATA::Connecting;
        m_timer->start(ConnectTimeoutMs);
        // Unbuffered: a frame goes straight to the kernel and a reply
        // straight into m_rx, with no write notifier switched on and off
        // (and the event loop woken twice) for every request.
        m_socket->connectToHost(address, quint16(port), QIODevice::ReadWrite | QIODevice::Unbuffered);
        return;
    }
    if (m_timer)
        m_timer->start(ConnectTimeoutMs);
}

void TcpModbusMSG::slot_conneted()
{
    m_timer->stop();
    if (m_record)
        m_record->state = MBUSDATA::Idle;
    report();
}

void TcpModbusMSG::slot_writeMSG()
{
    if (!m_record)
        return;
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        // Whatever is left of an earlier reply belongs to no request now.
        m_rxLength = 0;
        const int n = qBound(0, int(m_record->frameLength), MBUSDATA::FrameSize);
        m_timer->start(replyTimeout());
        if (m_socket->write(reinterpret_cast<const char *>(m_record->frame), n) < 0) {
            // The running timer reports the failure.
            closeSocket();
            m_record->state = MBUSDATA::Closed;
        }
        return;
    }
    m_record->state = MBUSDATA::Closed;
    report();
}

void TcpModbusMSG::slot_readyRead()
{
    // One read takes what came; bytes past a reply's room are dropped, as
    // nothing is asked for after them.
    char chunk[4096];
    const qint64 got = m_socket->read(chunk, sizeof chunk);
    if (got < 0 || m_socket->state() != QAbstractSocket::ConnectedState) {
        // Unbuffered, the peer's close shows here and nowhere else.
        slot_error(QAbstractSocket::RemoteHostClosedError);
        return;
    }
    if (got == qint64(sizeof chunk))
        m_socket->readAll();
    if (!m_record || m_record->state != MBUSDATA::InFlight) {
        // Nothing was asked: unsolicited bytes are dropped.
        m_rxLength = 0;
        return;
    }
    const int take = int(qBound<qint64>(0, got, MBUSDATA::MaxAdu - m_rxLength));
    std::memcpy(m_rx + m_rxLength, chunk, size_t(take));
    m_rxLength += take;
    if (m_rxLength < 6)
        return; // the timer keeps running until the rest is in
    const int expected = 6 + ((int(m_rx[4]) << 8) | m_rx[5]);
    if (expected < 8 || expected > MBUSDATA::MaxAdu) {
        // Not a Modbus reply: the stream cannot be trusted any more.
        m_timer->stop();
        closeSocket();
        m_record->state = MBUSDATA::Closed;
        report();
        return;
    }
    if (m_rxLength < expected)
        return;
    m_timer->stop();
    std::memcpy(m_record->frame, m_rx, size_t(expected));
    m_record->frameLength = expected;
    m_rxLength = 0;
    emit dataReady(m_record);
}

void TcpModbusMSG::slot_timerConnHook()
{
    m_timer->stop();
    if (!m_record)
        return;
    const auto st = m_socket ? m_socket->state() : QAbstractSocket::UnconnectedState;
    if (st == QAbstractSocket::ConnectingState || st == QAbstractSocket::HostLookupState
        || st == QAbstractSocket::ConnectedState) {
        closeSocket();
        m_record->state = MBUSDATA::Closed;
    } else {
        m_record->state = MBUSDATA::NeedsConnection;
    }
    report();
}

void TcpModbusMSG::slot_error(QAbstractSocket::SocketError error)
{
    if (m_timer && m_timer->isActive())
        m_timer->stop();
    closeSocket();
    if (m_record)
        m_record->state = error == QAbstractSocket::ConnectionRefusedError ? MBUSDATA::NeedsConnection
                                                                          : MBUSDATA::Closed;
    report();
}

void TcpModbusMSG::slot_disConnected()
{
    closeSocket();
    if (m_record)
        m_record->state = MBUSDATA::Closed;
}

void TcpModbusMSG::slot_closeTcpConnect()
{
    if (!m_socket)
        return;
    // A running reply timer still reports the request that was out.
    closeSocket();
    if (m_record)
        m_record->state = MBUSDATA::Closed;
}
