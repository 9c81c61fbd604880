#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

class BroadcastSocket;

// Asks the PLCs of one network for their information block and hands on
// every answer, read by its own thread from a socket bound to port 65534.
class UdpBroadcast : public QThread
{
    Q_OBJECT
public:
    UdpBroadcast(const QString& localAddress, QObject* parent, quint16 localPort = 65534);
    ~UdpBroadcast() override;

    void broadcastPlcInfoRequest();
    int errorCode() const { return m_errorCode; }
    // Where requests go; 255.255.255.255:65535 unless set (tests aim at loopback).
    void setBroadcastTarget(const QString& address, quint16 port);
    // How long after opening the listener reports how that went, for every
    // listener made afterwards; 0 or less restores ErrorReportDelayMs.
    // Tests shorten it.
    static constexpr int ErrorReportDelayMs = 2500;
    static int errorReportDelayMs();
    static void setErrorReportDelay(int ms);

signals:
    void readyRead(const QString& senderAddress, const QByteArray& data);
    void socketError(int code);

public slots:
    void sendErrInfo();

protected:
    void run() override;

private:
    BroadcastSocket* m_socket = nullptr;
    int m_errorCode = 0;
    QString m_targetAddress = QStringLiteral("255.255.255.255");
    quint16 m_targetPort = 65535;
};
