#pragma once

#include <QObject>
#include <QString>

// One device named by a device transfer request.
class DeviceTransDvcInfo : public QObject
{
    Q_OBJECT
public:
    DeviceTransDvcInfo();
    ~DeviceTransDvcInfo() override;

    // Writes the device's row of "DT_TransferDevInfo".
    void saveToDB() const;

    quint64 notifyId = 0;
    quint64 srcGroupId = 0;
    QString srcGroupName;
    quint64 destGroupId = 0;
    QString destGroupName;
    quint64 deviceId = 0;
    QString deviceName;
};
