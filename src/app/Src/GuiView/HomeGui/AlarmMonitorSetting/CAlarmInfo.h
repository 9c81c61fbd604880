#pragma once

#include "AnalogAlarm.h"
#include "DiscreteAlarm.h"

#include <QMetaType>
#include <QObject>

// One alarm of a scene in the alarm monitoring lists: an owned copy of its
// project record, whether it is ticked, and how the service is to send it.
class CAlarmInfo : public QObject
{
    Q_OBJECT
public:
    explicit CAlarmInfo(QObject* parent = nullptr);
    ~CAlarmInfo() override;

    void setAnalogAlarm(const AnalogAlarm& alarm);
    void setDiscreteAlarm(const DiscreteAlarm& alarm);
    // The record's first text, of the record the kind names.
    QString alarmText() const;

    int kind = 0; // 0 analog, 1 discrete
    AnalogAlarm* analogAlarm;
    DiscreteAlarm* discreteAlarm;
    bool selected = false;
    quint8 sendingMode = 0;
    int sendingCycle = 0;
};

Q_DECLARE_METATYPE(CAlarmInfo*)
