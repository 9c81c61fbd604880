#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Fixed-capacity little-endian field writer for request payloads. A field
// that does not fit is dropped silently; a later, shorter one may still fit.
class AssemblyData : public QObject
{
public:
    static constexpr quint16 Capacity = 0xFFFF;

    explicit AssemblyData(QObject* parent = nullptr);
    ~AssemblyData() override;

    void appendUInt8(quint8 value);
    void appendUInt8(qint8 value);
    void appendUInt8(char value);
    void appendUInt16(quint16 value);
    void appendUInt16(qint16 value);
    void appendUInt32(quint32 value);
    void appendUInt32(qint32 value);
    void appendUInt64(quint64 value);
    void appendUInt64(qint64 value);
    void appendDouble(double value);

    void appendBytes(const QByteArray& bytes);
    void appendBytes(QByteArray&& bytes);
    void appendBytes(const char* bytes, int length);

    // UTF-8 up to the first NUL, then one 0x00.
    void appendString(const QString& text);
    void appendString(QString&& text);

    const char* data() const { return m_buffer.constData(); }
    quint16 length() const { return m_length; }

private:
    bool fits(int n) const { return n >= 0 && int(m_length) + n < int(Capacity); }
    void appendLE(quint64 value, int n);
    void appendRaw(const char* bytes, int n);

    QByteArray m_buffer;
    quint16 m_capacity;
    quint16 m_length;
};
