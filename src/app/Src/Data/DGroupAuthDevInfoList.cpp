#include "DGroupAuthDevInfoList.h"

#include "DGroupAuthDevInfo.h"
#include "DGroupDevInfo.h"
#include "DGroupProcessor.h"
#include "GroupDevInfoTable.h"
#include "LocalDBOperator.h"
#include "RecordSearch.h"

#include <QPointer>

DGroupAuthDevInfoList::DGroupAuthDevInfoList(quint64 group, quint64 user, QObject *parent)
    : QObject(parent), groupId(group), userId(user)
{
}

DGroupAuthDevInfoList::~DGroupAuthDevInfoList()
{
    qDeleteAll(authDeviceHash);
    qDeleteAll(unAuthDeviceHash);
}

void DGroupAuthDevInfoList::getAuthDeviceList(QList<DGroupAuthDevInfo *> &list, int count) const
{
    searchAuthDeviceList(list, QString(), count);
}

void DGroupAuthDevInfoList::getUnAuthDeviceList(QList<DGroupDevInfo *> &list, int count) const
{
    searchUnAuthDeviceList(list, QString(), count);
}

void DGroupAuthDevInfoList::searchAuthDeviceList(QList<DGroupAuthDevInfo *> &list, const QString &text, int count) const
{
    for (auto &copy : matchingCopies(authDeviceHash, text, count, &DGroupAuthDevInfo::deviceName,
                                     &DGroupAuthDevInfo::copyFrom))
        list.append(copy.release());
}

void DGroupAuthDevInfoList::searchUnAuthDeviceList(QList<DGroupDevInfo *> &list, const QString &text, int count) const
{
    for (auto &copy : matchingCopies(unAuthDeviceHash, text, count, &DGroupDevInfo::deviceName,
                                     &DGroupDevInfo::copy))
        list.append(copy.release());
}

void DGroupAuthDevInfoList::removeAuthDevice(quint64 deviceId)
{
    delete authDeviceHash.take(deviceId);
}

void DGroupAuthDevInfoList::removeAuthDevice(const DGroupAuthDevInfo *device)
{
    if (device)
        removeAuthDevice(device->deviceId);
}

void DGroupAuthDevInfoList::updateList()
{
    if (!idle)
        return;
    QHash<quint64, DGroupDevInfo *> cached;
    CppSQLite3Query q;
    queryGroupDevInfoOfGroup(q, groupId);
    while (!q.eof()) {
        GroupDevInfoRow row;
        readGroupDevInfoRow(q, row);
        auto *d = new DGroupDevInfo(row.groupID, row.deviceID);
        d->deviceName = row.deviceName;
        d->deviceType = row.deviceType;
        d->macAddr = row.macAddr;
        d->remarks = row.remarks;
        d->describe = row.describe;
        d->online = row.online;
        delete cached.value(row.deviceID, nullptr);
        cached.insert(row.deviceID, d);
        LocalDBOperator::nextRow(q);
    }
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();

    idle = false;
    QPointer<DGroupAuthDevInfoList> self(this);
    quint8 result = 255;
    QHash<quint64, DGroupAuthDevInfo *> fetched = ::getDeviceListOfUser(groupId, userId, &result);
    if (!self) {
        qDeleteAll(fetched);
        qDeleteAll(cached);
        return;
    }
    m_lastResult = result;
    if (result != 1) {
        // Keep both sides as they were rather than show every device as
        // not authorised.
        qDeleteAll(fetched);
        qDeleteAll(cached);
    } else {
        qDeleteAll(authDeviceHash);
        authDeviceHash = fetched;
        qDeleteAll(unAuthDeviceHash);
        unAuthDeviceHash = cached;
        for (auto it = authDeviceHash.constBegin(); it != authDeviceHash.constEnd(); ++it)
            delete unAuthDeviceHash.take(it.key());
    }
    emit signal_updateList_finished();
    idle = true;
}
