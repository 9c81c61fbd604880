#pragma once

#include <QString>

#include <functional>

class QObject;

// The data logging thread as the tag service drives it. The logging
// subsystem installs a factory; without one a project logs nothing.
class DataLogBackend
{
public:
    using Factory = std::function<DataLogBackend *(const QString &projectDir, QObject *alarmAdmin)>;

    virtual ~DataLogBackend();
    // Receiver of the data log and alarm log events.
    virtual QObject *eventReceiver() = 0;
    virtual void start() = 0;
    virtual void clearLog(int logId, bool isDataLog) = 0;
    virtual void setDataLogActive(int logId, bool active) = 0;
    virtual void setAlarmLogActive(int logId, bool active) = 0;
    virtual void openAllLogs() = 0;
    virtual void closeAllLogs() = 0;
    virtual void stopLogging() = 0;

    static void setFactory(const Factory &factory);
    static bool hasFactory();
    static DataLogBackend *create(const QString &projectDir, QObject *alarmAdmin);
};
