#include "DGroupDevInfoList.h"

#include "DGroupDevInfo.h"
#include "DGroupProcessor.h"
#include "GroupDevInfoTable.h"
#include "LocalDBOperator.h"

#include <QSet>
#include <QPointer>

DGroupDevInfoList::DGroupDevInfoList(quint64 group, QObject *parent) : QObject(parent), groupId(group) {}

DGroupDevInfoList::~DGroupDevInfoList()
{
    qDeleteAll(deviceHash);
}

void DGroupDevInfoList::updateList()
{
    if (!idle)
        return;
    idle = false;
    QPointer<DGroupDevInfoList> self(this);
    quint8 result = 255;
    QHash<quint64, DGroupDevInfo *> fetched = ::getGroupDeviceList(groupId, &result);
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
    qDeleteAll(deviceHash);
    deviceHash = fetched;
    reload();
}

void DGroupDevInfoList::reload()
{
    onlineIds.clear();
    offlineIds.clear();
    allIds.clear();
    for (auto it = deviceHash.constBegin(); it != deviceHash.constEnd(); ++it) {
        allIds.append(it.key());
        (it.value()->online == 1 ? onlineIds : offlineIds).append(it.key());
    }
    cachedIds.clear();
    CppSQLite3Query q;
    queryGroupDevInfoOfGroup(q, groupId);
    while (!q.eof()) {
        GroupDevInfoRow row;
        readGroupDevInfoRow(q, row);
        cachedIds.append(row.deviceID);
        LocalDBOperator::nextRow(q);
    }
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    syncCache();
    emit signal_updateList_finished();
}

void DGroupDevInfoList::syncCache()
{
    if (allIds.isEmpty() && cachedIds.isEmpty())
        return;
    const QList<quint64> cached = cachedIds;
    const QList<quint64> all = allIds;
    // A replace overwrites a cached row of the same device; only devices no
    // longer fetched are deleted.
    QSet<quint64> written;
    beginGroupDevInfoTransaction();
    for (quint64 id : all) {
        const DGroupDevInfo *d = deviceHash.value(id, nullptr);
        if (!d)
            continue;
        GroupDevInfoRow row;
        row.groupID = d->groupId;
        row.deviceID = d->deviceId;
        row.deviceName = d->deviceName;
        row.deviceType = d->deviceType;
        row.macAddr = d->macAddr;
        row.remarks = d->remarks;
        row.describe = d->describe;
        row.online = d->online;
        saveGroupDevInfoInTransaction(row);
        written.insert(quint64(row.deviceID));
    }
    for (quint64 id : cached)
        if (!written.contains(id))
            deleteGroupDevInfoByDeviceInTransaction(id);
    commitGroupDevInfoTransaction();
}

int DGroupDevInfoList::appendCopies(QList<DGroupDevInfo *> &list, const QList<quint64> &ids, int count,
                                    int appended) const
{
    for (int i = ids.size() - 1; i >= 0; --i) {
        const DGroupDevInfo *d = deviceHash.value(ids.at(i), nullptr);
        if (!d)
            continue;
        auto *copy = new DGroupDevInfo;
        copy->copy(d);
        list.append(copy);
        if (++appended >= count)
            return -1;
    }
    return appended;
}

void DGroupDevInfoList::getDeviceList(QList<DGroupDevInfo *> &list, int count) const
{
    const int n = appendCopies(list, onlineIds, count, 0);
    if (n >= 0)
        appendCopies(list, offlineIds, count, n);
}

void DGroupDevInfoList::getOnlineDeviceList(QList<DGroupDevInfo *> &list, int count) const
{
    appendCopies(list, onlineIds, count, 0);
}

void DGroupDevInfoList::updateDevice(const DGroupDevInfo *device)
{
    if (!device)
        return;
    DGroupDevInfo *stored = deviceHash.value(device->deviceId, nullptr);
    if (!stored)
        return;
    stored->copy(device);
    stored->saveToDB();
}

void DGroupDevInfoList::removeDevice(quint64 deviceId)
{
    delete deviceHash.take(deviceId);
    deleteGroupDevInfoByDevice(deviceId);
}

void DGroupDevInfoList::removeDevices(const QList<quint64> &ids)
{
    if (ids.isEmpty())
        return;
    beginGroupDevInfoTransaction();
    for (quint64 id : ids) {
        deleteGroupDevInfoByDeviceInTransaction(id);
        delete deviceHash.take(id);
    }
    commitGroupDevInfoTransaction();
}

bool DGroupDevInfoList::isEmptyInCache() const
{
    CppSQLite3Query q;
    queryGroupDevInfoOfGroup(q, groupId);
    const bool empty = q.eof();
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    return empty;
}

void DGroupDevInfoList::deleteGroupDevicesFromCache(quint64 groupId)
{
    deleteGroupDevInfoOfGroup(groupId);
}
