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
    r.u64(sceneId);
    r.text(sceneName);
    if (type == 0x1C0A) {
        r.text(alarmText);
        r.u8(alarmState);
        r.u64(alarmTime);
    }
    if (!r.ok())
        return false;

    if (type == 0x1C08) {
        title = tr("Start alarm monitor");
        content = tr("The scene: %1 has been started alarm monitor.").arg(sceneName);
    } else if (type == 0x1C09) {
        title = tr("Stop alarm monitor");
        content = tr("The scene: %1 has been stoped alarm monitor.").arg(sceneName);
    } else {
        // Beyond what a signed 64-bit millisecond count holds the time is
        // garbage; show it as the epoch rather than overflow.
        const qint64 secs = alarmTime > quint64(Q_INT64_C(9000000000000)) ? 0 : qint64(alarmTime);
        const QString when = QDateTime::fromSecsSinceEpoch(secs).toLocalTime().toString(
            QStringLiteral("yyyy.MM.dd hh:mm:ss ddd"));
        if (alarmState == 1) {
            title = tr("Alarm generation");
            content = tr("The alarm: %1 of scene: %2 has been generated at %3.").arg(alarmText, sceneName, when);
        } else {
            title = tr("Alarm release");
            content = tr("The alarm: %1 of scene: %2 has been released at %3.").arg(alarmText, sceneName, when);
        }
    }
    return true;
}
