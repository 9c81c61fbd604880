#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// What stands behind the stand-in box on the Modbus TCP tunnel path: takes
// the 292-byte request records the box passes on, carries each out as a
// Modbus transaction with a libmodbus client against a slave, and answers
// with the record filled in (register values low byte first, bits packed
// from bit 0 of byte 0; result 0 done, 1 failed, 2 refused by the slave).
class ModbusSlaveTunnelPeer : public QObject
{
    Q_OBJECT
public:
    explicit ModbusSlaveTunnelPeer(QObject *parent = nullptr);
    ~ModbusSlaveTunnelPeer() override;

    bool listen(const QHostAddress &host, quint16 port);
    void setSlave(const QString &ip, int port);

    int handled() const { return m_handled; }
    QByteArray lastRecord() const { return m_lastRecord; }

private:
    void onData(QTcpSocket *s);
    QByteArray perform(const QByteArray &record);

    QTcpServer *m_server = nullptr;
    QString m_slaveIp;
    int m_slavePort = 0;
    void *m_client = nullptr;
    int m_handled = 0;
    QByteArray m_lastRecord;
};
