#pragma once

#include <QObject>
#include <QString>

// An alarm monitoring event of a scene: monitoring started (0x1C08) or
// stopped (0x1C09), an alarm generated or released (0x1C0A).
//
// 0x1C08/0x1C09: scene id (u64), scene name (text).
// 0x1C0A: scene id (u64), alarm number (u16), alarm text, event time (u64,
// seconds since 1970 UTC, low 32 bits used), state (u8: 0 generated,
// 1 released), scene name.
class AlarmMonitorNotify : public QObject
{
    Q_OBJECT
public:
    explicit AlarmMonitorNotify(QObject* parent = nullptr);
    ~AlarmMonitorNotify() override;

    // Reads at most length bytes. True when a title and a text were built;
    // false for a missing, short or foreign payload and for an alarm state
    // other than 0 and 1 (whose fields are still read).
    bool parseNotify(const char* data, quint16 type, int length);

    quint64 sceneId = 0;
    QString sceneName;
    quint16 alarmId = 0;
    QString alarmName;
    quint64 alarmTime = 0;
    quint8 alarmState = 0;
    QString title;
    QString text;
};
