#pragma once

#include <QString>
#include <QtGlobal>

// One row of "LogFileInfo1" or "LogFileInfo2": the ring counters of a log.
struct LogFileInfo
{
    QString recordName;
    qint64 lineCount = 0;
    qint64 maxCount = 0;
    qint64 currPos = 0;
    qint64 seqNum = 0;
};
