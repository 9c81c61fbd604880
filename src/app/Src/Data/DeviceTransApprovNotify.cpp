#include "DeviceTransApprovNotify.h"

#include "NotifyPayloadReader.h"
#include "RequestWait.h"

DeviceTransApprovNotify::DeviceTransApprovNotify(QObject* parent) : QObject(parent) {}

DeviceTransApprovNotify::~DeviceTransApprovNotify() = default;

bool DeviceTransApprovNotify::parse(const char* data, quint8 result, int length)
{
    if (!data)
        return false;
    NotifyPayloadReader r(data, length);
    r.u8(decision);
    r.u64(srcGroupId);
    r.text(srcGroupName);
    r.u64(destGroupId);
    r.text(destGroupName);
    r.u16(deviceCount);
    for (quint16 i = 0; i < deviceCount && r.ok(); ++i) {
        quint64 id = 0;
        QString name;
        if (r.u64(id) && r.text(name)) {
            deviceIds.append(id);
            deviceNames.append(name);
        }
    }
    if (!r.ok())
        return false;

    const QString names = deviceNames.join(QChar(0x3001));
    const QString count = QString::number(deviceCount);
    notifyTitle = tr("Device Transfer");
    if (result != 1) {
        notifyContent = tr("The approval of your device transfer request failed. \nSource group: %1, \nDestination group: %2, \nDevice count: %3, \nDevice name: %4. \n\nError details: %5.")
                            .arg(srcGroupName, destGroupName, count, names, resultCodeText(result));
    } else if (decision == 125) {
        notifyContent = tr("Your device transfer request has been approved. \nSource group: %1, \nDestination group: %2, \nDevice count: %3, \nDevice name: %4.")
                            .arg(srcGroupName, destGroupName, count, names);
    } else if (decision == 126) {
        notifyContent = tr("Your device transfer request has been refused. \nSource group: %1, \nDestination group: %2, \nDevice count: %3, \nDevice name: %4.")
                            .arg(srcGroupName, destGroupName, count, names);
    }
    return true;
}
