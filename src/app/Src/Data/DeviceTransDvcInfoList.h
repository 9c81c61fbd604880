#pragma once

#include <QList>
#include <QObject>
#include <QString>

class DeviceTransDvcInfo;

// The devices of one device transfer request.
class DeviceTransDvcInfoList : public QObject
{
    Q_OBJECT
public:
    explicit DeviceTransDvcInfoList(QObject* parent = nullptr);
    ~DeviceTransDvcInfoList() override;

    // Reads the device part of a request payload (count, then id and name
    // per device) and stores the devices in one transaction. False when the
    // part is missing or ends early; nothing is stored then.
    bool parse(const char* data, int length);
    // Replaces the devices with the stored ones of the request.
    void loadFromDB(quint64 accountId, quint64 notifyId);

    QList<DeviceTransDvcInfo*> getDeviceList() const { return devices; }
    int getCount() const { return devices.size(); }
    // Takes ownership; memory only.
    void appendToList(DeviceTransDvcInfo* device);

    quint64 notifyId = 0;
    quint64 srcUserId = 0;
    QString srcUserName;
    quint64 srcGroupId = 0;
    QString srcGroupName;
    quint64 destGroupId = 0;
    QString destGroupName;
    QList<DeviceTransDvcInfo*> devices;

private:
    void clearDevices();
};
