#include "DeviceInOutGroupNotify.h"

#include "NotifyPayloadReader.h"

#include <QStringList>

DeviceInOutGroupNotify::DeviceInOutGroupNotify(QObject* parent) : QObject(parent) {}

DeviceInOutGroupNotify::~DeviceInOutGroupNotify() = default;

bool DeviceInOutGroupNotify::parse(const char* data, quint16 type, int length)
{
    if (!data)
        return false;
    NotifyPayloadReader r(data, length);
    r.u64(firstId);
    r.text(firstName);
    r.u64(secondId);
    r.text(secondName);
    r.u16(deviceCount);
    for (quint16 i = 0; i < deviceCount && r.ok(); ++i) {
        quint64 id = 0;
        if (r.u64(id))
            deviceIds.append(id);
    }

    // Device ids are shown by their low 48 bits.
    QStringList idTexts;
    for (quint64 id : deviceIds)
        idTexts.append(QString::number(id & Q_UINT64_C(0xFFFFFFFFFFFF)));
    const QString ids = idTexts.join(QLatin1Char(','));
    const QString count = QString::number(deviceCount);

    stopAlarmSceneIds.clear();
    switch (type) {
    case 0x1A0A:
        title = tr("Devices into Group");
        text = tr("Some devices's ownership is transfered into the group %1.\nDevice count: %2, Device ID: %3.")
                   .arg(secondName, count, ids);
        break;
    case 0x1A0D:
        title = tr("Devices out of Group");
        text = tr("Some devices's ownership is transfered out of the group %1.\nDevice count: %2, Device ID: %3.")
                   .arg(firstName, count, ids);
        break;
    case 0x1A38:
        title = tr("Devices out of Group");
        text = tr("Some devices are removed from the group %1 by group-owner %2.\nDevice count: %3, Device ID: %4.")
                   .arg(firstName, secondName, count, ids);
        break;
    default:
        break;
    }
    if (type == 0x1A0D || type == 0x1A38) {
        quint16 m = 0;
        r.u16(m);
        for (quint16 i = 0; i < m && r.ok(); ++i) {
            quint64 id = 0;
            if (r.u64(id))
                stopAlarmSceneIds.append(id);
        }
    }
    if (!r.ok()) {
        title.clear();
        text.clear();
        return false;
    }
    return true;
}
