#include "DGroupAuthUserInfoList.h"

#include "DGroupAuthUserInfo.h"
#include "DGroupProcessor.h"
#include "DGroupUserInfo.h"
#include "GroupUserInfoTable.h"
#include "LocalDBOperator.h"
#include "RecordSearch.h"

#include <QPointer>

DGroupAuthUserInfoList::DGroupAuthUserInfoList(quint64 group, quint64 device, QObject *parent)
    : QObject(parent), groupId(group), deviceId(device)
{
}

DGroupAuthUserInfoList::~DGroupAuthUserInfoList()
{
    qDeleteAll(authUserHash);
    qDeleteAll(unAuthUserHash);
}

void DGroupAuthUserInfoList::getAuthUserList(QList<DGroupAuthUserInfo *> &list, int count) const
{
    searchAuthUserList(list, QString(), count);
}

void DGroupAuthUserInfoList::getUnAuthUserList(QList<DGroupUserInfo *> &list, int count) const
{
    searchUnAuthUserList(list, QString(), count);
}

void DGroupAuthUserInfoList::searchAuthUserList(QList<DGroupAuthUserInfo *> &list, const QString &text, int count) const
{
    for (auto &copy : matchingCopies(authUserHash, text, count, &DGroupAuthUserInfo::userName,
                                     &DGroupAuthUserInfo::copyFrom))
        list.append(copy.release());
}

void DGroupAuthUserInfoList::searchUnAuthUserList(QList<DGroupUserInfo *> &list, const QString &text, int count) const
{
    for (auto &copy : matchingCopies(unAuthUserHash, text, count, &DGroupUserInfo::userName,
                                     &DGroupUserInfo::copyFrom))
        list.append(copy.release());
}

void DGroupAuthUserInfoList::removeAuthUser(quint64 userId)
{
    delete authUserHash.take(userId);
}

void DGroupAuthUserInfoList::removeAuthUser(const DGroupAuthUserInfo *user)
{
    if (user)
        removeAuthUser(user->userId);
}

void DGroupAuthUserInfoList::updateList()
{
    if (!idle)
        return;
    QHash<quint64, DGroupUserInfo *> cached;
    CppSQLite3Query q;
    queryGroupUserInfoOfGroup(q, groupId);
    while (!q.eof()) {
        GroupUserInfoRow row;
        readGroupUserInfoRow(q, row);
        auto *u = new DGroupUserInfo(quint64(row.groupID));
        u->userId = quint64(row.userID);
        u->userRole = groupRoleFromValue(row.userRole);
        u->userName = row.userName;
        u->signature = row.signature;
        u->headImageId = row.headImageId;
        u->online = row.online;
        delete cached.value(u->userId, nullptr);
        cached.insert(u->userId, u);
        LocalDBOperator::nextRow(q);
    }
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();

    idle = false;
    QPointer<DGroupAuthUserInfoList> self(this);
    quint8 result = 255;
    QHash<quint64, DGroupAuthUserInfo *> fetched = ::getUserListOfDevice(groupId, deviceId, &result);
    if (!self) {
        qDeleteAll(fetched);
        qDeleteAll(cached);
        return;
    }
    m_lastResult = result;
    if (result != 1) {
        qDeleteAll(fetched);
        qDeleteAll(cached);
    } else {
        qDeleteAll(authUserHash);
        authUserHash = fetched;
        qDeleteAll(unAuthUserHash);
        unAuthUserHash = cached;
        for (auto it = authUserHash.begin(); it != authUserHash.end(); ++it) {
            if (DGroupUserInfo *member = unAuthUserHash.take(it.key())) {
                it.value()->userRole = member->userRole;
                delete member;
            }
        }
    }
    emit signal_updateList_finished();
    idle = true;
}
