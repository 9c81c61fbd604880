#include "DGroupAuthUserInfo.h"

#include "DispersalData.h"
#include "MacAddress.h"

DGroupAuthUserInfo::DGroupAuthUserInfo(QObject *parent) : QObject(parent) {}
DGroupAuthUserInfo::~DGroupAuthUserInfo() = default;

int DGroupAuthUserInfo::parse(const char *data, int available)
{
    if (!data || available < 13)
        return 0;
    QString name, second;
    const int s1 = DispersalData::readString(name, data + 8, available - 8);
    if (s1 == 0)
        return 0;
    const int s2 = DispersalData::readString(second, data + 8 + s1, available - 8 - s1);
    if (s2 == 0 || 11 + s1 + s2 > available)
        return 0;
    userId = readLE64(data);
    userName = name;
    headImageId = quint8(data[8 + s1 + s2]);
    online = quint8(data[9 + s1 + s2]);
    return 11 + s1 + s2;
}

void DGroupAuthUserInfo::copyFrom(const DGroupAuthUserInfo *o)
{
    if (!o || o == this)
        return;
    deviceId = o->deviceId;
    groupId = o->groupId;
    userId = o->userId;
    userName = o->userName;
    online = o->online;
    headImageId = o->headImageId;
    userRole = o->userRole;
    viewMode = o->viewMode;
    checked = o->checked;
    checkable = o->checkable;
}
