#pragma once

#include <QStringList>

// The settings of one alarm view item, read from the project index.
struct AlarmViewConfig
{
    int itemId = 0;
    int alarmMode = 0;
    QStringList alarmClasses;
    bool isNewestAlarmFirst = true;
    int alarmLogId = -1;
};
