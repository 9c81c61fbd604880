/*
 * Draws an empty table grid into a cached pixmap and paints that pixmap over the item's rounded
 * rectangle. The setters only mark the picture stale and ask for a repaint; paint() then calls
 * renderGrid() when the flag is set or the bounded size has changed. A repaint with neither reuses
 * the picture.
 */
#include "SimpleForm.h"

#include "ItemPicture.h"
#include "ItemTypes.h"

#include <QPainter>

SimpleForm::SimpleForm(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    m_picture = QPixmap(ItemPicture::bounded(geometryWidth(), geometryHeight()));
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
}

int SimpleForm::type() const
{
    return ItemType::SimpleForm;
}

void SimpleForm::setColumnNum(int n)
{
    m_columnNum = n;
    m_stale = true;
    update();
}

void SimpleForm::setRowNum(int n)
{
    m_rowNum = n;
    m_stale = true;
    update();
}

void SimpleForm::setPen(const QPen &pen)
{
    m_pen = pen;
    m_stale = true;
    update();
}

void SimpleForm::renderGrid(QPixmap *picture) const
{
    picture->fill(Qt::transparent);
    const int w = picture->width();
    const int h = picture->height();
    QPainter p(picture);
    p.setPen(m_pen);
    const int pw = m_pen.width();
    const qreal half = pw / 2.0;
    // A count of 0 draws only the first line of that direction.
    if (m_columnNum >= 0) {
        // Half the pen width stays free at both edges so the outer lines are not cut: 101 pixels,
        // pen 1 and 4 columns give a spacing of 25 and lines at 0.5, 25.5 and so on to 100.5.
        const qreal spacing = m_columnNum ? qreal(w - pw) / m_columnNum : 0;
        for (int i = 0; i <= m_columnNum; ++i) {
            const qreal x = i * spacing + half;
            p.drawLine(QPointF(x, half), QPointF(x, h - pw + half));
        }
    }
    if (m_rowNum >= 0) {
        const qreal spacing = m_rowNum ? qreal(h - pw) / m_rowNum : 0;
        for (int i = 0; i <= m_rowNum; ++i) {
            const qreal y = i * spacing + half;
            p.drawLine(QPointF(half, y), QPointF(w - pw + half, y));
        }
    }
}

void SimpleForm::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF g = geometry();
    const int left = qRound(g.x());
    const int top = qRound(g.y());
    // Both edges are rounded, not the width: x 0.4 and width 10.4 give 0 to 11.
    const QRect r(left, top, qRound(g.x() + g.width()) - left, qRound(g.y() + g.height()) - top);
    if (m_picture.size() != ItemPicture::bounded(r.size()) || m_stale) {
        m_picture = QPixmap(ItemPicture::bounded(r.size()));
        if (!r.isEmpty())
            renderGrid(&m_picture);
        m_stale = false;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawPixmap(r, m_picture);
}
