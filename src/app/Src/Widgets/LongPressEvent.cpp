/*
 * Filters the target's mouse events: a press starts a timer, a release stops it, and if the timer
 * runs out first with the cursor still near the press point, the long press is signalled.
 */
#include "LongPressEvent.h"

#include <QCursor>
#include <QEvent>
#include <QTimer>

LongPressEvent::LongPressEvent(QObject* target)
    : QObject(target)
{
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &LongPressEvent::on_pressTimeout);
    if (target)
        target->installEventFilter(this);
}

bool LongPressEvent::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // A further press while one is being timed is swallowed and does not restart the timing.
        if (m_timer->isActive())
            return true;
        m_timer->start(m_holdMs);
        m_triggered = false;
        m_pressPos = QCursor::pos();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_timer->stop();
        // m_triggered stays set until the next timed press.
        if (m_triggered)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void LongPressEvent::on_pressTimeout()
{
    m_checkPos = QCursor::pos();
    // The timer repeats by default, so it is stopped by hand after one shot.
    m_timer->stop();
    // Up to 29 pixels of drift per axis is tolerated; 30 on either one makes it a drag, and the
    // release then reaches the target as usual.
    if (qAbs(m_checkPos.x() - m_pressPos.x()) > 29 || qAbs(m_checkPos.y() - m_pressPos.y()) > 29)
        return;
    m_triggered = true;
    emit longPressEventTriggered();
}
