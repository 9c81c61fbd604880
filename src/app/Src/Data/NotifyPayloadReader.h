#pragma once

#include <QString>
#include <QtGlobal>

// Bounded reader for push kind payloads: little-endian integers and
// NUL-terminated texts lying back to back. A read that does not fit in the
// bytes left fails, and every later read fails too, so a record can parse
// field by field and check once at the end.
class NotifyPayloadReader
{
public:
    NotifyPayloadReader(const char* data, int length);

    bool u8(quint8& value);
    bool u16(quint16& value);
    bool u32(quint32& value);
    bool u64(quint64& value);
    // A text must end with its NUL inside the payload, however long it is;
    // an unterminated text is a malformed payload.
    bool text(QString& value);

    bool ok() const { return m_ok; }
    int remaining() const { return m_ok ? m_length - m_pos : 0; }

private:
    bool take(int n);

    const char* m_data;
    int m_length;
    int m_pos = 0;
    bool m_ok;
};
