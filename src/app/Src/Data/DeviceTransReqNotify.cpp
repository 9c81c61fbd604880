#include "DeviceTransReqNotify.h"

#include "DeviceTransDvcInfo.h"
#include "DeviceTransDvcInfoList.h"
#include "NotifyPayloadReader.h"
#include "TransferDevNotifyRow.h"

#include <QStringList>

DeviceTransReqNotify::DeviceTransReqNotify(QObject* parent) : QObject(parent) {}

DeviceTransReqNotify::~DeviceTransReqNotify() = default;

bool DeviceTransReqNotify::parse(const char* data, int length)
{
    if (!data)
        return false;
    NotifyPayloadReader r(data, length);
    quint64 userId = 0, fromId = 0, toId = 0;
    QString userName, fromName, toName;
    r.u64(userId);
    r.text(userName);
    r.u64(fromId);
    r.text(fromName);
    r.u64(toId);
    r.text(toName);
    if (!r.ok())
        return false;
    srcUserId = userId;
    srcUserName = userName;
    srcGroupId = fromId;
    srcGroupName = fromName;
    destGroupId = toId;
    destGroupName = toName;

    DeviceTransDvcInfoList devices;
    devices.notifyId = notifyId;
    devices.srcUserId = srcUserId;
    devices.srcUserName = srcUserName;
    devices.srcGroupId = srcGroupId;
    devices.srcGroupName = srcGroupName;
    devices.destGroupId = destGroupId;
    devices.destGroupName = destGroupName;
    const int used = length - r.remaining();
    if (!devices.parse(data + used, length - used))
        return false;

    QStringList names;
    for (const DeviceTransDvcInfo* d : devices.devices)
        names.append(d->deviceName);
    notifyTitle = tr("Device Transfer Request");
    notifyContent = tr("The user %1 applies to transfer some devices from the group named %2 to your group named %3, \ndevice count: %4, device name: %5. \nAgree/Refuse?")
                        .arg(srcUserName, srcGroupName, destGroupName, QString::number(devices.getCount()),
                             names.join(QChar(0x3001)));
    return true;
}

void DeviceTransReqNotify::saveToDB() const
{
    saveDeviceTransReqNotify(this);
}

void saveDeviceTransReqNotify(const DeviceTransReqNotify* notify)
{
    if (!notify)
        return;
    TransferDevNotifyRow row;
    row.notifyId = qint64(notify->notifyId);
    row.notifyType = notify->notifyType;
    row.srcUserId = qint64(notify->srcUserId);
    row.srcUserName = notify->srcUserName;
    row.srcGroupId = qint64(notify->srcGroupId);
    row.srcGroupName = notify->srcGroupName;
    row.destGroupId = qint64(notify->destGroupId);
    row.destGroupName = notify->destGroupName;
    row.srcId = qint64(notify->srcId);
    row.destId = qint64(notify->destId);
    saveTransferDevNotify(row);
}
