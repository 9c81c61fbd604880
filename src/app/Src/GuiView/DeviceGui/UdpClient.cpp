#include "UdpClient.h"

#include "LocalAddresses.h"

#include <QDebug>
#include <QUdpSocket>

UdpClient::UdpClient(const QString& localAddress, QObject* parent) : QObject(parent), m_localAddress(localAddress)
{
    m_socket = new QUdpSocket(this);
    m_bound = m_socket->bind(QHostAddress(localAddress), 0);
    if (m_bound)
        connect(m_socket, &QUdpSocket::readyRead, this, &UdpClient::slot_ProcessPendingDatagram);
}

UdpClient::~UdpClient() = default;

quint16 UdpClient::localPort() const
{
    return m_socket->localPort();
}

void UdpClient::setSearchTargets(const QList<QPair<QHostAddress, quint16>>& targets)
{
    m_targets = targets;
}

QByteArray UdpClient::searchRequest(const QString& localAddress, quint16 port)
{
    const QStringList parts = localAddress.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return QByteArray();
    QByteArray b("\xFF\xD0", 2);
    for (const QString& p : parts)
        b.append(char(quint8(p.toUInt())));
    b.append(char(port >> 8));
    b.append(char(port & 0xFF));
    return b;
}

void UdpClient::sendSearchRequest()
{
    m_requestCode = 0xFFD0;
    const QByteArray request = searchRequest(m_localAddress, m_socket->localPort());
    if (request.isEmpty() || !m_bound)
        return;
    for (const auto& target : qAsConst(m_targets))
        m_socket->writeDatagram(request, target.first, target.second);
}

void UdpClient::slot_ProcessPendingDatagram()
{
    while (m_socket->hasPendingDatagrams()) {
        QByteArray data;
        data.resize(int(qMax<qint64>(0, m_socket->pendingDatagramSize())));
        const qint64 n = m_socket->readDatagram(data.data(), data.size(), &m_senderAddress, &m_senderPort);
        if (n < 0)
            continue;
        data.resize(int(n));
        handleDatagram(data);
    }
}

bool UdpClient::fromOwnSubnet(const QHostAddress& sender) const
{
    const QHostAddress own(m_localAddress);
    const QHostAddress mask = LocalAddresses::netmaskOf(own);
    bool ok = false;
    const quint32 s = sender.toIPv4Address(&ok);
    if (!ok)
        return false;
    // An address the provider does not know: only itself counts.
    const quint32 m = mask.isNull() ? 0xFFFFFFFFu : mask.toIPv4Address();
    return (s & m) == (own.toIPv4Address() & m);
}

void UdpClient::handleDatagram(const QByteArray& data)
{
    if (data.size() < 2) {
        qDebug() << "receive data err!";
        return;
    }
    if (quint8(data[0]) != 0xFF || quint8(data[1]) != 0xD1 || m_requestCode != 0xFFD0)
        return;
    if (!fromOwnSubnet(m_senderAddress))
        return;
    if (data.size() < 15) {
        qDebug() << "receive data err!";
        return;
    }
    const quint16 value = quint16(quint8(data[6]) | (quint8(data[7]) << 8));
    QStringList mac;
    for (int i = 8; i < 14; ++i)
        mac << QStringLiteral("%1").arg(quint8(data[i]), 2, 16, QLatin1Char('0')).toUpper();
    const int n = quint8(data[14]);
    if (n > 63 || data.size() < 15 + n) {
        qDebug() << "receive data err!";
        return;
    }
    QByteArray name = data.mid(15, n);
    const int zero = name.indexOf('\0');
    if (zero >= 0)
        name.truncate(zero);
    bool ok = false;
    const QHostAddress plain(m_senderAddress.toIPv4Address(&ok));
    const QString address = ok ? plain.toString() : m_senderAddress.toString();
    emit searchFinished(QStringList{QString::fromLatin1(name), address, mac.join(QLatin1Char('-'))}, address, value);
}
