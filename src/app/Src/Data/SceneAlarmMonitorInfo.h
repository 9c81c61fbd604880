#pragma once

#include "MonitoredAlarm.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// The cloud alarm monitoring of one scene, as the 0x1C07 reply gives it.
struct SceneAlarmMonitorInfo {
    quint64 sceneId = 0;
    quint8 running = 0;
    QString phoneNumbers; // separated by ","
    QList<MonitoredAlarm> alarms;

    // Reads a reply body. False, with the record left at its defaults, when
    // a field, the alarm count or a text runs past the body's end.
    static bool parse(const char* data, int length, SceneAlarmMonitorInfo* out);
};
