#include "DGroupUserInfo.h"

#include "DispersalData.h"
#include "GroupUserInfoTable.h"
#include "LocalDBOperator.h"
#include "MacAddress.h"

DGroupUserInfo::DGroupUserInfo(quint64 group, QObject *parent) : QObject(parent), groupId(group) {}
DGroupUserInfo::~DGroupUserInfo() = default;

void DGroupUserInfo::copyFrom(const DGroupUserInfo *o)
{
    if (!o || o == this)
        return;
    userId = o->userId;
    groupId = o->groupId;
    userRole = o->userRole;
    userName = o->userName;
    signature = o->signature;
    headImageId = o->headImageId;
    online = o->online;
    viewMode = o->viewMode;
    checked = o->checked;
    checkable = o->checkable;
}

bool DGroupUserInfo::operator==(const DGroupUserInfo &o) const
{
    return userId == o.userId && groupId == o.groupId && userRole == o.userRole && userName == o.userName
        && signature == o.signature && headImageId == o.headImageId && online == o.online;
}

int DGroupUserInfo::parse(const char *data, int available, quint16 command)
{
    Q_UNUSED(command)
    if (!data || available < 13)
        return 0;
    int off = 0;
    const GroupRole role = groupRoleFromValue(quint8(data[off++]));
    const quint64 id = readLE64(data + off);
    off += 8;
    const quint8 on = quint8(data[off++]);
    QString name, sign;
    int n = DispersalData::readString(name, data + off, available - off);
    if (n == 0)
        return 0;
    off += n;
    n = DispersalData::readString(sign, data + off, available - off);
    if (n == 0 || off + n >= available)
        return 0;
    off += n;
    userRole = role;
    userId = id;
    online = on;
    userName = name;
    signature = sign;
    headImageId = quint8(data[off++]);
    return off;
}

static void fromRow(DGroupUserInfo *u, const GroupUserInfoRow &row)
{
    u->groupId = quint64(row.groupID);
    u->userId = quint64(row.userID);
    u->userRole = groupRoleFromValue(row.userRole);
    u->userName = row.userName;
    u->remarks = row.remarks;
    u->signature = row.signature;
    u->headImageId = row.headImageId;
    u->online = row.online;
}

void DGroupUserInfo::loadFromDB(quint64 group, quint64 user)
{
    CppSQLite3Query q;
    queryGroupUserInfo(q, group, user);
    while (!q.eof()) {
        GroupUserInfoRow row;
        readGroupUserInfoRow(q, row);
        fromRow(this, row);
        LocalDBOperator::nextRow(q);
    }
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
}

bool isGroupUserInCache(quint64 groupId, quint64 userId)
{
    CppSQLite3Query q;
    queryGroupUserInfo(q, groupId, userId);
    const bool found = !q.eof();
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    return found;
}

void saveGroupUserToDB(const DGroupUserInfo *u)
{
    if (!u)
        return;
    GroupUserInfoRow row;
    row.groupID = qint64(u->groupId);
    row.userID = qint64(u->userId);
    row.userRole = quint8(u->userRole);
    row.userName = u->userName;
    row.remarks = u->remarks;
    row.signature = u->signature;
    row.headImageId = u->headImageId;
    row.online = u->online;
    saveGroupUserInfo(row);
}

void deleteGroupUserFromCache(quint64 groupId, quint64 userId) { deleteGroupUserInfo(groupId, userId); }
void deleteGroupUsersFromCache(quint64 groupId) { deleteGroupUserInfoOfGroup(groupId); }
