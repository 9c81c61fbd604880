#pragma once

#include <QEvent>
#include <QVariant>

// A tag's value with its limit state, for the tag's TagObj.
class OutOfLimitEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1003);
    OutOfLimitEvent(int tagId, quint8 limitState, const QVariant &value)
        : QEvent(EventType), tagId(tagId), limitState(limitState), value(value) {}
    int tagId;
    quint8 limitState;
    QVariant value;
};
