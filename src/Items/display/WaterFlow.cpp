/*
 * Animates a strip of cells in groups of three, one of them a gap, by moving the gap one cell per
 * timer tick. Tag values start and stop the timer. The cells are filled anew on each paint, while
 * the frame and dividing lines sit in a pixmap redrawn only when the size or one of their settings
 * changes.
 */
#include "WaterFlow.h"

#include "ItemPicture.h"
#include "ItemTypes.h"

#include <QPainter>
#include <QTimer>

WaterFlow::WaterFlow(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    m_overlay = QPixmap(ItemPicture::bounded(geometryWidth(), geometryHeight()));
    m_timer = new QTimer(this);
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
    // Runs from construction, so the strip flows until a tag value stops it.
    m_timer->start(m_intervalTime);
    connect(m_timer, SIGNAL(timeout()), this, SLOT(slot_update()));
}

int WaterFlow::type() const
{
    return ItemType::WaterFlow;
}

void WaterFlow::markStale()
{
    m_stale = true;
    update();
}

void WaterFlow::setWaterBlkFgd(const QColor &c)
{
    // No markStale() needed: cell colours are not part of the overlay.
    m_block.setColor(c);
    update();
}

void WaterFlow::setWaterBlkBgd(const QColor &c)
{
    m_gap.setColor(c);
    update();
}

void WaterFlow::setBorderLineColor(const QColor &c)
{
    m_borderLineColor = c;
    markStale();
}

void WaterFlow::setBrushStyle(Qt::BrushStyle style)
{
    m_block.setStyle(style);
    m_gap.setStyle(style);
    update();
}

void WaterFlow::setHasBorderLine(bool on)
{
    m_hasBorderLine = on;
    markStale();
}

void WaterFlow::setIsHorizonal(bool on)
{
    m_isHorizonal = on;
    markStale();
}

void WaterFlow::setBlockNum(int n)
{
    m_blockNum = n;
    markStale();
}

void WaterFlow::setIntervalTime(int ms)
{
    m_intervalTime = ms;
    // Restarts the current wait of a running timer; a stopped one stays stopped.
    m_timer->setInterval(ms);
}

bool WaterFlow::isFlowing() const
{
    return m_timer->isActive();
}

void WaterFlow::slot_tagValueChanged(const QVariant &value, int)
{
    if (inInactiveScene())
        return;
    // Has to come before toBool(), which would read this text as true and start the flow.
    if (value.toString() == QLatin1String("#####")) {
        if (m_timer->isActive())
            m_timer->stop();
        return;
    }
    if (value.toBool()) {
        // start() on a running timer begins its wait again, so reports arriving faster than the
        // interval would freeze the strip.
        if (!m_timer->isActive())
            m_timer->start(m_intervalTime);
    } else if (m_timer->isActive()) {
        m_timer->stop();
    }
}

void WaterFlow::slot_update()
{
    // Adding 2 steps back without going negative: 0, 2, 1, 0.
    m_phase = m_flowDirection ? (m_phase + 1) % 3 : (m_phase + 2) % 3;
    update();
}

void WaterFlow::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF g = geometry();
    const int left = qRound(g.x());
    const int top = qRound(g.y());
    // Rounds the sum, not the width: x 0.4 and width 10.4 end at 11, where the rounded parts would
    // add up to 10.
    const int right = qRound(g.x() + g.width());
    const int bottom = qRound(g.y() + g.height());
    const int d = m_hasBorderLine ? 1 : 0;
    const qreal areaWidth = right - left - d;
    const qreal areaHeight = bottom - top - d;
    painter->save();
    const int n = m_blockNum;
    if (n > 0) {
        const int cells = 3 * n;
        // Phases 0, 1, 2 put the gap at 2, 1, 0, so a rising phase moves it towards the left or
        // top.
        const int gapIndex = m_phase == 0 ? 2 : m_phase == 1 ? 1 : 0;
        for (int i = 0; i < cells; ++i) {
            QRectF cell;
            if (m_isHorizonal) {
                const qreal w = areaWidth / cells;
                cell = QRectF(left + i * w, top, w, areaHeight);
            } else {
                const qreal h = areaHeight / cells;
                cell = QRectF(left, top + i * h, areaWidth, h);
            }
            painter->fillRect(cell, i % 3 == gapIndex ? m_gap : m_block);
        }
    }
    const QSize size = ItemPicture::bounded(right - left, bottom - top);
    if (m_overlay.size() != size || m_stale) {
        m_overlay = QPixmap(size);
        m_overlay.fill(Qt::transparent);
        if (m_hasBorderLine && !size.isEmpty()) {
            QPainter p(&m_overlay);
            p.setPen(QPen(m_borderLineColor, 1));
            const int w = size.width();
            const int h = size.height();
            p.drawRect(0, 0, w - 1, h - 1);
            const int cells = 3 * n;
            // Without blocks (n 0 or less) just the frame is drawn.
            if (cells >= 2) {
                for (int i = 1; i < cells; ++i) {
                    if (m_isHorizonal) {
                        // With w 100 and n 2 the first line is at 99 / 6 - 0.5 = 16, by the cell
                        // edge at 16.5.
                        const qreal x = i * (w - 1) / qreal(cells) - 0.5;
                        p.drawLine(QPointF(x, 0), QPointF(x, h - 1));
                    } else {
                        const qreal y = i * (h - 1) / qreal(cells) - 0.5;
                        p.drawLine(QPointF(0, y), QPointF(w - 1, y));
                    }
                }
            }
        }
        m_stale = false;
    }
    // Painted after the cells, which would otherwise hide the lines.
    painter->drawPixmap(left, top, m_overlay);
    painter->restore();
}
