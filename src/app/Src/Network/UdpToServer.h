#pragma once

#include <QHostAddress>
#include <QObject>

class InputPacket;
class UdpL2Processor;

// The cloud session over UDP: every command may be sent, signed in or not.
class UdpToServer : public QObject
{
    Q_OBJECT
public:
    static UdpToServer* getInstance();

    quint16 sendData(quint16 command, const char* payload, quint16 length);
    UdpL2Processor* l2() const { return m_l2; }

signals:
    void readyReadBlock(InputPacket& packet);
    void readyReadFromDvc(QByteArray& data, QHostAddress& sender, quint16 port);

public slots:
    void on_readyRead(InputPacket& packet);

private:
    explicit UdpToServer(QObject* parent = nullptr);
    UdpL2Processor* m_l2;
};
