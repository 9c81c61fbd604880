#pragma once

#include <QEvent>

// A watched tag changed (recipes, trends).
class TagValueChangeEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1004);
    TagValueChangeEvent(int tagId, int value) : QEvent(EventType), tagId(tagId), value(value) {}
    int tagId;
    int value;
};
