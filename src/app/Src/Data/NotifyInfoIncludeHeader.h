#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QtGlobal>

// One server push as the cloud link hands it on: notify id and type, the
// kind payload and the ids of the frame that carried it.
class NotifyInfoIncludeHeader
{
public:
    NotifyInfoIncludeHeader();
    NotifyInfoIncludeHeader(const char* body, quint16 bodyLength, quint8 result);
    virtual ~NotifyInfoIncludeHeader();

    quint16 getNotifyType() const { return m_notifyType; }
    quint64 getNotifyID() const { return m_notifyId; }
    quint16 getDataLength() const { return m_dataLength; }
    // Never null, also for an empty payload.
    const char* getData() const { return m_data.constData(); }
    quint8 getResult() const { return m_result; }

    quint64 srcId = 0;
    quint64 destId = 0;

private:
    quint16 m_notifyType = 0;
    quint64 m_notifyId = 0;
    quint16 m_dataLength = 0;
    QByteArray m_data;
    quint8 m_result = 0;
};

Q_DECLARE_METATYPE(NotifyInfoIncludeHeader)
