#include "UdpBroadcast.h"

#include "BroadcastSocket.h"

#include <QTimer>

namespace {
int g_errorReportDelayMs = UdpBroadcast::ErrorReportDelayMs;
}

int UdpBroadcast::errorReportDelayMs()
{
    return g_errorReportDelayMs;
}

void UdpBroadcast::setErrorReportDelay(int ms)
{
    g_errorReportDelayMs = ms > 0 ? ms : ErrorReportDelayMs;
}

UdpBroadcast::UdpBroadcast(const QString& localAddress, QObject* parent, quint16 localPort) : QThread(parent)
{
    m_socket = new BroadcastSocket;
    m_errorCode = m_socket->open(localAddress, localPort);
    if (m_errorCode == 0)
        start(QThread::InheritPriority);
    QTimer::singleShot(errorReportDelayMs(), this, &UdpBroadcast::sendErrInfo);
}

UdpBroadcast::~UdpBroadcast()
{
    // The thread leaves its wait when woken; only then the socket goes.
    m_socket->wake();
    wait();
    m_socket->close();
    delete m_socket;
}

void UdpBroadcast::setBroadcastTarget(const QString& address, quint16 port)
{
    m_targetAddress = address;
    m_targetPort = port;
}

void UdpBroadcast::broadcastPlcInfoRequest()
{
    m_socket->sendTo(QByteArray("\xFF\xEA", 2), m_targetAddress, m_targetPort);
}

void UdpBroadcast::sendErrInfo()
{
    emit socketError(m_errorCode);
}

void UdpBroadcast::run()
{
    for (;;) {
        int error = 0;
        const BroadcastSocket::WaitResult r = m_socket->wait(&error);
        if (r == BroadcastSocket::Woken)
            return;
        if (r == BroadcastSocket::Failed) {
            // To the log: the client prints nothing.
            qWarning("select error.%d", error);
            return;
        }
        QByteArray data;
        QString sender;
        if (m_socket->read(&data, &sender, 4096))
            emit readyRead(sender, data);
    }
}
