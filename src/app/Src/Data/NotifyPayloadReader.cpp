#include "NotifyPayloadReader.h"

#include "DispersalData.h"

#include <QtEndian>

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
    QString read;
    const int used = DispersalData::readString(read, m_data + m_pos, m_length - m_pos);
    if (used <= 0 || m_data[m_pos + used - 1] != '\0') {
        m_ok = false;
        return false;
    }
    value = read;
    m_pos += used;
    return true;
}
