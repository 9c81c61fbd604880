#include "RequestOperatorBase.h"

#include "InputPacket.h"

void RequestOperatorBase::on_recvData(InputPacket& packet)
{
    // Sequence number 0 means nothing was sent; never match it.
    if (m_seq != 0 && packet.getCmd() == m_cmd && packet.getSeq() == m_seq)
        emit readyRead(packet);
}
