/*
 * Turns a plain trigger() call into a signal; with nothing connected it has no effect.
 */
#include "JobObj.h"

JobObj::JobObj(QObject *parent) : QObject(parent) {}

void JobObj::trigger()
{
    emit triggered();
}
