#include "DeviceTransDvcInfoList.h"

#include "CppSQLite3Query.h"
#include "DeviceTransDvcInfo.h"
#include "LocalDBOperator.h"
#include "NotifyPayloadReader.h"
#include "TransferDevInfoRow.h"

#include <QVector>

DeviceTransDvcInfoList::DeviceTransDvcInfoList(QObject* parent) : QObject(parent) {}

DeviceTransDvcInfoList::~DeviceTransDvcInfoList()
{
    clearDevices();
}

void DeviceTransDvcInfoList::clearDevices()
{
    qDeleteAll(devices);
    devices.clear();
}

void DeviceTransDvcInfoList::appendToList(DeviceTransDvcInfo* device)
{
    if (device)
        devices.append(device);
}

bool DeviceTransDvcInfoList::parse(const char* data, int length)
{
    if (!data)
        return false;
    NotifyPayloadReader r(data, length);
    quint16 n = 0;
    if (!r.u16(n))
        return false;
    if (n == 0)
        return true;

    // Read every device before storing any, so a cut payload stores nothing.
    QVector<QPair<quint64, QString>> read;
    read.reserve(n);
    for (quint16 i = 0; i < n; ++i) {
        quint64 id = 0;
        QString name;
        if (!r.u64(id) || !r.text(name))
            return false;
        read.append(qMakePair(id, name));
    }

    beginTransferDevInfoTransaction();
    for (const auto& d : read) {
        auto* device = new DeviceTransDvcInfo;
        device->notifyId = notifyId;
        device->srcGroupId = srcGroupId;
        device->srcGroupName = srcGroupName;
        device->destGroupId = destGroupId;
        device->destGroupName = destGroupName;
        device->deviceId = d.first;
        device->deviceName = d.second;
        devices.append(device);

        TransferDevInfoRow row;
        row.notifyId = qint64(notifyId);
        row.srcGroupId = qint64(srcGroupId);
        row.srcGroupName = srcGroupName;
        row.destGroupId = qint64(destGroupId);
        row.destGroupName = destGroupName;
        row.deviceId = qint64(d.first);
        row.deviceName = d.second;
        saveTransferDevInfoInTransaction(row);
    }
    commitTransferDevInfoTransaction();
    return true;
}

void DeviceTransDvcInfoList::loadFromDB(quint64 accountId, quint64 notifyId)
{
    CppSQLite3Query query;
    queryTransferDevInfoOfNotify(query, accountId, notifyId);
    clearDevices();
    while (!query.eof()) {
        TransferDevInfoRow row;
        readTransferDevInfoRow(query, row);
        auto* device = new DeviceTransDvcInfo;
        device->notifyId = quint64(row.notifyId);
        device->srcGroupId = quint64(row.srcGroupId);
        device->srcGroupName = row.srcGroupName;
        device->destGroupId = quint64(row.destGroupId);
        device->destGroupName = row.destGroupName;
        device->deviceId = quint64(row.deviceId);
        device->deviceName = row.deviceName;
        devices.append(device);
        LocalDBOperator::nextRow(query);
    }
    query.finalize();
    LocalDBOperator::getInstance()->finishQuery();
}
