#pragma once

#include <QtGlobal>

// One alarm log record as the alarm administration builds it.
struct AlarmLogPayload
{
    quint8 classNumber = 0;
    quint8 messageProcedure = 0;
    quint8 status = 0;
    qint32 number = 0;
    qint32 group = 0;
    qint32 alarmLogId = 0;
    char text[50] = {};
    char connectionName[20] = {};
};
