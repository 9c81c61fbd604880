#include "BasePacket.h"

#include "PayloadCipher.h"

PayloadKeyKind payloadKeyKindForCommand(quint16 command)
{
    switch (command) {
    case 0x1200:
    case 0x1201:
    case 0x1202:
    case 0x1203:
    case 0x1206:
    case 0x1208:
    case 0x1210:
    case 0x1211:
    case 0x1212:
        return PayloadKeyKind::None;
    case 0x1204:
        return PayloadKeyKind::Login;
    default:
        return PayloadKeyKind::Session;
    }
}

const KeyObject* payloadKeyForCommand(quint16 command)
{
    switch (payloadKeyKindForCommand(command)) {
    case PayloadKeyKind::None:
        return nullptr;
    case PayloadKeyKind::Login:
        return loginKey();
    case PayloadKeyKind::Session:
        break;
    }
    return sessionKey();
}

BasePacket::BasePacket()
    : m_startByte(0), m_seq(0), m_protocolVersion(0), m_cmd(0), m_srcID(0), m_destID(0),
      m_payloadLength(0), m_result(0), m_endByte(0)
{
}

BasePacket::~BasePacket() = default;
