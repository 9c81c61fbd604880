#pragma once

#include <QEvent>

// A buffer trend's array tag has its trigger bit set.
class ArrayTagValueChangeEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1007);
    ArrayTagValueChangeEvent(int tagId, int count) : QEvent(EventType), tagId(tagId), count(count) {}
    int tagId;
    int count;
};
