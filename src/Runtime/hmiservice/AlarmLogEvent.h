#pragma once

#include "AlarmLogPayload.h"

#include <QEvent>

// One alarm log record for the logging thread.
class AlarmLogEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1006);
    explicit AlarmLogEvent(const AlarmLogPayload &payload) : QEvent(EventType), payload(payload) {}
    AlarmLogPayload payload;
};
