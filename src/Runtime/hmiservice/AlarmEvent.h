#pragma once

#include <QEvent>
#include <QtGlobal>

// An alarm came, went or was acknowledged; key 2 x id (analog) or 2 x id + 1.
class AlarmEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1001);
    AlarmEvent(int key, quint8 state) : QEvent(EventType), key(key), state(state) {}
    int key;
    quint8 state;
};
