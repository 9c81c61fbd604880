#pragma once

#include <QObject>
#include <QString>

// An alarm monitoring event of a scene: monitoring started (0x1C08) or
// stopped (0x1C09), an alarm raised or released (0x1C0A).
//
// Payload: scene id (u64), scene name (text); for 0x1C0A then the alarm
// text, a state byte (1 raised, 0 released) and the event time (u64,
// seconds since 1970 UTC).
class AlarmMonitorNotify : public QObject
{
    Q_OBJECT
public:
    explicit AlarmMonitorNotify(QObject* parent = nullptr);
    ~AlarmMonitorNotify() override;

    // False when the payload is missing, too short or of another type;
    // title and content then stay empty.
    bool parseNotify(const char* data, quint16 type, int length);

    quint64 sceneId = 0;
    QString sceneName;
    QString alarmText;
    quint8 alarmState = 0;
    quint64 alarmTime = 0;
    QString title;
    QString content;
};
