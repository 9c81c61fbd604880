#pragma once

#include "BasePacket.h"

// A frame to send: header, payload (enciphered when a key applies), end byte.
class OutputPacket : public BasePacket
{
public:
    OutputPacket();
    OutputPacket(quint64 srcId, quint16 cmd, quint64 destId);

    // The built frame.
    int getDataSize() const override { return m_frame.size(); }
    const char* getData() const override { return m_frame.isEmpty() ? nullptr : m_frame.constData(); }
    const QByteArray& frame() const { return m_frame; }

    int process(const char* data, int length, const KeyObject* key) override;

    // With a key: a D0..D1 channel frame enciphered with it. Without: an
    // F0..F1 frame keyed by command. Returns the frame length, or -1 (and no
    // frame) for a payload that cannot be framed: negative length, over
    // 0xFFFF bytes, or over 65518 bytes to encipher.
    int pack(const char* payload, int length, const KeyObject* key);
    // An F0..F1 frame enciphered with exactly this key (plain when absent).
    int packWithKey(const char* payload, int length, const KeyObject* key);

    void writeHeader();
    bool writePayload(const KeyObject* key);
    bool writePayloadWithCommandKey();

    // Gives a built frame another sequence number (the link uses it so a
    // number still pending is never sent twice).
    void renumber(quint16 seq);

    int retryCount() const { return m_retryCount; }
    void setRetryCount(int count) { m_retryCount = count; }

private:
    bool takePayload(const char* payload, int length);
    int finish(bool ok, quint8 endByte);

    int m_retryCount;
    QByteArray m_frame;
    // The caller's payload while pack builds the frame.
    const char* m_borrowed;
    int m_borrowedLength;
};
