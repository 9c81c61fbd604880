#pragma once

#include "AnalogAlarm.h"
#include "CConnectionInfo.h"
#include "CommVariable.h"
#include "DiscreteAlarm.h"
#include "TagRecord.h"

#include <QHash>
#include <QList>

// What the scene management page hands the alarm monitoring page of a
// cloud scene. Everything comes as copies: the project load behind it is
// gone by the time the page shows them.
class AlarmMonitorSink
{
public:
    virtual ~AlarmMonitorSink() = default;

    virtual void queryMonitorStatus() = 0;
    virtual void setSceneAlarms(const QList<AnalogAlarm>& analog, const QList<DiscreteAlarm>& discrete) = 0;
    // The registry's registered variables, by variable id.
    virtual void setTagConnectionTable(const QHash<qint32, CommVariable>& variables) = 0;
    // The monitored connections, each with its device id; the sink owns them.
    virtual void setConnectionInfoList(const QList<CConnectionInfo*>& connections) = 0;
    virtual void setTagTable(const QHash<int, TagRecord>& tags) = 0;
    // Connection ids sorted ascending: a connection's position is its index.
    virtual void setConnectionNameList(const QList<int>& connectionIds) = 0;
    virtual void stopAlarmMonitor() = 0;
    virtual void closeAndStopAlarmMonitor() = 0;
    // Raises and shows the page.
    virtual void showPage() = 0;
};
