#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The answer to the user's own device transfer request (0x1A22).
class DeviceTransApprovNotify : public QObject
{
    Q_OBJECT
public:
    explicit DeviceTransApprovNotify(QObject* parent = nullptr);
    ~DeviceTransApprovNotify() override;

    // Reads the payload with the result byte of its frame. False when the
    // payload is missing or ends before a field it announces; title and text
    // are then empty.
    bool parse(const char* data, quint8 result, int length);

    QString notifyTitle;
    QString notifyContent;
    // 125 agreed, 126 refused.
    quint8 decision = 0;
    quint64 srcGroupId = 0;
    QString srcGroupName;
    quint64 destGroupId = 0;
    QString destGroupName;
    quint16 deviceCount = 0;
    QList<quint64> deviceIds;
    QStringList deviceNames;
};
