#include "RecordingLogBackend.h"

RecordingLogBackend *RecordingLogBackend::current = nullptr;

RecordingLogBackend::RecordingLogBackend()
{
    current = this;
}

RecordingLogBackend::~RecordingLogBackend()
{
    if (current == this)
        current = nullptr;
}

void RecordingLogBackend::install()
{
    DataLogBackend::setFactory([](const QString &, QObject *) { return new RecordingLogBackend; });
}
