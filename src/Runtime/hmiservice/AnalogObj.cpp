/*
 * Turns a numeric alarm state into one of three signals; other numbers emit nothing.
 */
#include "AnalogObj.h"

AnalogObj::AnalogObj(QObject *parent) : QObject(parent) {}

void AnalogObj::emitAlarmState(int state)
{
    switch (state) {
    case 1: emit activated(); break;
    case 2: emit deActivated(); break;
    case 3: emit acknowledge(); break;
    default: break;
    }
}
