#pragma once

#include <QtGlobal>

// One queued data log entry, fixed width so the hand-off only copies.
struct DataLogRecord
{
    qint32 tagId = 0;
    qint32 valid = 0;
    char tagName[30] = {};
    char value[20] = {};
    char date[15] = {};
    char time[10] = {};
};
