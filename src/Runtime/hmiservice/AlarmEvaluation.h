#pragma once

#include <QVariant>

struct AnalogAlarm;
struct DiscreteAlarm;
struct TagRecord;

// Alarm definitions of the project and their evaluation on value changes.
void loadAlarms();
AnalogAlarm *getAnalogAlarm(int id);
DiscreteAlarm *getDiscreteAlarm(int id);
void evaluateAlarms(TagRecord *tag, const QVariant &old);
