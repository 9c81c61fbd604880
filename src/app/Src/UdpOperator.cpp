#include "UdpOperator.h"

#include "UdpToServer.h"

UdpOperator::UdpOperator(QObject* parent)
    : RequestOperatorBase(parent), m_session(UdpToServer::getInstance())
{
    connect(m_session, &UdpToServer::readyReadBlock, this, &UdpOperator::on_recvData);
}

quint16 UdpOperator::send(quint16 command, const char* payload, quint16 length)
{
    m_cmd = command;
    m_seq = m_session->sendData(command, payload, length);
    return m_seq;
}
