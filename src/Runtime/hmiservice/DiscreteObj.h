#pragma once

#include <QObject>

// Signal carrier of one alarm for items and scripts.
class DiscreteObj : public QObject
{
    Q_OBJECT
public:
    explicit DiscreteObj(QObject *parent);
    // 1 activated, 2 deactivated, 3 acknowledged; other states do nothing.
    void emitAlarmState(int state);

signals:
    void activated();
    void deActivated();
    void acknowledge();
    void edit();
};
