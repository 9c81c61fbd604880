#include "DeviceAuthorizeNotify.h"

#include "NotifyPayloadReader.h"

DeviceAuthorizeNotify::DeviceAuthorizeNotify(QObject* parent) : QObject(parent) {}

DeviceAuthorizeNotify::~DeviceAuthorizeNotify() = default;

bool DeviceAuthorizeNotify::parse(const char* data, quint16 type, int length)
{
    if (!data)
        return false;
    NotifyPayloadReader r(data, length);
    r.u64(userId);
    r.text(userName);
    r.u64(groupId);
    r.text(groupName);
    if (type < 0x1A33 || type > 0x1A36)
        return r.ok();

    if (type == 0x1A33 || type == 0x1A34) {
        r.u16(deviceCount);
        for (quint16 i = 0; i < deviceCount && r.ok(); ++i) {
            quint64 id = 0;
            QString name;
            if (r.u64(id) && r.text(name)) {
                deviceIds.append(id);
                deviceNames.append(name);
            }
        }
    } else {
        deviceCount = 1;
        quint64 id = 0;
        QString name;
        if (r.u64(id) && r.text(name)) {
            deviceIds.append(id);
            deviceNames.append(name);
        }
    }
    const QString names = deviceNames.join(QChar(0x3001));
    const QString count = QString::number(deviceCount);
    switch (type) {
    case 0x1A33:
        title = tr("Device Authorize");
        text = tr("The user %1 authorizes %2 devices to you.\nGroup name: %3\nDevice name: %4.")
                   .arg(userName, count, groupName, names);
        break;
    case 0x1A34:
        title = tr("Device Deauthorize");
        text = tr("The user %1 canceled your authorized of %2 devices.\nGroup name: %3\nDevice name: %4.")
                   .arg(userName, count, groupName, names);
        break;
    case 0x1A35:
        title = tr("Device Authorize");
        text = tr("The user %1 authorizes %2 device to you.\nGroup name: %3\nDevice name: %4.")
                   .arg(userName, count, groupName, names);
        break;
    default:
        title = tr("Device Deauthorize");
        text = tr("The user %1 canceled your authorized of %2 device.\nGroup name: %3\nDevice name: %4.")
                   .arg(userName, count, groupName, names);
        break;
    }
    if (type == 0x1A34 || type == 0x1A36) {
        stopAlarmIds.clear();
        quint16 m = 0;
        r.u16(m);
        for (quint16 i = 0; i < m && r.ok(); ++i) {
            quint64 id = 0;
            if (r.u64(id))
                stopAlarmIds.append(id);
        }
    }
    if (!r.ok()) {
        title.clear();
        text.clear();
        return false;
    }
    return true;
}
