#pragma once

#include <QString>
#include <QtGlobal>

// One alarm of a cloud monitoring job, as the query reply lists it and the
// start request carries it.
struct MonitoredAlarm {
    quint16 number = 0;
    QString text;
    quint8 kind = 0; // 0 analog, 1 discrete
    quint8 sendingMode = 0;
    quint32 sendingCycle = 0;
    quint32 triggerTag = 0;
    quint8 triggerBit = 0;  // discrete only
    quint8 limitSource = 0; // analog: 0 none, 1 constant, 2 tag
    quint8 highLimit = 0;   // analog: raised above the limit
    double limitValue = 0;  // the constant, or the limit tag's id
};
