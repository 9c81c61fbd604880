#include "StandinConnection.h"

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
    for (;;) {
        // Bytes before a start byte are noise.
        const int start = m_buffer.indexOf(char(FrameCodec::StartByte));
        if (start < 0) {
            m_buffer.clear();
            return;
        }
        if (start > 0)
            m_buffer.remove(0, start);
        const int length = FrameCodec::frameLength(m_buffer);
        if (length < 0 || m_buffer.size() < length)
            return;
        const QByteArray frame = m_buffer.left(length);
        m_buffer.remove(0, length);
        emit frameReceived(frame);
    }
}
