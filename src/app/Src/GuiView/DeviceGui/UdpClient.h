#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

class QUdpSocket;

// Asks the gateway modules of one network to identify themselves and
// decodes their answers. Only answers from the asking address's own subnet
// count: a search is about the networks this computer is on.
class UdpClient : public QObject
{
    Q_OBJECT
public:
    UdpClient(const QString& localAddress, QObject* parent);
    ~UdpClient() override;

    void sendSearchRequest();
    bool isBound() const { return m_bound; }
    quint16 localPort() const;
    QString localAddress() const { return m_localAddress; }
    // Where requests go; 255.255.255.255:3636 unless set. Tests aim at
    // loopback addresses, several of them standing in for one broadcast.
    void setSearchTargets(const QList<QPair<QHostAddress, quint16>>& targets);
    // The search request for that address and port (8 bytes), empty when the
    // address does not split into four parts.
    static QByteArray searchRequest(const QString& localAddress, quint16 port);

signals:
    void searchFinished(const QStringList& info, const QString& address, quint16 value);

public slots:
    void slot_ProcessPendingDatagram();

private:
    void handleDatagram(const QByteArray& data);
    bool fromOwnSubnet(const QHostAddress& sender) const;

    QUdpSocket* m_socket = nullptr;
    QString m_localAddress;
    QHostAddress m_senderAddress;
    quint16 m_senderPort = 0;
    quint16 m_requestCode = 0;
    bool m_bound = false;
    QList<QPair<QHostAddress, quint16>> m_targets{qMakePair(QHostAddress(QHostAddress::Broadcast), quint16(3636))};
};
