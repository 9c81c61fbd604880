#include "OutputPacket.h"

#include "ClientVersion.h"
#include "InputPacket.h"
#include "PayloadCipher.h"

#include <cstring>

namespace {

inline void putLE(char* p, quint64 value, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = char(quint8(value >> (8 * i)));
}

} // namespace

OutputPacket::OutputPacket() : m_retryCount(0), m_borrowed(nullptr), m_borrowedLength(0)
{
    m_seq = nextSequenceNumber();
    m_protocolVersion = quint16(getBaseProtocolVersion());
}

OutputPacket::OutputPacket(quint64 srcId, quint16 cmd, quint64 destId)
    : m_retryCount(0), m_borrowed(nullptr), m_borrowedLength(0)
{
    m_srcID = srcId;
    m_cmd = cmd;
    m_destID = destId;
    m_protocolVersion = protocolVersionForCommand(cmd);
    m_seq = nextSequenceNumber();
}

void OutputPacket::renumber(quint16 seq)
{
    m_seq = seq;
    if (m_frame.size() >= 3) {
        m_frame[1] = char(seq & 0xFF);
        m_frame[2] = char(seq >> 8);
    }
}

int OutputPacket::process(const char* data, int length, const KeyObject* key)
{
    return pack(data, length, key);
}

bool OutputPacket::takePayload(const char* payload, int length)
{
    if (!payload)
        return true;
    if (length < 0 || length > 0xFFFF)
        return false;
    // Borrowed, not copied: the frame is built before pack returns and the
    // borrow ends right after.
    m_payload.clear();
    m_borrowed = payload;
    m_borrowedLength = length;
    m_payloadLength = quint16(length);
    return true;
}

int OutputPacket::finish(bool ok, quint8 endByte)
{
    if (!ok) {
        m_frame.clear();
        m_payload.clear();
        m_borrowed = nullptr;
        m_borrowedLength = 0;
        return -1;
    }
    m_endByte = endByte;
    m_frame.append(char(endByte));
    return m_frame.size();
}

int OutputPacket::pack(const char* payload, int length, const KeyObject* key)
{
    m_frame.clear();
    if (!takePayload(payload, length))
        return finish(false, 0);
    m_startByte = key ? ChannelStartByte : StartByte;
    writeHeader();
    const bool ok = key ? writePayload(key) : writePayloadWithCommandKey();
    return finish(ok, key ? ChannelEndByte : EndByte);
}

int OutputPacket::packWithKey(const char* payload, int length, const KeyObject* key)
{
    m_frame.clear();
    if (!takePayload(payload, length))
        return finish(false, 0);
    m_startByte = StartByte;
    writeHeader();
    return finish(writePayload(key), EndByte);
}

void OutputPacket::writeHeader()
{
    // Written in place: this runs per frame and a 64 KiB writer would dominate.
    // One allocation for the whole frame, cipher growth included.
    m_frame.reserve(FrameOverhead + (m_borrowed ? m_borrowedLength : m_payload.size()) + 17);
    m_frame.resize(HeaderSize - 2);
    char* p = m_frame.data();
    p[0] = char(m_startByte);
    putLE(p + SeqOffset, m_seq, 2);
    putLE(p + CommandOffset, m_cmd, 2);
    putLE(p + VersionOffset, m_protocolVersion, 2);
    putLE(p + SourceIdOffset, m_srcID, 8);
    putLE(p + DestIdOffset, m_destID, 8);
}

bool OutputPacket::writePayload(const KeyObject* key)
{
    const int at = m_frame.size();
    const char* src = m_borrowed ? m_borrowed : m_payload.constData();
    const int n = m_borrowed ? m_borrowedLength : m_payload.size();
    bool ok = true;
    if (n == 0) {
        m_frame.resize(at + 2);
        putLE(m_frame.data() + at, 0, 2);
        m_payloadLength = 0;
    } else if (!key) {
        m_frame.resize(at + 2 + n);
        putLE(m_frame.data() + at, quint16(n), 2);
        std::memcpy(m_frame.data() + at + 2, src, std::size_t(n));
        m_payloadLength = quint16(n);
    } else {
        m_frame.resize(at + 2 + n + 17);
        const int c = encryptPayload(src, n, key, m_frame.data() + at + 2);
        if (c < 0) {
            m_frame.resize(at);
            ok = false;
        } else {
            m_frame.resize(at + 2 + c);
            putLE(m_frame.data() + at, quint16(c), 2);
            m_payloadLength = quint16(c);
        }
    }
    m_payload.clear();
    m_borrowed = nullptr;
    m_borrowedLength = 0;
    return ok;
}

bool OutputPacket::writePayloadWithCommandKey()
{
    return writePayload(payloadKeyForCommand(m_cmd));
}
