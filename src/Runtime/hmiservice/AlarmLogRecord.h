#pragma once

#include <QtGlobal>

// One queued alarm log entry, fixed width so the hand-off only copies.
struct AlarmLogRecord
{
    quint8 classNumber = 0;
    quint8 messageProcedure = 0;
    quint8 status = 0;
    qint32 number = 0;
    qint32 group = 0;
    char date[15] = {};
    char time[10] = {};
    char text[50] = {};
    char connectionName[20] = {};
};
