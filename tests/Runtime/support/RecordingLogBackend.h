#pragma once

#include "DataLogBackend.h"
#include "EventRecorder.h"

// A logging thread that only keeps the records handed to it.
class RecordingLogBackend : public DataLogBackend
{
public:
    RecordingLogBackend();
    ~RecordingLogBackend() override;
    // Kept as the events they are in the recorder, at once.
    void logData(const DataLogEvent &record) override;
    void logAlarm(const AlarmLogPayload &payload) override;
    void start() override { started = true; }
    void clearLog(int logId, bool isDataLog) override { calls.append(QStringLiteral("clear %1 %2").arg(logId).arg(isDataLog)); }
    void setDataLogActive(int logId, bool on) override { calls.append(QStringLiteral("data %1 %2").arg(logId).arg(on)); }
    void setAlarmLogActive(int logId, bool on) override { calls.append(QStringLiteral("alarm %1 %2").arg(logId).arg(on)); }
    void openAllLogs() override { calls.append(QStringLiteral("open")); }
    void closeAllLogs() override { calls.append(QStringLiteral("close")); }
    void stopLogging() override { calls.append(QStringLiteral("stop")); }

    EventRecorder recorder;
    bool started = false;
    QStringList calls;

    // The backend of the running project, null when none.
    static RecordingLogBackend *current;
    static void install();
};
