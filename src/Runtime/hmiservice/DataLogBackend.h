#pragma once

#include <QString>

#include <functional>

class DataLogEvent;
class QObject;
struct AlarmLogPayload;
class SceneDamage;

// The data logging thread as the tag service drives it. The logging
// subsystem installs a factory; without one a project logs nothing.
class DataLogBackend
{
public:
    // `damage` is the scene's report, for what the log definitions lost.
    using Factory = std::function<DataLogBackend *(const QString &projectDir, QObject *alarmAdmin, SceneDamage &damage)>;

    virtual ~DataLogBackend();
    // Hand one record to the writer's queue in the caller's thread: a record
    // never waits in an event queue, where a busy window would hold it
    // without bound.
    virtual void logData(const DataLogEvent &record) = 0;
    virtual void logAlarm(const AlarmLogPayload &payload) = 0;
    virtual void start() = 0;
    virtual void clearLog(int logId, bool isDataLog) = 0;
    virtual void setDataLogActive(int logId, bool active) = 0;
    virtual void setAlarmLogActive(int logId, bool active) = 0;
    virtual void openAllLogs() = 0;
    virtual void closeAllLogs() = 0;
    virtual void stopLogging() = 0;

    static void setFactory(const Factory &factory);
    static bool hasFactory();
    static DataLogBackend *create(const QString &projectDir, QObject *alarmAdmin, SceneDamage &damage);
};
