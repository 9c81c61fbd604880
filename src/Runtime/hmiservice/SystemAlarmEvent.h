#pragma once

#include <QEvent>
#include <QString>

// A system message of the runtime (numbers 100001 and up).
class SystemAlarmEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1002);
    SystemAlarmEvent(int number, const QString &text, const QString &text2 = QString())
        : QEvent(EventType), number(number), text(text), text2(text2) {}
    int number;
    QString text;
    QString text2;
};
