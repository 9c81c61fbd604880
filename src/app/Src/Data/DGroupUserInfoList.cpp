#include "DGroupUserInfoList.h"

#include "DGroupProcessor.h"
#include "DGroupUserInfo.h"
#include "GroupUserInfoTable.h"
#include "LocalDBOperator.h"

#include <QSet>
#include <QPointer>

DGroupUserInfoList::DGroupUserInfoList(quint64 group, QObject *parent) : QObject(parent), groupId(group) {}

DGroupUserInfoList::~DGroupUserInfoList()
{
    qDeleteAll(userHash);
}

void DGroupUserInfoList::updateUser(const DGroupUserInfo *user)
{
    if (!user)
        return;
    DGroupUserInfo *stored = userHash.value(user->userId, nullptr);
    if (!stored)
        return;
    stored->copyFrom(user);
    saveGroupUserToDB(stored);
}

void DGroupUserInfoList::getUserList(QList<DGroupUserInfo *> &list, int count) const
{
    int appended = 0;
    for (const QList<quint64> *ids : {&onlineIds, &offlineIds}) {
        for (int i = ids->size() - 1; i >= 0; --i) {
            const DGroupUserInfo *u = userHash.value(ids->at(i), nullptr);
            if (!u)
                continue;
            auto *copy = new DGroupUserInfo;
            copy->copyFrom(u);
            list.append(copy);
            if (++appended >= count)
                return;
        }
    }
}

void DGroupUserInfoList::updateList()
{
    if (!idle)
        return;
    idle = false;
    QPointer<DGroupUserInfoList> self(this);
    quint8 result = 255;
    QHash<quint64, DGroupUserInfo *> fetched = ::getGroupUserList(groupId, &result);
    if (!self) {
        qDeleteAll(fetched);
        return;
    }
    idle = true;
    m_lastResult = result;
    if (result != 1) {
        qDeleteAll(fetched);
        emit signal_updateList_finished();
        return;
    }
    qDeleteAll(userHash);
    userHash = fetched;
    reload();
}

void DGroupUserInfoList::reload()
{
    onlineIds.clear();
    offlineIds.clear();
    allIds.clear();
    for (auto it = userHash.constBegin(); it != userHash.constEnd(); ++it) {
        allIds.append(it.key());
        (it.value()->online == 1 ? onlineIds : offlineIds).append(it.key());
    }
    cachedIds.clear();
    CppSQLite3Query q;
    queryGroupUserInfoOfGroup(q, groupId);
    while (!q.eof()) {
        GroupUserInfoRow row;
        readGroupUserInfoRow(q, row);
        cachedIds.append(quint64(row.userID));
        LocalDBOperator::nextRow(q);
    }
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    syncCache();
    emit signal_updateList_finished();
}

void DGroupUserInfoList::syncCache()
{
    if (allIds.isEmpty() && cachedIds.isEmpty())
        return;
    // A replace overwrites a cached row of the same key; only rows no longer
    // fetched are deleted.
    QSet<quint64> written;
    beginGroupUserInfoTransaction();
    for (quint64 id : qAsConst(allIds)) {
        const DGroupUserInfo *u = userHash.value(id, nullptr);
        if (!u)
            continue;
        GroupUserInfoRow row;
        row.groupID = qint64(u->groupId);
        row.userID = qint64(u->userId);
        row.userRole = quint8(u->userRole);
        row.userName = u->userName;
        row.remarks = u->remarks;
        row.signature = u->signature;
        row.headImageId = u->headImageId;
        row.online = u->online;
        saveGroupUserInfoInTransaction(row);
        written.insert(quint64(row.userID));
    }
    for (quint64 id : qAsConst(cachedIds))
        if (!written.contains(id))
            deleteGroupUserInfoInTransaction(groupId, id);
    commitGroupUserInfoTransaction();
}
