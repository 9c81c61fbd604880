#pragma once

#include "RequestOperatorBase.h"

class UdpToServer;

class UdpOperator : public RequestOperatorBase
{
    Q_OBJECT
public:
    explicit UdpOperator(QObject* parent = nullptr);
    quint16 send(quint16 command, const char* payload, quint16 length);

private:
    UdpToServer* m_session;
};
