#include "DGroupAuthDevInfoList.h"

#include "DGroupProcessor.h"
#include "GroupDevInfoTable.h"

namespace {
DGroupDevInfo *cachedDevice(const GroupDevInfoRow &row)
{
    auto *d = new DGroupDevInfo(row.groupID, row.deviceID);
    d->deviceName = row.deviceName;
    d->deviceType = row.deviceType;
    d->macAddr = row.macAddr;
    d->remarks = row.remarks;
    d->describe = row.describe;
    d->online = row.online;
    return d;
}
} // namespace

DGroupAuthDevInfoList::DGroupAuthDevInfoList(quint64 group, quint64 user, QObject *parent)
    : QObject(parent), groupId(group), userId(user)
{
}

void DGroupAuthDevInfoList::updateList()
{
    const quint64 group = groupId;
    const quint64 user = userId;
    devices.refresh(
        this,
        [group] {
            return decltype(devices)::readCached(group, &queryGroupDevInfoOfGroup, &readGroupDevInfoRow,
                                                 &cachedDevice, &DGroupDevInfo::deviceId);
        },
        [group, user](quint8 *result) { return ::getDeviceListOfUser(group, user, result); },
        [](DGroupAuthDevInfo *, DGroupDevInfo *) {});
}
