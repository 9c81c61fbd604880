#include "SceneLog.h"

#include "LogDatWriter.h"
#include "SceneFiles.h"

bool SceneLog::add(const QString &scene, QString *why)
{
    LogDatWriter log;
    LogDatWriter::Log data;
    data.name = QStringLiteral("Values");
    log.dataLogs << data;
    LogDatWriter::Log alarms;
    alarms.name = QStringLiteral("Alarms");
    log.alarmLogs << alarms;
    return SceneFiles::addPacked(scene, QStringLiteral("log.dat"), log.logDat(), why);
}
