#include "CAlarmInfo.h"

CAlarmInfo::CAlarmInfo(QObject* parent)
    : QObject(parent), analogAlarm(new AnalogAlarm), discreteAlarm(new DiscreteAlarm)
{
}

CAlarmInfo::~CAlarmInfo()
{
    delete analogAlarm;
    delete discreteAlarm;
}

void CAlarmInfo::setAnalogAlarm(const AnalogAlarm& alarm)
{
    *analogAlarm = alarm;
}

void CAlarmInfo::setDiscreteAlarm(const DiscreteAlarm& alarm)
{
    *discreteAlarm = alarm;
}

QString CAlarmInfo::alarmText() const
{
    return kind == 1 ? discreteAlarm->text : analogAlarm->text;
}
