#include "AlarmMonitorNotify.h"

#include "NotifyPayloadReader.h"

#include <QDateTime>

AlarmMonitorNotify::AlarmMonitorNotify(QObject* parent) : QObject(parent) {}

AlarmMonitorNotify::~AlarmMonitorNotify() = default;

bool AlarmMonitorNotify::parseNotify(const char* data, quint16 type, int length)
{
    if (!data || type < 0x1C08 || type > 0x1C0A)
        return false;
    NotifyPayloadReader r(data, length);
    quint64 id = 0;
    QString scene;
    if (type != 0x1C0A) {
        r.u64(id);
        r.text(scene);
        if (!r.ok())
            return false;
        sceneId = id;
        sceneName = scene;
        if (type == 0x1C08) {
            title = tr("Start alarm monitor");
            text = tr("The scene: %1 has been started alarm monitor.").arg(sceneName);
        } else {
            title = tr("Stop alarm monitor");
            text = tr("The scene: %1 has been stoped alarm monitor.").arg(sceneName);
        }
        return true;
    }

    quint16 number = 0;
    QString alarm;
    quint64 time = 0;
    quint8 state = 0;
    r.u64(id);
    r.u16(number);
    r.text(alarm);
    r.u64(time);
    r.u8(state);
    r.text(scene);
    if (!r.ok())
        return false;
    sceneId = id;
    alarmId = number;
    alarmName = alarm;
    alarmTime = time;
    alarmState = state;
    sceneName = scene;
    if (alarmState > 1)
        return false;

    const QString when = QDateTime::fromSecsSinceEpoch(qint64(quint32(alarmTime)))
                             .toLocalTime()
                             .toString(QStringLiteral("yyyy.MM.dd hh:mm:ss ddd"));
    if (alarmState == 0) {
        title = tr("Alarm generation");
        text = tr("The alarm: %1 of scene: %2 has been generated at %3.").arg(alarmName, sceneName, when);
    } else {
        title = tr("Alarm release");
        text = tr("The alarm: %1 of scene: %2 has been released at %3.").arg(alarmName, sceneName, when);
    }
    return true;
}
