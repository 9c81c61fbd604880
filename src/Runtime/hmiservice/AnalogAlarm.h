#pragma once

#include <QString>
#include <QtGlobal>

// One analog alarm definition of the project; its key is 2 x id.
struct AnalogAlarm
{
    qint32 id = 0;
    QString text;
    qint32 classNumber = 0;
    qint32 tagId = 0;
    qint8 limitKind = 0;
    double limit = 0;
    bool highAlarm = true;
    qint8 hysteresisMode = 0;
    qint32 hysteresis = 0;
    bool hysteresisInPercent = false;
    qint32 delay = 0;
    QString infoText;
    qint32 group = 0;
    QString connectionName;
};
