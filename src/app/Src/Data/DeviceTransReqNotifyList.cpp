#include "DeviceTransReqNotifyList.h"

#include "ClientSession.h"
#include "CppSQLite3Query.h"
#include "DGroupProcessor.h"
#include "DeviceTransDvcInfo.h"
#include "DeviceTransDvcInfoList.h"
#include "DeviceTransReqNotify.h"
#include "LocalDBOperator.h"
#include "NetworkState.h"
#include "TransferDevInfoRow.h"
#include "TransferDevNotifyRow.h"

DeviceTransReqNotifyList::DeviceTransReqNotifyList(QObject* parent) : QObject(parent) {}

DeviceTransReqNotifyList::~DeviceTransReqNotifyList()
{
    qDeleteAll(notifies);
}

DeviceTransReqNotify* DeviceTransReqNotifyList::findNotify(quint64 notifyId) const
{
    for (DeviceTransReqNotify* n : notifies) {
        if (n->notifyId == notifyId)
            return n;
    }
    return nullptr;
}

void DeviceTransReqNotifyList::appendToList(DeviceTransReqNotify* notify)
{
    if (!notify)
        return;
    notify->setParent(nullptr);
    notifies.append(notify);
}

void DeviceTransReqNotifyList::addNotify(DeviceTransReqNotify* notify)
{
    if (!notify)
        return;
    appendToList(notify);
    saveDeviceTransReqNotify(notify);
}

void DeviceTransReqNotifyList::removeNotify(DeviceTransReqNotify* notify)
{
    if (!notify || notifies.isEmpty())
        return;
    const quint64 id = notify->notifyId;
    for (int i = 0; i < notifies.size(); ++i) {
        if (notifies.at(i)->notifyId == id) {
            deleteTransferDevNotify(id);
            deleteTransferDevInfoOfNotify(currentUserId(), id);
            delete notifies.takeAt(i);
            return;
        }
    }
}

void DeviceTransReqNotifyList::removeAllNotify(quint64 accountId)
{
    qDeleteAll(notifies);
    notifies.clear();
    deleteAllTransferDevNotify(accountId);
    deleteAllTransferDevInfo(accountId);
}

void DeviceTransReqNotifyList::loadFromDB(quint64 accountId)
{
    // Requests of the previous account must not be answered as this one.
    if (m_loadedAccount != 0 && accountId != m_loadedAccount) {
        qDeleteAll(notifies);
        notifies.clear();
    }
    m_loadedAccount = accountId;
    CppSQLite3Query query;
    queryTransferDevNotify(query, accountId);
    while (!query.eof()) {
        TransferDevNotifyRow row;
        readTransferDevNotifyRow(query, row);
        // A second sign-in finds the requests already listed.
        if (quint64(row.accountId) == accountId && !findNotify(quint64(row.notifyId))) {
            auto* n = new DeviceTransReqNotify;
            n->notifyId = quint64(row.notifyId);
            n->notifyType = quint16(row.notifyType);
            n->srcId = quint64(row.srcId);
            n->destId = quint64(row.destId);
            n->srcUserId = quint64(row.srcUserId);
            n->srcUserName = row.srcUserName;
            n->srcGroupId = quint64(row.srcGroupId);
            n->srcGroupName = row.srcGroupName;
            n->destGroupId = quint64(row.destGroupId);
            n->destGroupName = row.destGroupName;
            notifies.append(n);
        }
        LocalDBOperator::nextRow(query);
    }
    query.finalize();
    LocalDBOperator::getInstance()->finishQuery();
}

quint8 DeviceTransReqNotifyList::answerNotify(const DeviceTransReqNotify* notify, quint8 decision) const
{
    if (!notify || !notifies.contains(const_cast<DeviceTransReqNotify*>(notify))
        || (decision != 125 && decision != 126))
        return InvalidAnswer;
    // The answer is sent as the request's addressee: only the signed-in
    // account may speak for it.
    const quint64 me = currentUserId();
    if (me == 0 || notify->destId != me || sessionUserId() != me)
        return NotAddressedToUs;
    DeviceTransDvcInfoList devices;
    devices.loadFromDB(me, notify->notifyId);
    QList<quint64> ids;
    for (const DeviceTransDvcInfo* d : devices.getDeviceList())
        ids.append(d->deviceId);
    // Agreeing to move nothing would be reported as agreed while no device
    // moves; a refusal still tells the requester.
    if (ids.isEmpty() && decision == 125)
        return NoDevices;
    return approvalTransferDevice(notify->srcId, notify->destId, decision, notify->srcUserId, notify->srcGroupId,
                                  notify->destGroupId, ids);
}
