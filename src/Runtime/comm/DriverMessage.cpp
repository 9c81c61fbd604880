#include "DriverMessage.h"

#include <cstring>

DriverMessage::DriverMessage() : m_bytes(Size, '\0') {}

DriverMessage::DriverMessage(const QByteArray &record) : DriverMessage(record.constData(), record.size()) {}

DriverMessage::DriverMessage(const char *record, int size) : m_bytes(Size, '\0')
{
    if (record && size > 0)
        std::memcpy(m_bytes.data(), record, size_t(qMin(size, Size)));
}

int DriverMessage::setData(const char *src, int n, int at)
{
    if (!src || at < 0 || at >= DataSize || n <= 0)
        return 0;
    const int k = qMin(n, DataSize - at);
    std::memcpy(m_bytes.data() + DataAt + at, src, size_t(k));
    return k;
}
