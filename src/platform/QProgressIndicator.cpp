/*
 * Draws a ring of twelve fading bars and turns it by 30 degrees on each tick of a widget timer.
 * startAnimation sets the timer going, timerEvent moves the angle and asks for a repaint, and
 * paintEvent draws from the angle and the colour. m_timerId is -1 while no timer runs, and the
 * slots test it so that at most one timer exists.
 */
#include "QProgressIndicator.h"

#include <QPainter>
#include <QTimerEvent>

QProgressIndicator::QProgressIndicator(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

QSize QProgressIndicator::sizeHint() const
{
    return QSize(40, 40);
}

void QProgressIndicator::startAnimation()
{
    m_angle = 0;
    if (m_timerId == -1)
        m_timerId = startTimer(m_delay);
}

void QProgressIndicator::stopAnimation()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
    update();
}

void QProgressIndicator::setAnimationDelay(int delayMs)
{
    m_delay = delayMs > 0 ? delayMs : 1;
    // A running timer keeps its old interval, so it is replaced; otherwise the delay waits for the
    // next start.
    if (m_timerId != -1) {
        killTimer(m_timerId);
        m_timerId = startTimer(m_delay);
    }
}

void QProgressIndicator::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void QProgressIndicator::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    m_angle = (m_angle + 30) % 360;
    update();
}

void QProgressIndicator::paintEvent(QPaintEvent*)
{
    const int side = qMin(width(), height());
    if (side <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal outer = side * 0.5;
    const qreal inner = outer * 0.38;
    const qreal capsuleHeight = outer - inner;
    const qreal capsuleWidth = side > 32 ? capsuleHeight * 0.23 : capsuleHeight * 0.35;
    const qreal radius = capsuleWidth / 2;
    for (int i = 0; i < 12; ++i) {
        QColor c = m_color;
        // The leading bar is opaque; the tail fades out behind it.
        c.setAlphaF(1.0 - (i / 12.0));
        p.save();
        p.translate(rect().center());
        // At angle 30, bar 0 stands at 30 degrees and bar 1 at 0, so the fainter bars trail a
        // clockwise turn.
        p.rotate(m_angle - i * 30.0);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(-capsuleWidth * 0.5, -(inner + capsuleHeight), capsuleWidth,
                                 capsuleHeight), radius, radius);
        p.restore();
    }
}
