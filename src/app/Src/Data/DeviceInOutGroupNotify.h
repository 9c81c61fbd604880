#pragma once

#include <QList>
#include <QObject>
#include <QString>

// Devices moved between groups (0x1A0A into, 0x1A0D out of) or removed from
// a group by its owner (0x1A38).
class DeviceInOutGroupNotify : public QObject
{
    Q_OBJECT
public:
    explicit DeviceInOutGroupNotify(QObject* parent = nullptr);
    ~DeviceInOutGroupNotify() override;

    // False when the payload is missing or ends before a field its type
    // needs; title and text are then empty.
    bool parse(const char* data, quint16 type, int length);

    // Source group for 0x1A0A/0x1A0D, the group for 0x1A38.
    quint64 firstId = 0;
    QString firstName;
    // Destination group for 0x1A0A/0x1A0D, the group owner for 0x1A38.
    quint64 secondId = 0;
    QString secondName;
    quint16 deviceCount = 0;
    QList<quint64> deviceIds;
    QList<quint64> stopAlarmSceneIds;
    QString title;
    QString text;
};
