#include "DGroupInfoList.h"

#include "DGroupInfo.h"
#include "DGroupProcessor.h"
#include "GroupInfoTable.h"
#include "LocalDBOperator.h"

#include <QSet>
#include <QPointer>

static QPointer<DGroupInfoList> s_shared;

DGroupInfoList::DGroupInfoList(QObject *parent) : QObject(parent) {}

DGroupInfoList::~DGroupInfoList()
{
    qDeleteAll(groupHash);
}

DGroupInfoList *DGroupInfoList::shared() { return s_shared.data(); }
void DGroupInfoList::setShared(DGroupInfoList *list) { s_shared = list; }

void DGroupInfoList::getGroupList(QList<DGroupInfo *> &list, int count) const
{
    int appended = 0;
    for (int i = displayIds.size() - 1; i >= 0; --i) {
        const DGroupInfo *g = groupHash.value(displayIds.at(i), nullptr);
        if (!g)
            continue;
        list.append(new DGroupInfo(*g));
        if (++appended >= count)
            break;
    }
}

void DGroupInfoList::updateGroup(const DGroupInfo *group)
{
    if (!group)
        return;
    DGroupInfo *stored = groupHash.value(group->groupId, nullptr);
    if (!stored) {
        stored = new DGroupInfo;
        stored->copyFrom(group);
        groupHash.insert(stored->groupId, stored);
        displayIds.append(stored->groupId);
    } else {
        stored->copyFrom(group);
    }
    stored->saveToDB();
}

void DGroupInfoList::removeGroups(const QList<quint64> &ids)
{
    if (ids.isEmpty())
        return;
    beginGroupInfoTransaction();
    for (quint64 id : ids) {
        deleteGroupInfoInTransaction(id);
        delete groupHash.take(id);
        displayIds.removeAll(id);
    }
    commitGroupInfoTransaction();
}

void DGroupInfoList::clear()
{
    qDeleteAll(groupHash);
    groupHash.clear();
    displayIds.clear();
    cachedIds.clear();
}

void DGroupInfoList::updateList()
{
    if (!m_idle)
        return; // a refresh is already waiting; it will signal
    m_idle = false;
    QPointer<DGroupInfoList> self(this);
    quint8 result = 255;
    QHash<quint64, DGroupInfo *> fetched = ::getGroupList(&result);
    if (!self) {
        // The owner deleted the list while the request waited.
        qDeleteAll(fetched);
        return;
    }
    m_idle = true;
    m_lastResult = result;
    if (result != 1) {
        // Incomplete or failed: keep what the list and the cache held.
        qDeleteAll(fetched);
        emit signal_updateList_finished();
        return;
    }
    qDeleteAll(groupHash);
    groupHash = fetched;
    reload();
}

void DGroupInfoList::reload()
{
    displayIds = groupHash.keys();
    cachedIds.clear();
    CppSQLite3Query q;
    queryGroupInfoOrdered(q, false);
    while (!q.eof()) {
        GroupInfoRow row;
        readGroupInfoRow(q, row);
        cachedIds.append(quint64(row.groupID));
        LocalDBOperator::nextRow(q);
    }
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    syncCache();
    emit signal_updateList_finished();
}

void DGroupInfoList::syncCache()
{
    if (displayIds.isEmpty() && cachedIds.isEmpty())
        return;
    // One transaction for the whole swap, so a failure leaves the old rows.
    // A replace overwrites a cached row of the same key; only rows no longer
    // fetched are deleted.
    QSet<quint64> written;
    beginGroupInfoTransaction();
    for (quint64 id : qAsConst(displayIds)) {
        const DGroupInfo *g = groupHash.value(id, nullptr);
        if (!g)
            continue;
        written.insert(g->groupId);
        GroupInfoRow row;
        row.groupID = qint64(g->groupId);
        row.groupName = g->groupName;
        row.remarks = g->remarks;
        row.describe = g->describe;
        row.userRole = g->userRole;
        saveGroupInfoInTransaction(row);
    }
    for (quint64 id : qAsConst(cachedIds))
        if (!written.contains(id))
            deleteGroupInfoInTransaction(id);
    commitGroupInfoTransaction();
}
