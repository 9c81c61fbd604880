#pragma once

#include "RequestOperatorBase.h"

class TcpToServer;

class TcpOperator : public RequestOperatorBase
{
    Q_OBJECT
public:
    explicit TcpOperator(QObject* parent = nullptr);
    quint16 send(quint16 command, const char* payload, quint16 length);

private:
    TcpToServer* m_session;
};
