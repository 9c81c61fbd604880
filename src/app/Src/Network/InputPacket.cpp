#include "InputPacket.h"

#include "ClientVersion.h"
#include "PayloadCipher.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<quint16> g_sequence{1};

inline quint64 getLE(const char* p, int n)
{
    quint64 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

constexpr quint16 kLoginCommand = 0x1204;
constexpr quint8 kLoginFailed = 5;
constexpr quint8 kFormatError = 127;

} // namespace

quint16 protocolVersionForCommand(quint16 command)
{
    const quint16 base = quint16(getBaseProtocolVersion());
    switch (command) {
    case 0x1810:
    case 0x1A11:
    case 0x1A12:
    case 0x1A14:
    case 0x1A15:
    case 0x1A16:
    case 0x1C20:
    case 0x1C21:
        return base + 2;
    case 0x1C10:
    case 0x1C27:
    case 0x1C28:
        return base + 1;
    default:
        return base;
    }
}

quint16 nextSequenceNumber()
{
    const quint16 v = g_sequence.fetch_add(1);
    return v == 0xFFFF ? 0 : v;
}

InputPacket::InputPacket() : m_decodeStatus(0), m_frameValid(false) {}

InputPacket::InputPacket(const char* frame, int length, bool decipher)
    : m_decodeStatus(0), m_frameValid(false)
{
    parseFrame(frame, length);
    if (decipher)
        m_decodeStatus = decodeWithCommandKey(nullptr);
}

int InputPacket::process(const char* data, int length, const KeyObject* key)
{
    return parse(data, length, key);
}

int InputPacket::parse(const char* frame, int length, const KeyObject* key)
{
    m_body.clear();
    parseFrame(frame, length);
    return decodeWithCommandKey(key);
}

void InputPacket::resetFields()
{
    m_startByte = 0;
    m_seq = 0;
    m_cmd = 0;
    m_protocolVersion = 0;
    m_srcID = 0;
    m_destID = 0;
    m_payloadLength = 0;
    m_payload.clear();
    m_endByte = 0;
    m_frameValid = false;
}

bool InputPacket::parseFrame(const char* frame, int length)
{
    if (!frame || length <= 0)
        return false;
    resetFields();
    if (length < FrameOverhead)
        return false;
    const int payloadLength = int(getLE(frame + 23, 2));
    if (payloadLength > length - FrameOverhead)
        return false;

    m_startByte = quint8(frame[0]);
    m_seq = quint16(getLE(frame + 1, 2));
    m_cmd = quint16(getLE(frame + 3, 2));
    m_protocolVersion = quint16(getLE(frame + 5, 2));
    m_srcID = getLE(frame + 7, 8);
    m_destID = getLE(frame + 15, 8);
    m_payloadLength = quint16(payloadLength);
    if (payloadLength > 0)
        m_payload = QByteArray(frame + HeaderSize, payloadLength);
    m_endByte = quint8(frame[HeaderSize + payloadLength]);
    m_frameValid = true;
    return true;
}

int InputPacket::decodeWithCommandKey(const KeyObject* key)
{
    m_decodeStatus = 0;
    int status;
    switch (payloadKeyKindForCommand(m_cmd)) {
    case PayloadKeyKind::None:
        status = decodePayload(nullptr);
        break;
    case PayloadKeyKind::Login:
        status = decodePayload(loginKey());
        if (status < 0)
            m_result = kLoginFailed;
        break;
    default:
        status = decodePayload(key ? key : sessionKey());
        break;
    }
    m_decodeStatus = status;
    return status;
}

int InputPacket::decodePayload(const KeyObject* key)
{
    m_body.clear();
    if (!key) {
        if (m_payload.isEmpty()) {
            m_decodeStatus = -1;
            return -1;
        }
        m_result = quint8(m_payload.at(0));
        m_body = m_payload.mid(1);
        m_payload.clear();
        m_decodeStatus = m_body.size();
        return m_decodeStatus;
    }
    if (m_payload.isEmpty()) {
        m_decodeStatus = -1;
        return -1;
    }

    QByteArray plain(m_payload.size(), Qt::Uninitialized);
    const int d = decryptPayload(m_payload.constData(), m_payload.size(), key, plain.data());

    if (m_cmd == kLoginCommand) {
        idList.clear();
        if (d >= 19) {
            const int count = qint16(getLE(plain.constData() + 17, 2));
            for (int i = 0; i < count; ++i) {
                const int at = 19 + 8 * i;
                if (at + 8 > d)
                    break;
                const quint64 id = getLE(plain.constData() + at, 8);
                if (!idList.contains(id))
                    idList.append(id);
            }
        }
    }

    if (d < 0) {
        m_decodeStatus = -1;
        return -1;
    }
    if (d == 0) {
        m_result = kFormatError;
        m_decodeStatus = 0;
    } else {
        m_result = quint8(plain.at(0));
        m_body = QByteArray(plain.constData() + 1, d - 1);
        m_decodeStatus = d - 1;
    }
    m_payload.clear();
    return m_decodeStatus;
}

const char* InputPacket::getRawData()
{
    m_raw.clear();
    m_raw.reserve(m_body.size() + 1);
    m_raw.append(char(m_result));
    m_raw.append(m_body);
    return m_raw.constData();
}
