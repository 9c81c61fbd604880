#ifndef DGROUPAUTHDEVINFOLIST_H
#define DGROUPAUTHDEVINFOLIST_H

#include "AuthorisationSplit.h"
#include "DGroupAuthDevInfo.h"
#include "DGroupDevInfo.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// For one member of a group: the devices the member is authorised for
// (from the service) and the group's other cached devices.
class DGroupAuthDevInfoList : public QObject
{
    Q_OBJECT
public:
    DGroupAuthDevInfoList(quint64 groupId, quint64 userId, QObject *parent = nullptr);

    int getAuthDeviceCount() const { return devices.authCount(); }
    int getUnAuthDeviceCount() const { return devices.otherCount(); }
    // The authorised records by id; the list keeps them, pages look them up
    // by id (`value` gives null for an id that is not authorised).
    const OwnedRecords<DGroupAuthDevInfo> &getAuthDeviceHash() const { return authDeviceHash; }
    void getAuthDeviceList(QList<DGroupAuthDevInfo *> &list, int count) const
    {
        searchAuthDeviceList(list, QString(), count);
    }
    void getUnAuthDeviceList(QList<DGroupDevInfo *> &list, int count) const
    {
        searchUnAuthDeviceList(list, QString(), count);
    }
    void searchAuthDeviceList(QList<DGroupAuthDevInfo *> &list, const QString &text, int count) const
    {
        devices.copyAuth(list, text, count, &DGroupAuthDevInfo::deviceName, &DGroupAuthDevInfo::copyFrom);
    }
    void searchUnAuthDeviceList(QList<DGroupDevInfo *> &list, const QString &text, int count) const
    {
        devices.copyOther(list, text, count, &DGroupDevInfo::deviceName, &DGroupDevInfo::copy);
    }
    void removeAuthDevice(quint64 deviceId) { devices.removeAuth(deviceId); }
    void removeAuthDevice(const DGroupAuthDevInfo *device)
    {
        if (device)
            removeAuthDevice(device->deviceId);
    }
    void updateList();

    quint8 lastResult() const { return devices.lastResult(); }
    bool isIdle() const { return devices.isIdle(); }

signals:
    void signal_updateList_finished();

private:
    OwnedRecords<DGroupAuthDevInfo> authDeviceHash;
    OwnedRecords<DGroupDevInfo> unAuthDeviceHash;
    AuthorisationSplit<DGroupAuthDevInfo, DGroupDevInfo> devices{authDeviceHash, unAuthDeviceHash};
    quint64 groupId;
    quint64 userId;
};

#endif
