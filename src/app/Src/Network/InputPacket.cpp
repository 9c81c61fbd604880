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
    if (!decipher) {
        parseFrame(frame, length);
        return;
    }
    const bool framed = readHeader(frame, length);
    m_decodeStatus = decodeWithCommandKeyFrom(framed ? frame + HeaderSize : nullptr, framed ? m_payloadLength : 0,
                                              nullptr);
}

int InputPacket::process(const char* data, int length, const KeyObject* key)
{
    return parse(data, length, key);
}

int InputPacket::parse(const char* frame, int length, const KeyObject* key)
{
    m_plain.clear();
    m_body.clear();
    m_bodyCut = true;
    m_payload.clear();
    const bool framed = readHeader(frame, length);
    return decodeWithCommandKeyFrom(framed ? frame + HeaderSize : nullptr, framed ? m_payloadLength : 0, key);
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
    m_result = 0;
    m_payload.clear();
    m_endByte = 0;
    m_frameValid = false;
}

bool InputPacket::readHeader(const char* frame, int length)
{
    if (!frame || length <= 0)
        return false;
    resetFields();
    if (length < FrameOverhead)
        return false;
    const int payloadLength = int(getLE(frame + PayloadLengthOffset, 2));
    if (payloadLength > length - FrameOverhead)
        return false;

    m_startByte = quint8(frame[0]);
    m_seq = quint16(getLE(frame + SeqOffset, 2));
    m_cmd = quint16(getLE(frame + CommandOffset, 2));
    m_protocolVersion = quint16(getLE(frame + VersionOffset, 2));
    m_srcID = getLE(frame + SourceIdOffset, 8);
    m_destID = getLE(frame + DestIdOffset, 8);
    m_payloadLength = quint16(payloadLength);
    m_endByte = quint8(frame[HeaderSize + payloadLength]);
    m_frameValid = true;
    return true;
}

bool InputPacket::parseFrame(const char* frame, int length)
{
    if (!readHeader(frame, length))
        return false;
    if (m_payloadLength > 0)
        m_payload = QByteArray(frame + HeaderSize, m_payloadLength);
    return true;
}

int InputPacket::decodeWithCommandKey(const KeyObject* key)
{
    const QByteArray payload = m_payload;
    return decodeWithCommandKeyFrom(payload.constData(), payload.size(), key);
}

int InputPacket::decodeWithCommandKeyFrom(const char* payload, int length, const KeyObject* key)
{
    m_decodeStatus = 0;
    int status;
    switch (payloadKeyKindForCommand(m_cmd)) {
    case PayloadKeyKind::None:
        status = decodeFrom(payload, length, nullptr);
        break;
    case PayloadKeyKind::Login:
        status = decodeFrom(payload, length, loginKey());
        if (status < 0)
            m_result = kLoginFailed;
        break;
    default:
        status = decodeFrom(payload, length, key ? key : sessionKey());
        break;
    }
    m_decodeStatus = status;
    return status;
}

int InputPacket::decodePayload(const KeyObject* key)
{
    const QByteArray payload = m_payload;
    return decodeFrom(payload.constData(), payload.size(), key);
}

int InputPacket::decodeFrom(const char* payload, int length, const KeyObject* key)
{
    m_plain.clear();
    m_body.clear();
    m_bodyCut = true;
    if (!payload || length <= 0) {
        m_decodeStatus = -1;
        return -1;
    }
    if (!key) {
        m_result = quint8(payload[0]);
        m_plain = QByteArray(payload, length);
        m_bodyCut = false;
        m_payload.clear();
        m_decodeStatus = length - 1;
        return m_decodeStatus;
    }

    // Deciphered in place of the buffer that keeps it.
    QByteArray plain(length, Qt::Uninitialized);
    const int d = decryptPayload(payload, length, key, plain.data());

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
        plain.resize(d);
        m_plain = plain;
        m_bodyCut = false;
        m_decodeStatus = d - 1;
    }
    m_payload.clear();
    return m_decodeStatus;
}

const QByteArray& InputPacket::body() const
{
    if (!m_bodyCut) {
        m_body = m_plain.size() > 1 ? m_plain.mid(1) : QByteArray();
        m_bodyCut = true;
    }
    return m_body;
}

QByteArray InputPacket::rawData()
{
    if (m_plain.isEmpty())
        return QByteArray(1, char(m_result));
    // The result byte may have been set since the decode.
    if (quint8(m_plain.at(0)) != m_result)
        m_plain[0] = char(m_result);
    return m_plain;
}

const char* InputPacket::getRawData()
{
    if (!m_plain.isEmpty()) {
        if (quint8(m_plain.at(0)) != m_result)
            m_plain[0] = char(m_result);
        return m_plain.constData();
    }
    m_raw = QByteArray(1, char(m_result));
    return m_raw.constData();
}
