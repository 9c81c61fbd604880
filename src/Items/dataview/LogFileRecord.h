#pragma once

#include <QString>

// One row of the data-log file table.
struct LogFileRecord
{
    QString RecordName;
    int LineCount = 0;
    int MaxCount = 0;
    int CurrPos = 0;
};
