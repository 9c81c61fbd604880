#pragma once

#include <QByteArray>
#include <QString>

// Little-endian field writer for reply bodies.
class PayloadWriter
{
public:
    PayloadWriter &u8(quint8 v);
    PayloadWriter &u16(quint16 v);
    PayloadWriter &u32(quint32 v);
    PayloadWriter &u64(quint64 v);
    PayloadWriter &bytes(const QByteArray &b);
    // UTF-8 text up to its first NUL, then one NUL.
    PayloadWriter &text(const QString &s);

    const QByteArray &data() const { return m_data; }

private:
    QByteArray m_data;
};
