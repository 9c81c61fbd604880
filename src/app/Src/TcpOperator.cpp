#include "TcpOperator.h"

#include "TcpToServer.h"

TcpOperator::TcpOperator(QObject* parent)
    : RequestOperatorBase(parent), m_session(TcpToServer::getInstance())
{
    connect(m_session, &TcpToServer::readyReadBlock, this, &TcpOperator::on_recvData);
}

quint16 TcpOperator::send(quint16 command, const char* payload, quint16 length)
{
    m_cmd = command;
    m_seq = m_session->sendData(command, payload, length);
    return m_seq;
}
