#include "DeviceTransDvcInfo.h"

#include "TransferDevInfoRow.h"

DeviceTransDvcInfo::DeviceTransDvcInfo() : QObject(nullptr) {}

DeviceTransDvcInfo::~DeviceTransDvcInfo() = default;

void DeviceTransDvcInfo::saveToDB() const
{
    TransferDevInfoRow row;
    row.notifyId = qint64(notifyId);
    row.srcGroupId = qint64(srcGroupId);
    row.srcGroupName = srcGroupName;
    row.destGroupId = qint64(destGroupId);
    row.destGroupName = destGroupName;
    row.deviceId = qint64(deviceId);
    row.deviceName = deviceName;
    saveTransferDevInfo(row);
}
