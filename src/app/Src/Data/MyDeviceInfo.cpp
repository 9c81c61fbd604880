#include "MyDeviceInfo.h"

#include "DGroupInfo.h"
#include "DGroupInfoList.h"
#include "DispersalData.h"
#include "LocalDBOperator.h"
#include "MacAddress.h"
#include "MyDeviceInfoTable.h"

MyDeviceInfo::MyDeviceInfo(quint64 device, QObject *parent) : QObject(parent), deviceId(device) {}
MyDeviceInfo::~MyDeviceInfo() = default;

int MyDeviceInfo::parse(const char *data, int available)
{
    if (!data || available < 25)
        return 0;
    QString name;
    const int n = DispersalData::readString(name, data + 24, available - 24);
    if (n == 0)
        return 0;
    deviceId = readLE64(data);
    groupId = readLE64(data + 8);
    macAddr = macBytesToText(reinterpret_cast<const unsigned char *>(data + 16));
    deviceType = quint8(data[22]);
    if (deviceType == 0)
        deviceType = 1;
    online = quint8(data[23]);
    deviceName = name;
    return 24 + n;
}

void MyDeviceInfo::copy(const MyDeviceInfo *o)
{
    if (!o || o == this)
        return;
    deviceId = o->deviceId;
    groupId = o->groupId;
    deviceName = o->deviceName;
    deviceType = o->deviceType;
    macAddr = o->macAddr;
    online = o->online;
    viewMode = o->viewMode;
    checked = o->checked;
    checkable = o->checkable;
    relayPort = o->relayPort;
    rpPort = o->rpPort;
    updateGroupName(groupId);
}

void MyDeviceInfo::updateGroupName(quint64 id)
{
    DGroupInfoList *groups = DGroupInfoList::shared();
    if (!groups)
        return;
    if (const DGroupInfo *g = groups->findGroup(id))
        groupName = g->groupName;
}

bool MyDeviceInfo::operator==(const MyDeviceInfo *o) const
{
    return o && deviceId == o->deviceId && groupId == o->groupId && deviceName == o->deviceName
        && deviceType == o->deviceType && macAddr == o->macAddr && online == o->online;
}

void MyDeviceInfo::loadFromDB(quint64 id)
{
    CppSQLite3Query q;
    queryMyDeviceInfo(q, id);
    while (!q.eof()) {
        MyDeviceInfoRow row;
        readMyDeviceInfoRow(q, row);
        deviceId = row.deviceID;
        groupId = row.groupID;
        deviceName = row.deviceName;
        deviceType = row.deviceType;
        macAddr = row.macAddr;
        online = row.online;
        LocalDBOperator::nextRow(q);
    }
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
}
