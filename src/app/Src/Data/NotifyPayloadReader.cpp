#include "NotifyPayloadReader.h"

#include <QtEndian>

#include <cstring>

NotifyPayloadReader::NotifyPayloadReader(const char* data, int length)
    : m_data(data), m_length(length), m_ok(data != nullptr && length >= 0)
{
}

bool NotifyPayloadReader::take(int n)
{
    if (!m_ok || n > m_length - m_pos) {
        m_ok = false;
        return false;
    }
    return true;
}

bool NotifyPayloadReader::u8(quint8& value)
{
    if (!take(1))
        return false;
    value = quint8(m_data[m_pos]);
    m_pos += 1;
    return true;
}

bool NotifyPayloadReader::u16(quint16& value)
{
    if (!take(2))
        return false;
    value = qFromLittleEndian<quint16>(m_data + m_pos);
    m_pos += 2;
    return true;
}

bool NotifyPayloadReader::u32(quint32& value)
{
    if (!take(4))
        return false;
    value = qFromLittleEndian<quint32>(m_data + m_pos);
    m_pos += 4;
    return true;
}

bool NotifyPayloadReader::u64(quint64& value)
{
    if (!take(8))
        return false;
    value = qFromLittleEndian<quint64>(m_data + m_pos);
    m_pos += 8;
    return true;
}

bool NotifyPayloadReader::text(QString& value)
{
    if (!take(1))
        return false;
    // The payload's own length bounds a text, not the reply field limit:
    // a service message can be far longer than a name.
    const char* field = m_data + m_pos;
    const void* nul = std::memchr(field, 0, std::size_t(m_length - m_pos));
    if (!nul) {
        m_ok = false;
        return false;
    }
    const int textLength = int(static_cast<const char*>(nul) - field);
    value = QString::fromUtf8(field, textLength);
    m_pos += textLength + 1;
    return true;
}
