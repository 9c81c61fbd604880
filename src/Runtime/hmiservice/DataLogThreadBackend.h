#pragma once

#include "DataLogBackend.h"

class DataLogThread;

// Plugs the logging thread into the tag service's log control.
class DataLogThreadBackend : public DataLogBackend
{
public:
    DataLogThreadBackend(const QString &projectDir, QObject *alarmAdmin, SceneDamage &damage);
    ~DataLogThreadBackend() override;

    void logData(const DataLogEvent &record) override;
    void logAlarm(const AlarmLogPayload &payload) override;
    void start() override;
    void clearLog(int logId, bool isDataLog) override;
    void setDataLogActive(int logId, bool active) override;
    void setAlarmLogActive(int logId, bool active) override;
    void openAllLogs() override;
    void closeAllLogs() override;
    void stopLogging() override;

    DataLogThread *thread() const { return logThread; }

    // Makes the tag service create this backend for every project with logs.
    static void install();

private:
    DataLogThread *logThread;
};
