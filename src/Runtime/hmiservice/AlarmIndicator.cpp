/*
 * Paints the count centred in white, on red while flashing is set and on dark red otherwise; the
 * setters request a repaint only when their value really changes.
 */
#include "AlarmIndicator.h"

#include <QPainter>

AlarmIndicator::AlarmIndicator(QWidget *parent) : QWidget(parent) {}

void AlarmIndicator::setAlarmCount(int c)
{
    if (count == c)
        return;
    count = c;
    update();
}

void AlarmIndicator::setFlashing(bool on)
{
    if (flashing == on)
        return;
    flashing = on;
    update();
}

void AlarmIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), flashing ? Qt::red : Qt::darkRed);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QString::number(count));
}
