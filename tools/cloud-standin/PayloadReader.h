#pragma once

#include <QByteArray>
#include <QString>

// Bounds-checked little-endian reader for request payloads. Any read past
// the end marks the reader as failed and yields zero / empty values, so a
// short or hostile payload can never be read out of range.
class PayloadReader
{
public:
    explicit PayloadReader(const QByteArray &data) : m_data(data) {}

    quint8 u8();
    quint16 u16();
    quint32 u32();
    quint64 u64();
    QByteArray bytes(int n);
    // NUL-terminated UTF-8 text of at most 1024 bytes (NUL included).
    QString text();

    bool ok() const { return m_ok; }
    int remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }

private:
    bool need(int n);

    QByteArray m_data;
    int m_pos = 0;
    bool m_ok = true;
};
