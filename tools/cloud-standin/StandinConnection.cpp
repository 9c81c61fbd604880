#include "StandinConnection.h"

#include <QPointer>

#include "FrameCodec.h"

#include <QHostAddress>
#include <QTcpSocket>

StandinConnection::StandinConnection(QTcpSocket *socket, QObject *parent)
    : QObject(parent), m_socket(socket)
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &StandinConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &StandinConnection::closed);
}

StandinConnection::~StandinConnection() = default;

void StandinConnection::write(const QByteArray &frame)
{
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(frame);
}

void StandinConnection::abort()
{
    m_socket->abort();
}

QString StandinConnection::peerText() const
{
    return QStringLiteral("%1:%2").arg(m_socket->peerAddress().toString()).arg(m_socket->peerPort());
}

void StandinConnection::onReadyRead()
{
    m_buffer.append(m_socket->readAll());
    // Frames are read from a moving position and the buffer is cut once a
    // read: a read of many frames (a burst's acknowledgements) costs its
    // length, not its length times the frames.
    int at = 0;
    QPointer<StandinConnection> self(this);
    for (;;) {
        // Bytes before a start byte are noise.
        const int start = m_buffer.indexOf(char(FrameCodec::StartByte), at);
        if (start < 0) {
            at = m_buffer.size();
            break;
        }
        at = start;
        const int length =
            FrameCodec::frameLength(QByteArray::fromRawData(m_buffer.constData() + at, m_buffer.size() - at));
        if (length < 0 || m_buffer.size() - at < length)
            break;
        const QByteArray frame = m_buffer.mid(at, length);
        at += length;
        emit frameReceived(frame);
        if (!self)
            return;
    }
    m_buffer.remove(0, at);
}
