#pragma once

#include <QObject>
#include <QString>

// One cloud device as a scene's connection chooser lists it.
class RemoteDeviceInfo : public QObject
{
    Q_OBJECT
public:
    explicit RemoteDeviceInfo(QObject* parent = nullptr);
    ~RemoteDeviceInfo() override;

    quint64 deviceId = 0;
    QString macAddr;
    quint8 online = 0;
    QString deviceName;
    quint8 deviceType = 0;
    QString otherText;
    QString groupName;
    // The device chosen for the connection.
    bool selected = false;
    // Bound to some connection of the scene; drawn in bold.
    bool listed = false;
};
