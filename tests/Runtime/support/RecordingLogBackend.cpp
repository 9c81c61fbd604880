/*
 * Passes logged records as events to the backend's own recorder, and keeps the newest instance
 * reachable through a static pointer.
 */
#include "RecordingLogBackend.h"

#include "AlarmLogEvent.h"
#include "DataLogEvent.h"

#include <QCoreApplication>

RecordingLogBackend *RecordingLogBackend::current = nullptr;

RecordingLogBackend::RecordingLogBackend()
{
    current = this;
}

RecordingLogBackend::~RecordingLogBackend()
{
    // A newer backend may have replaced the pointer already; it must survive this one's
    // destruction.
    if (current == this)
        current = nullptr;
}

void RecordingLogBackend::install()
{
    DataLogBackend::setFactory([](const QString &, QObject *, SceneDamage &) { return new RecordingLogBackend; });
}

void RecordingLogBackend::logData(const DataLogEvent &record)
{
    // sendEvent needs a non-const event and delivers it before returning, so a local copy is
    // enough.
    DataLogEvent copy(record);
    QCoreApplication::sendEvent(&recorder, &copy);
}

void RecordingLogBackend::logAlarm(const AlarmLogPayload &payload)
{
    AlarmLogEvent event(payload);
    QCoreApplication::sendEvent(&recorder, &event);
}
