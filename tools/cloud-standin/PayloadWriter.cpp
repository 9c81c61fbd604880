#include "PayloadWriter.h"

PayloadWriter &PayloadWriter::u8(quint8 v)
{
    m_data.append(char(v));
    return *this;
}

PayloadWriter &PayloadWriter::u32(quint32 v)
{
    return u16(quint16(v & 0xFFFF)).u16(quint16(v >> 16));
}

PayloadWriter &PayloadWriter::u16(quint16 v)
{
    m_data.append(char(v & 0xFF));
    m_data.append(char(v >> 8));
    return *this;
}

PayloadWriter &PayloadWriter::u64(quint64 v)
{
    for (int i = 0; i < 8; ++i)
        m_data.append(char((v >> (8 * i)) & 0xFF));
    return *this;
}

PayloadWriter &PayloadWriter::bytes(const QByteArray &b)
{
    m_data.append(b);
    return *this;
}

PayloadWriter &PayloadWriter::text(const QString &s)
{
    QByteArray utf8 = s.toUtf8();
    const int nul = utf8.indexOf('\0');
    if (nul >= 0)
        utf8.truncate(nul);
    m_data.append(utf8);
    m_data.append('\0');
    return *this;
}
