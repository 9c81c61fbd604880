#pragma once

#include <QString>
#include <QtGlobal>

// One data or alarm log as the project defines it in ":/log.dat".
struct LogDefinition
{
    QString name;
    QString secondText;
    int size = 0;
    // 0 fill and stop, 1 fill with warning and stop, other values circular.
    quint8 mode = 0;
    int furtherValue = 0;
    int warningPercent = 0;
    bool keep = false;
    bool active = false;
    // Alarm logs only: false writes the texts empty.
    bool withTexts = true;
};
