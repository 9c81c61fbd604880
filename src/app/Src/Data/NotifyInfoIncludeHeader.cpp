#include "NotifyInfoIncludeHeader.h"

#include <QtEndian>

NotifyInfoIncludeHeader::NotifyInfoIncludeHeader() = default;

NotifyInfoIncludeHeader::NotifyInfoIncludeHeader(const char* body, quint16 bodyLength,
                                                 quint8 result)
    : m_result(result)
{
    // A body too short for id and type is treated as empty rather than
    // read past its end.
    if (!body || bodyLength < 10)
        return;
    m_notifyId = qFromLittleEndian<quint64>(body);
    m_notifyType = qFromLittleEndian<quint16>(body + 8);
    m_dataLength = static_cast<quint16>(bodyLength - 10);
    m_data = QByteArray(body + 10, m_dataLength);
}

NotifyInfoIncludeHeader::~NotifyInfoIncludeHeader() = default;
