/*
 * Each call appends its field straight after the last, with no padding, tag or length, so the
 * order of the chained calls is the layout.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

// Builds push kind payloads the way the service lays them out.
class NotifyPayloadBuilder
{
public:
    NotifyPayloadBuilder& u8(quint8 v)
    {
        m_bytes.append(char(v));
        return *this;
    }
    NotifyPayloadBuilder& u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        // The explicit length keeps zero bytes: 5 goes out as 05 00 on any host.
        m_bytes.append(b, 2);
        return *this;
    }
    NotifyPayloadBuilder& u64(quint64 v)
    {
        char b[8];
        qToLittleEndian(v, b);
        m_bytes.append(b, 8);
        return *this;
    }
    NotifyPayloadBuilder& text(const QString& s)
    {
        m_bytes.append(s.toUtf8());
        // Ends the text, as no length precedes it; an empty string still adds this one byte.
        m_bytes.append('\0');
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }
    operator QByteArray() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
