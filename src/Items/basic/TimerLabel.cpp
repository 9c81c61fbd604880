#include "TimerLabel.h"

TimerLabel::TimerLabel(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TimerLabel::timeout);
    setBrush(QBrush(Qt::red, Qt::SolidPattern));
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
}

void TimerLabel::slot_tagValueChanged(const QVariant &value, int)
{
    if (m_timer.isSingleShot() && m_started)
        return;
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok)
        return;
    if (v == m_onValue) {
        m_timer.start();
        m_started = true;
    } else {
        m_timer.stop();
    }
}
