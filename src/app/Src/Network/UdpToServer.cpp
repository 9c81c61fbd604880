/*
 * Wraps payloads into packets for the UDP frame layer under the session's user id, and passes on
 * the replies meant for that user. Device datagrams are relayed unchanged from signal to signal.
 */
#include "UdpToServer.h"

#include "InputPacket.h"
#include "NetworkState.h"
#include "OutputPacket.h"
#include "UdpL2Processor.h"

UdpToServer* UdpToServer::getInstance()
{
    static UdpToServer* s = new UdpToServer(nullptr); // lives for the process
    return s;
}

UdpToServer::UdpToServer(QObject* parent) : QObject(parent), m_l2(new UdpL2Processor(this))
{
    connect(m_l2, &UdpL2Processor::readyRead, this, &UdpToServer::on_readyRead);
    connect(m_l2, &UdpL2Processor::readyReadFromDvc, this, &UdpToServer::readyReadFromDvc);
}

quint16 UdpToServer::sendData(quint16 command, const char* payload, quint16 length)
{
    auto* packet = new OutputPacket(sessionUserId(), command, 0);
    packet->pack(payload, length, nullptr);
    return m_l2->send(packet);
}

void UdpToServer::on_readyRead(InputPacket& packet)
{
    // Replies to 0x1206 pass whatever their destination id.
    if (packet.getCmd() == 0x1206 || packet.getDestID() == sessionUserId())
        emit readyReadBlock(packet);
}
