#include "DGroupJoinNotifyList.h"

#include "ClientSession.h"
#include "CppSQLite3Query.h"
#include "DGroupProcessor.h"
#include "DGroupJoinNotify.h"
#include "GroupNotifyRow.h"
#include "LocalDBOperator.h"
#include "NetworkState.h"

DGroupJoinNotifyList::DGroupJoinNotifyList(QObject* parent) : QObject(parent) {}

DGroupJoinNotifyList::~DGroupJoinNotifyList()
{
    qDeleteAll(m_notifies);
}

DGroupJoinNotify* DGroupJoinNotifyList::findNotify(quint64 notifyId) const
{
    for (DGroupJoinNotify* n : m_notifies) {
        if (n->notifyId == notifyId)
            return n;
    }
    return nullptr;
}

void DGroupJoinNotifyList::addNotify(DGroupJoinNotify* notify)
{
    if (!notify)
        return;
    appendToList(notify);
    saveGroupJoinNotify(notify);
}

void DGroupJoinNotifyList::appendToList(DGroupJoinNotify* notify)
{
    if (!notify)
        return;
    notify->setParent(nullptr);
    m_notifies.append(notify);
}

void DGroupJoinNotifyList::removeNotify(DGroupJoinNotify* notify)
{
    if (!notify)
        return;
    const quint64 id = notify->notifyId;
    for (int i = 0; i < m_notifies.size(); ++i) {
        if (m_notifies.at(i)->notifyId == id) {
            deleteGroupNotify(id);
            delete m_notifies.takeAt(i);
            return;
        }
    }
}

void DGroupJoinNotifyList::removeAllNotify(quint64 accountId)
{
    while (!m_notifies.isEmpty())
        delete m_notifies.takeFirst();
    deleteAllGroupNotify(accountId);
}

void DGroupJoinNotifyList::loadFromDB(quint64 accountId)
{
    // Requests of the previous account must not be answered as this one.
    if (m_loadedAccount != 0 && accountId != m_loadedAccount) {
        while (!m_notifies.isEmpty())
            delete m_notifies.takeFirst();
    }
    m_loadedAccount = accountId;
    CppSQLite3Query query;
    queryGroupNotify(query, accountId);
    while (!query.eof()) {
        GroupNotifyRow row;
        readGroupNotifyRow(query, row);
        // A second sign-in finds the requests already listed.
        if (row.accountId == accountId && !findNotify(row.notifyId)) {
            auto* n = new DGroupJoinNotify;
            n->notifyId = row.notifyId;
            n->notifyType = quint16(row.notifyType);
            n->userId = row.userId;
            n->userName = row.userName;
            n->groupId = row.groupId;
            n->groupName = row.groupName;
            n->srcId = row.srcId;
            n->destId = row.destId;
            m_notifies.append(n);
        }
        LocalDBOperator::nextRow(query);
    }
    query.finalize();
    LocalDBOperator::getInstance()->finishQuery();
}

quint8 DGroupJoinNotifyList::answerNotify(const DGroupJoinNotify* notify, quint8 decision) const
{
    if (!notify || !m_notifies.contains(const_cast<DGroupJoinNotify*>(notify))
        || (decision != 0x7D && decision != 0x7E))
        return InvalidAnswer;
    // The answer is sent as the request's addressee: only the signed-in
    // account may speak for it.
    const quint64 me = currentUserId();
    if (me == 0 || notify->destId != me || sessionUserId() != me)
        return NotAddressedToUs;
    switch (notify->notifyType) {
    case 0x1A04:
        return approvalJoinToGroup(notify->srcId, notify->destId, decision, notify->groupId, notify->userId);
    case 0x1A07:
        return approvalInviteUserToGroup(notify->srcId, notify->destId, decision, notify->groupId, notify->userId);
    case 0x1A23:
        return approvalTransferGroup(notify->srcId, notify->destId, decision, notify->groupId, notify->userId);
    default:
        return InvalidAnswer;
    }
}
