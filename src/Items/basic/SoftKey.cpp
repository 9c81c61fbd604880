/*
 * Passes a press on at once but holds a release back for 100 ms; another release within that time
 * restarts the wait, so only one released signal follows.
 */
#include "SoftKey.h"

#include <QTimerEvent>

SoftKey::SoftKey(QObject *parent)
    : QObject(parent)
{
}

void SoftKey::slot_pressed()
{
    emit pressed();
}

void SoftKey::slot_released()
{
    if (m_releaseTimer)
        killTimer(m_releaseTimer);
    m_releaseTimer = startTimer(100);
}

void SoftKey::slot_tagValueChanged(const QVariant &, int)
{
}

void SoftKey::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_releaseTimer) {
        QObject::timerEvent(event);
        return;
    }
    killTimer(m_releaseTimer);
    m_releaseTimer = 0;
    emit released();
}
