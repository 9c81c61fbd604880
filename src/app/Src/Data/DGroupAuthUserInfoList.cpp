#include "DGroupAuthUserInfoList.h"

#include "DGroupProcessor.h"
#include "GroupUserInfoTable.h"

namespace {
DGroupUserInfo *cachedMember(const GroupUserInfoRow &row)
{
    auto *u = new DGroupUserInfo(quint64(row.groupID));
    u->userId = quint64(row.userID);
    u->userRole = groupRoleFromValue(row.userRole);
    u->userName = row.userName;
    u->signature = row.signature;
    u->headImageId = row.headImageId;
    u->online = row.online;
    return u;
}
} // namespace

DGroupAuthUserInfoList::DGroupAuthUserInfoList(quint64 group, quint64 device, QObject *parent)
    : QObject(parent), groupId(group), deviceId(device)
{
}

void DGroupAuthUserInfoList::updateList()
{
    const quint64 group = groupId;
    const quint64 device = deviceId;
    // An authorised member takes the role the group's cache gives it.
    members.refresh(
        this,
        [group] {
            return decltype(members)::readCached(group, &queryGroupUserInfoOfGroup, &readGroupUserInfoRow,
                                                 &cachedMember, &DGroupUserInfo::userId);
        },
        [group, device](quint8 *result) { return ::getUserListOfDevice(group, device, result); },
        [](DGroupAuthUserInfo *auth, DGroupUserInfo *member) { auth->userRole = member->userRole; });
}
