#include "AssemblyData.h"

#include <cstring>

AssemblyData::AssemblyData(QObject* parent)
    : QObject(parent), m_buffer(Capacity, Qt::Uninitialized), m_capacity(Capacity), m_length(0)
{
}

AssemblyData::~AssemblyData() = default;

void AssemblyData::appendLE(quint64 value, int n)
{
    if (!fits(n))
        return;
    char* p = m_buffer.data() + m_length;
    for (int i = 0; i < n; ++i)
        p[i] = char(quint8(value >> (8 * i)));
    m_length = quint16(m_length + n);
}

void AssemblyData::appendRaw(const char* bytes, int n)
{
    if (!fits(n) || (n > 0 && !bytes))
        return;
    if (n > 0)
        std::memcpy(m_buffer.data() + m_length, bytes, std::size_t(n));
    m_length = quint16(m_length + n);
}

void AssemblyData::appendUInt8(quint8 value) { appendLE(value, 1); }
void AssemblyData::appendUInt8(qint8 value) { appendLE(quint8(value), 1); }
void AssemblyData::appendUInt8(char value) { appendLE(quint8(value), 1); }
void AssemblyData::appendUInt16(quint16 value) { appendLE(value, 2); }
void AssemblyData::appendUInt16(qint16 value) { appendLE(quint16(value), 2); }
void AssemblyData::appendUInt32(quint32 value) { appendLE(value, 4); }
void AssemblyData::appendUInt32(qint32 value) { appendLE(quint32(value), 4); }
void AssemblyData::appendUInt64(quint64 value) { appendLE(value, 8); }
void AssemblyData::appendUInt64(qint64 value) { appendLE(quint64(value), 8); }

void AssemblyData::appendDouble(double value)
{
    quint64 bits;
    static_assert(sizeof bits == sizeof value, "IEEE 754 double expected");
    std::memcpy(&bits, &value, sizeof bits);
    appendLE(bits, 8);
}

void AssemblyData::appendBytes(const QByteArray& bytes) { appendRaw(bytes.constData(), bytes.size()); }
void AssemblyData::appendBytes(QByteArray&& bytes) { appendRaw(bytes.constData(), bytes.size()); }
void AssemblyData::appendBytes(const char* bytes, int length) { appendRaw(bytes, length); }

void AssemblyData::appendString(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    const int nul = utf8.indexOf('\0');
    if (nul >= 0)
        utf8.truncate(nul);
    // Text and its NUL go in together or not at all.
    if (!fits(utf8.size() + 1))
        return;
    appendRaw(utf8.constData(), utf8.size());
    appendLE(0, 1);
}

void AssemblyData::appendString(QString&& text) { appendString(static_cast<const QString&>(text)); }
