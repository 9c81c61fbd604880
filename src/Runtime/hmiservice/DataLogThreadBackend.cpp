#include "DataLogThreadBackend.h"

#include "DataLogThread.h"

DataLogThreadBackend::DataLogThreadBackend(const QString &projectDir, QObject *alarmAdmin, SceneDamage &damage)
{
    DataLogThread::setProjectFolder(projectDir);
    logThread = new DataLogThread(alarmAdmin, damage);
    if (alarmAdmin && alarmAdmin->metaObject()->indexOfSlot("slot_logDatabaseCreated(int)") >= 0)
        QObject::connect(logThread, SIGNAL(createDatabaseFinished(int)), alarmAdmin,
                         SLOT(slot_logDatabaseCreated(int)), Qt::QueuedConnection);
}

DataLogThreadBackend::~DataLogThreadBackend()
{
    delete logThread;
}

void DataLogThreadBackend::logData(const DataLogEvent &record)
{
    logThread->offerData(record);
}

void DataLogThreadBackend::logAlarm(const AlarmLogPayload &payload)
{
    logThread->offerAlarm(payload);
}

void DataLogThreadBackend::start()
{
    logThread->start();
}

void DataLogThreadBackend::clearLog(int logId, bool isDataLog)
{
    logThread->clearLog(logId, isDataLog);
}

void DataLogThreadBackend::setDataLogActive(int logId, bool active)
{
    DataLogThread::setDataLogActive(logId, active);
}

void DataLogThreadBackend::setAlarmLogActive(int logId, bool active)
{
    DataLogThread::setAlarmLogActive(logId, active);
}

void DataLogThreadBackend::openAllLogs()
{
    logThread->openAllLogs();
}

void DataLogThreadBackend::closeAllLogs()
{
    logThread->closeAllLogs();
}

void DataLogThreadBackend::stopLogging()
{
    logThread->stopLogging();
}

void DataLogThreadBackend::install()
{
    DataLogBackend::setFactory([](const QString &projectDir, QObject *alarmAdmin, SceneDamage &damage) -> DataLogBackend * {
        return new DataLogThreadBackend(projectDir, alarmAdmin, damage);
    });
}
