#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Devices authorised to the user or withdrawn (0x1A33 to 0x1A36).
class DeviceAuthorizeNotify : public QObject
{
    Q_OBJECT
public:
    explicit DeviceAuthorizeNotify(QObject* parent = nullptr);
    ~DeviceAuthorizeNotify() override;

    // False when the payload is missing or ends before a field its type
    // needs; title and text are then empty.
    bool parse(const char* data, quint16 type, int length);

    quint64 userId = 0;
    QString userName;
    quint64 groupId = 0;
    QString groupName;
    quint16 deviceCount = 0;
    QList<quint64> deviceIds;
    QStringList deviceNames;
    QList<quint64> stopAlarmIds;
    QString title;
    QString text;
};
