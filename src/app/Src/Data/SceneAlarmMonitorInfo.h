#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One monitored alarm of a scene, as the service lists it; the alarm
// monitoring pages give the fields their meaning.
struct SceneAlarmEntry {
    quint16 number = 0;
    QString text;
    quint8 byte1 = 0;
    quint8 byte2 = 0;
    quint32 value1 = 0;
    quint32 value2 = 0;
    quint8 byte3 = 0;
    quint8 byte4 = 0;
    quint8 byte5 = 0;
    quint64 value3 = 0;
};

// The cloud alarm monitoring of one scene.
struct SceneAlarmMonitorInfo {
    quint64 sceneId = 0;
    quint8 running = 0;
    quint8 sendingMode = 1;
    QString phoneNumbers;
    quint8 flag = 0;
    QString text;
    quint32 count1 = 0;
    quint32 count2 = 0;
    QList<SceneAlarmEntry> alarms;
};
