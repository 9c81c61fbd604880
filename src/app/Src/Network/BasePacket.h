#pragma once

#include <QByteArray>
#include <QtGlobal>

class KeyObject;

// Which process-wide key enciphers a payload of a command, in both
// directions. The one place this rule lives.
enum class PayloadKeyKind { None, Login, Session };
PayloadKeyKind payloadKeyKindForCommand(quint16 command);
// The key object the rule picks right now; nullptr (plain) when that key
// does not exist yet.
const KeyObject* payloadKeyForCommand(quint16 command);

// Header fields shared by sent and received cloud frames.
class BasePacket
{
public:
    // Where each header field starts, from the start byte; all little-endian.
    static constexpr int SeqOffset = 1;           // 16 bits
    static constexpr int CommandOffset = 3;       // 16 bits
    static constexpr int VersionOffset = 5;       // 16 bits, 0x2xx
    static constexpr int SourceIdOffset = 7;      // 64 bits
    static constexpr int DestIdOffset = 15;       // 64 bits
    static constexpr int PayloadLengthOffset = 23; // 16 bits
    static constexpr int HeaderSize = 25;
    static constexpr int FrameOverhead = 26;
    static constexpr quint8 StartByte = 0xF0;
    static constexpr quint8 EndByte = 0xF1;
    static constexpr quint8 ChannelStartByte = 0xD0;
    static constexpr quint8 ChannelEndByte = 0xD1;

    BasePacket();
    virtual ~BasePacket();

    virtual quint16 getSeq() const { return m_seq; }
    virtual quint16 getProtocolVersion() const { return m_protocolVersion; }
    virtual quint16 getCmd() const { return m_cmd; }
    virtual quint64 getSrcID() const { return m_srcID; }
    virtual quint64 getDestID() const { return m_destID; }

    virtual int getDataSize() const = 0;
    virtual quint8 getResult() const { return m_result; }
    virtual const char* getData() const = 0;

    // InputPacket parses a frame, OutputPacket builds one.
    virtual int process(const char* data, int length, const KeyObject* key) = 0;

    virtual quint16 setSeq(quint16 seq) { return m_seq = seq; }
    virtual quint16 setProtocolVersion(quint16 version) { return m_protocolVersion = version; }
    virtual quint16 setCmd(quint16 cmd) { return m_cmd = cmd; }
    virtual quint64 setSrcID(quint64 id) { return m_srcID = id; }
    virtual quint64 setDestID(quint64 id) { return m_destID = id; }
    virtual quint8 setResult(quint8 result) { return m_result = result; }

    quint8 getStartByte() const { return m_startByte; }
    quint8 getEndByte() const { return m_endByte; }
    quint16 getPayloadLength() const { return m_payloadLength; }

protected:
    quint8 m_startByte;
    quint16 m_seq;
    quint16 m_protocolVersion;
    quint16 m_cmd;
    quint64 m_srcID;
    quint64 m_destID;
    quint16 m_payloadLength;
    quint8 m_result;
    QByteArray m_payload;
    quint8 m_endByte;
};
