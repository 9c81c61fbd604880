#include "PayloadReader.h"

namespace {
const int MaxTextField = 1024;
}

bool PayloadReader::need(int n)
{
    if (!m_ok || n < 0 || remaining() < n) {
        m_ok = false;
        return false;
    }
    return true;
}

quint8 PayloadReader::u8()
{
    if (!need(1))
        return 0;
    return quint8(m_data.at(m_pos++));
}

quint32 PayloadReader::u32()
{
    const quint32 low = u16();
    const quint32 high = u16();
    return m_ok ? (low | high << 16) : 0;
}

quint16 PayloadReader::u16()
{
    if (!need(2))
        return 0;
    const quint16 v = quint16(quint8(m_data.at(m_pos))) | quint16(quint8(m_data.at(m_pos + 1))) << 8;
    m_pos += 2;
    return v;
}

quint64 PayloadReader::u64()
{
    if (!need(8))
        return 0;
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v |= quint64(quint8(m_data.at(m_pos + i))) << (8 * i);
    m_pos += 8;
    return v;
}

QByteArray PayloadReader::bytes(int n)
{
    if (!need(n))
        return QByteArray();
    const QByteArray b = m_data.mid(m_pos, n);
    m_pos += n;
    return b;
}

QString PayloadReader::text()
{
    if (!m_ok)
        return QString();
    const int limit = qMin(remaining(), MaxTextField);
    const int nul = m_data.indexOf('\0', m_pos);
    if (nul < 0 || nul - m_pos >= limit) {
        m_ok = false;
        return QString();
    }
    const QString s = QString::fromUtf8(m_data.constData() + m_pos, nul - m_pos);
    m_pos = nul + 1;
    return s;
}
