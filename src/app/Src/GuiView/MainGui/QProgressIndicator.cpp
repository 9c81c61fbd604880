#include "QProgressIndicator.h"

#include <QPainter>
#include <QTimerEvent>

QProgressIndicator::QProgressIndicator(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

void QProgressIndicator::startAnimation()
{
    m_angle = 0;
    if (m_timerId == 0)
        m_timerId = startTimer(m_delay);
}

void QProgressIndicator::stopAnimation()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
    update();
}

void QProgressIndicator::setAnimationDelay(int ms)
{
    m_delay = ms;
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = startTimer(m_delay);
    }
}

void QProgressIndicator::timerEvent(QTimerEvent*)
{
    m_angle = (m_angle + 30) % 360;
    update();
}

void QProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    const qreal outer = side * 0.5;
    const qreal inner = outer * 0.38;
    const qreal capsuleWidth = side * 0.09;
    for (int i = 0; i < 12; ++i) {
        QColor c(255, 255, 255);
        c.setAlphaF(1.0 - i / 12.0);
        p.save();
        p.translate(rect().center());
        p.rotate(m_angle - i * 30.0);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(-capsuleWidth / 2, -(inner + (outer - inner)), capsuleWidth,
                                 outer - inner),
                          capsuleWidth / 2, capsuleWidth / 2);
        p.restore();
    }
}
