#include "DGroupAuthDevInfo.h"

#include "DispersalData.h"
#include "MacAddress.h"

DGroupAuthDevInfo::DGroupAuthDevInfo(QObject *parent) : QObject(parent) {}
DGroupAuthDevInfo::~DGroupAuthDevInfo() = default;

int DGroupAuthDevInfo::parse(const char *data, int available)
{
    if (!data || available < 18)
        return 0;
    QString name;
    const int s = DispersalData::readString(name, data + 9, available - 9);
    if (s == 0 || 17 + s > available)
        return 0;
    deviceId = readLE64(data);
    deviceName = name;
    macAddr = macBytesToText(reinterpret_cast<const unsigned char *>(data + 9 + s));
    deviceType = quint8(data[15 + s]);
    if (deviceType == 0)
        deviceType = 1;
    online = quint8(data[16 + s]);
    return 17 + s;
}

void DGroupAuthDevInfo::copyFrom(const DGroupAuthDevInfo *o)
{
    if (!o || o == this)
        return;
    groupId = o->groupId;
    userId = o->userId;
    deviceId = o->deviceId;
    deviceName = o->deviceName;
    macAddr = o->macAddr;
    deviceType = o->deviceType;
    online = o->online;
}
