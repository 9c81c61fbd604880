/*
 * Paints the clock in two layers: a face kept in a pixmap until the size changes or markDirty() is
 * called, and hands drawn anew on each paint. A timer stores the current time once a second and
 * asks for a repaint. Both layers use a square of 240 units centred on the origin, so face and
 * hands scale alike.
 */
#include "Clock.h"

#include "ItemPicture.h"
#include "ItemTypes.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QPainter>
#include <QTimer>
#include <QtMath>

namespace {
QRect pixelRect(const QRectF &g)
{
    const int left = qRound(g.x());
    const int top = qRound(g.y());
    return QRect(left, top, qRound(g.x() + g.width()) - left, qRound(g.y() + g.height()) - top);
}
} // namespace

Clock::Clock(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    m_digitFont.setPointSize(18);
    m_dateTime = QDateTime::currentDateTime();
    m_face = QPixmap(ItemPicture::bounded(pixelRect(geometry()).size()));
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, SIGNAL(timeout()), this, SLOT(slot_updateTime()));
    m_timer->start();
}

int Clock::type() const
{
    return ItemType::Clock;
}

void Clock::markDirty()
{
    m_dirty = true;
    update();
}

void Clock::slot_updateTime()
{
    m_dateTime = QDateTime::currentDateTime();
    // The time is stored even when the scene is inactive and the repaint is skipped, so the next
    // paint is right at once.
    if (scene() && scene()->isActive())
        update();
}

void Clock::renderFace(QPixmap *pixmap) const
{
    pixmap->fill(Qt::transparent);
    QPainter p(pixmap);
    p.translate(pixmap->width() / 2.0, pixmap->height() / 2.0);
    // The shorter side sets the scale: 480 by 240 pixels gives 1, and the face stays round.
    const qreal s = qMin(pixmap->width(), pixmap->height()) / 240.0;
    p.scale(s, s);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(m_borderColor);
    p.drawEllipse(QRect(-116, -116, 232, 232));
    p.setBrush(m_faceColor);
    p.drawEllipse(QRect(-102, -102, 204, 204));
    p.setPen(QPen(m_markColor, 2));
    p.setBrush(m_markColor);
    // Twelve turns of 30 degrees end where they began, so the stroke loop starts from the same
    // angle.
    for (int i = 0; i < 12; ++i) {
        p.drawEllipse(QRect(94, -2, 4, 4));
        p.rotate(30);
    }
    for (int i = 0; i < 60; ++i) {
        p.rotate(6);
        // The turn comes first, so i = 4 stands at 30 degrees, where an hour dot already lies.
        if ((i + 1) % 5 != 0)
            p.drawLine(QLine(94, 0, 97, 0));
    }
    p.setFont(m_digitFont);
    p.setPen(m_digitColor);
    const QFontMetrics fm(m_digitFont);
    for (int i = 1; i <= 12; ++i) {
        const QString text = QString("%1").arg(i);
        const QSize size = fm.size(Qt::TextSingleLine, text);
        // Angle 0 points right, hence the quarter turn back: 3 gives 0, and 12 gives 270 degrees,
        // the top.
        const qreal a = i * M_PI / 6 - M_PI / 2;
        p.save();
        p.translate(75 * qCos(a), 75 * qSin(a));
        p.drawText(QPointF(-size.width() / 2.0, size.height() / 4.0), text);
        p.restore();
    }
}

void Clock::drawFace(QPainter *painter)
{
    const QRect r = pixelRect(geometry());
    // Compares with the bounded size, the one m_face was made with. Comparing with r.size() would
    // render the face on every paint whenever the bound had changed the size.
    if (m_face.size() != ItemPicture::bounded(r.size()) || m_dirty) {
        m_face = QPixmap(ItemPicture::bounded(r.size()));
        if (!r.isEmpty())
            renderFace(&m_face);
        m_dirty = false;
    }
    painter->drawPixmap(r, m_face);
}

void Clock::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF b = boundingRect();
    const qreal side = qMin(b.width(), b.height());
    const QPointF centre(geometry().x() + b.width() / 2, geometry().y() + b.height() / 2);
    drawFace(painter);
    painter->save();
    painter->translate(centre);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const qreal s = std::trunc(side) / 240.0;
    painter->scale(s, s);
    const QTime t = m_dateTime.time();
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_handColor);
    painter->save();
    // The hands are defined pointing up, so 0 degrees is twelve o'clock. Minutes carry the hour
    // hand along: 15:30 gives 15.5 * 30 = 465 degrees, a full turn plus 105.
    painter->rotate((t.hour() + t.minute() / 60.0) * 30);
    painter->drawConvexPolygon(QPolygon({QPoint(-2, 18), QPoint(2, 18), QPoint(2, -60), QPoint(-2, -60)}));
    painter->restore();
    painter->save();
    painter->rotate((t.minute() + t.second() / 60.0) * 6);
    painter->drawConvexPolygon(QPolygon({QPoint(-2, 28), QPoint(2, 28), QPoint(2, -80), QPoint(-2, -80)}));
    painter->restore();
    painter->save();
    painter->rotate(t.second() * 6);
    painter->drawPolygon(QPolygon({QPoint(-1, 0), QPoint(-1, -90), QPoint(1, -90), QPoint(1, 0), QPoint(4, 35),
                                   QPoint(-4, 35)}));
    painter->drawEllipse(QRect(-5, -5, 10, 10));
    painter->restore();
    painter->restore();
}
