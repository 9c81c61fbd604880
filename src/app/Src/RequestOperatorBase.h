#pragma once

#include <QObject>

class InputPacket;

// Passes on only the reply to its own last request (command and sequence
// number), so nested requests never take each other's replies.
class RequestOperatorBase : public QObject
{
    Q_OBJECT
public:
    explicit RequestOperatorBase(QObject* parent = nullptr) : QObject(parent) {}

    quint16 seq() const { return m_seq; }
    quint16 cmd() const { return m_cmd; }

signals:
    void readyRead(InputPacket& packet);

public slots:
    void on_recvData(InputPacket& packet);

protected:
    quint16 m_seq = 0;
    quint16 m_cmd = 0;
};
