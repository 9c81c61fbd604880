#pragma once

#include "BasePacket.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>

// Protocol version field for a command: 0x200 plus its increment.
quint16 protocolVersionForCommand(quint16 command);
// Next number of the process-wide frame counter: 1, 2, ..., 0xFFFE, 0, 0, 1...
quint16 nextSequenceNumber();

// A received frame: header, deciphered payload split into result and body.
class InputPacket : public BasePacket
{
public:
    InputPacket();
    // Parses the frame; with decipher set, decodes with the key the command
    // picks.
    InputPacket(const char* frame, int length, bool decipher);

    // The body (deciphered payload without the result byte).
    int getDataSize() const override { return m_plain.size() > 1 ? m_plain.size() - 1 : 0; }
    const char* getData() const override { return m_plain.size() > 1 ? m_plain.constData() + 1 : nullptr; }
    const QByteArray& body() const;

    int process(const char* data, int length, const KeyObject* key) override;

    // Parses again and decodes; key is used where the command's rule does
    // not decide (channel frames). Returns the decode status. The payload
    // is deciphered straight from the frame, without a copy of its own.
    int parse(const char* frame, int length, const KeyObject* key);

    // Reads the header and payload. A frame shorter than its header, or
    // whose length field claims more bytes than it holds, is rejected: false,
    // every field 0 and no payload, so the links' start-byte check drops it.
    bool parseFrame(const char* frame, int length);
    // The header fields alone, as parseFrame judges them; the payload is
    // neither copied nor decoded.
    bool readHeader(const char* frame, int length);
    int decodePayload(const KeyObject* key);
    int decodeWithCommandKey(const KeyObject* key);

    // Result byte followed by the body.
    const char* getRawData();
    int getRawDataSize() const { return m_plain.isEmpty() ? 1 : m_plain.size(); }
    // The same bytes, sharing the decoded buffer rather than copying it.
    QByteArray rawData();

    // Body length after a successful decode, -1 after a failed one.
    int decodeStatus() const { return m_decodeStatus; }
    bool isFrameValid() const { return m_frameValid; }

    // Account ids listed in a 0x1204 reply.
    QList<quint64> idList;

private:
    void resetFields();
    int decodeFrom(const char* payload, int length, const KeyObject* key);
    int decodeWithCommandKeyFrom(const char* payload, int length, const KeyObject* key);

    // The decoded payload: result byte, then the body; empty when there is
    // none. The body alone is cut from it only when asked for.
    QByteArray m_plain;
    mutable QByteArray m_body;
    mutable bool m_bodyCut = true;
    QByteArray m_raw;
    int m_decodeStatus;
    bool m_frameValid;
};

Q_DECLARE_METATYPE(InputPacket)
