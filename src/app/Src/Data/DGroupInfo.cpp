#include "DGroupInfo.h"

#include "DispersalData.h"
#include "GroupInfoTable.h"
#include "LocalDBOperator.h"
#include "MacAddress.h"

GroupRole groupRoleFromValue(qint64 value)
{
    return (value >= 1 && value <= 3) ? GroupRole(value) : GroupRoleNone;
}

DGroupInfo::DGroupInfo(quint64 id, QObject *parent) : QObject(parent), groupId(id) {}

DGroupInfo::DGroupInfo(const DGroupInfo &other) : QObject(nullptr)
{
    copyFrom(&other);
}

DGroupInfo::~DGroupInfo() = default;

DGroupInfo &DGroupInfo::operator=(const DGroupInfo &other)
{
    copyFrom(&other);
    return *this;
}

bool DGroupInfo::operator==(const DGroupInfo &o) const
{
    return groupId == o.groupId && groupName == o.groupName && remarks == o.remarks && describe == o.describe
        && userRole == o.userRole;
}

void DGroupInfo::copyFrom(const DGroupInfo *o)
{
    if (!o || o == this)
        return;
    userRole = o->userRole;
    groupId = o->groupId;
    groupName = o->groupName;
    remarks = o->remarks;
    describe = o->describe;
}

int DGroupInfo::parse(const char *data, int available, quint16 command)
{
    if (!data)
        return 0;
    const bool search = command == 0x1A03;
    const int fixed = search ? 8 : 9;
    if (available < fixed + 2)
        return 0;
    int off = 0;
    GroupRole role = GroupRoleNone;
    if (!search)
        role = groupRoleFromValue(quint8(data[off++]));
    const quint64 id = readLE64(data + off);
    off += 8;
    QString name, second, third;
    int n = DispersalData::readString(name, data + off, available - off);
    if (n == 0)
        return 0;
    off += n;
    n = DispersalData::readString(second, data + off, available - off);
    if (n == 0)
        return 0;
    off += n;
    if (command == 0x1A10) {
        n = DispersalData::readString(third, data + off, available - off);
        if (n == 0)
            return 0;
        off += n;
        if (off < available)
            ++off; // trailing byte the client steps over
    }
    userRole = role;
    groupId = id | kGroupTag;
    groupName = name;
    if (search) {
        describe = second;
    } else {
        remarks = second;
        if (command == 0x1A10)
            describe = third;
    }
    return off;
}

void DGroupInfo::setRemarks(const QString &text)
{
    remarks = text;
    updateGroupRemarks(text, groupId);
}

void DGroupInfo::setDescribe(const QString &text)
{
    describe = text;
    updateGroupDescribe(text, groupId);
}

void DGroupInfo::saveToDB()
{
    GroupInfoRow row;
    row.groupID = qint64(groupId);
    row.groupName = groupName;
    row.remarks = remarks;
    row.describe = describe;
    row.userRole = userRole;
    saveGroupInfo(row);
}

void DGroupInfo::loadFromDB(quint64 id)
{
    CppSQLite3Query q;
    queryGroupInfo(q, id ? id : groupId);
    while (!q.eof()) {
        GroupInfoRow row;
        readGroupInfoRow(q, row);
        groupId = quint64(row.groupID);
        groupName = row.groupName;
        remarks = row.remarks;
        describe = row.describe;
        userRole = groupRoleFromValue(row.userRole);
        LocalDBOperator::nextRow(q);
    }
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
}

bool isGroupInCache(quint64 groupId)
{
    CppSQLite3Query q;
    queryGroupInfo(q, groupId);
    const bool found = !q.eof();
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    return found;
}

bool isGroupNameInCache(const QString &name)
{
    CppSQLite3Query q;
    queryGroupInfoByName(q, name);
    const bool found = !q.eof();
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    return found;
}
