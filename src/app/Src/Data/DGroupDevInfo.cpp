#include "DGroupDevInfo.h"

#include "DispersalData.h"
#include "GroupDevInfoTable.h"
#include "LocalDBOperator.h"
#include "MacAddress.h"

DGroupDevInfo::DGroupDevInfo(quint64 group, quint64 device, QObject *parent)
    : QObject(parent), groupId(group), deviceId(device)
{
}

DGroupDevInfo::~DGroupDevInfo() = default;

int DGroupDevInfo::parse(const char *data, int available)
{
    if (!data || available < 17)
        return 0;
    QString name;
    const int n = DispersalData::readString(name, data + 16, available - 16);
    if (n == 0)
        return 0;
    deviceId = readLE64(data);
    online = quint8(data[8]);
    macAddr = macBytesToText(reinterpret_cast<const unsigned char *>(data + 9));
    deviceType = quint8(data[15]);
    if (deviceType == 0)
        deviceType = 1;
    deviceName = name;
    return 16 + n;
}

void DGroupDevInfo::copy(const DGroupDevInfo *o)
{
    if (!o || o == this)
        return;
    groupId = o->groupId;
    deviceId = o->deviceId;
    macAddr = o->macAddr;
    deviceName = o->deviceName;
    deviceType = o->deviceType;
    describe = o->describe;
    remarks = o->remarks;
    online = o->online;
    viewMode = o->viewMode;
    checked = o->checked;
    checkable = o->checkable;
}

bool DGroupDevInfo::operator==(const DGroupDevInfo *o) const
{
    return o && groupId == o->groupId && deviceId == o->deviceId && deviceName == o->deviceName
        && deviceType == o->deviceType && macAddr == o->macAddr && remarks == o->remarks
        && describe == o->describe && online == o->online;
}

void DGroupDevInfo::setRemarks(const QString &text)
{
    remarks = text;
    updateGroupDevRemarks(groupId, deviceId, text);
}

void DGroupDevInfo::setDescribe(const QString &text)
{
    describe = text;
    updateGroupDevDescribe(groupId, deviceId, text);
}

void DGroupDevInfo::saveToDB()
{
    GroupDevInfoRow row;
    row.groupID = groupId;
    row.deviceID = deviceId;
    row.deviceName = deviceName;
    row.deviceType = deviceType;
    row.macAddr = macAddr;
    row.remarks = remarks;
    row.describe = describe;
    row.online = online;
    saveGroupDevInfo(row);
}

void DGroupDevInfo::loadFromDB(quint64 group, quint64 device)
{
    CppSQLite3Query q;
    queryGroupDevInfo(q, group, device);
    while (!q.eof()) {
        GroupDevInfoRow row;
        readGroupDevInfoRow(q, row);
        groupId = row.groupID;
        deviceId = row.deviceID;
        deviceName = row.deviceName;
        deviceType = row.deviceType;
        macAddr = row.macAddr;
        remarks = row.remarks;
        describe = row.describe;
        online = row.online;
        LocalDBOperator::nextRow(q);
    }
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
}
