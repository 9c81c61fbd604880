/*
 * Draws a curve of point values and lets the operator change it at a ruler, by block or as a
 * whole. loadSettingCurve() fills m_curve from an array tag, the editing slots change it in
 * memory, and saveSettingCurve() writes it back. The ruler is kept both as a point index and as an
 * x in pixels, and the tags are written from the pixel, so placeRuler() has to run before
 * writeRulerTags(). Slots that change point values do nothing unless the curve has the length the
 * view expects.
 */
#include "BufferTrendView.h"

#include "CubicSpline.h"
#include "ItemPicture.h"
#include "TagApi.h"
#include "Trend.h"
#include "TrendManager.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
int clampValue(int v)
{
    return qBound(0, v, 1000);
}

int truncated(double v)
{
    // NaN, infinity and values beyond the int range become 0, because converting them to int is
    // undefined.
    return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? int(v) : 0;
}
} // namespace

BufferTrendView::BufferTrendView(QGraphicsItem *parent) : AbstractItem(parent)
{
    // Members are initialised before the constructor body, so amount() works here; with the
    // default 100 points the lines are 0 and 99.
    m_dividingLines = {0, amount() - 1};
    rulerTimer = new QTimer(this);
    connect(rulerTimer, &QTimer::timeout, this, &BufferTrendView::slot_moveRuler);
    spline = new CubicSpline;
    takeGeometry();
}

BufferTrendView::~BufferTrendView()
{
    delete spline;
}

void BufferTrendView::takeGeometry()
{
    const QRectF g = geometry();
    // The right edge of a QRect is left + width - 1, hence the - 1: left 10.4 and width 100 give
    // columns 10 to 109.
    rect = QRect(QPoint(qRound(g.left()), qRound(g.top())),
                 QPoint(qRound(g.left() + g.width()) - 1, qRound(g.top() + g.height()) - 1));
    width = rect.right() - rect.left() + 1;
    plotHeight = rect.height() - 2 * Margin;
}

double BufferTrendView::pxPerPoint() const
{
    // The plot is divided into amount() steps, not amount() - 1. With width 220 and 100 points a
    // step is 2 px, and the last point stands 198 px from the left margin, one step before the
    // right one.
    return (width - 2 * Margin) / amount();
}

double BufferTrendView::pointX(int i) const
{
    return Margin + rect.left() + i * pxPerPoint();
}

double BufferTrendView::valueY(double v) const
{
    // Screen y grows downwards, so 0 lies on the bottom margin. With a plotHeight of 200, value
    // 500 is 100 px above it.
    return (rect.bottom() - Margin) - v * plotHeight / 1000;
}

int BufferTrendView::pointValue(int i) const
{
    // An index outside the curve reads as 0, and fractions left by fitting are rounded.
    return i >= 0 && i < m_curve.size() ? qRound(m_curve.at(i).toDouble()) : 0;
}

int BufferTrendView::rulerPoint() const
{
    const double px = pxPerPoint();
    // Inverse of pointX(). The result can lie outside the curve, for example while m_rulerX is
    // still -1, so callers that use it as an index check it first.
    return px != 0 ? qRound((m_rulerX - Margin - rect.left()) / px) : 0;
}

// --- properties ----------------------------------------------------------

void BufferTrendView::setXMode(int mode)
{
    m_xMode = mode;
    setModified(true);
}

void BufferTrendView::setPointAmount(int amount)
{
    m_pointAmount = amount;
    // Marking the cache dirty also makes renderFrame() fit the dividing lines to the new amount.
    setModified(true);
}

void BufferTrendView::setRulerColor(const QColor &c)
{
    m_rulerColor = c;
    setModified(true);
}

void BufferTrendView::setScaleColor(const QColor &c)
{
    m_scaleColor = c;
    setModified(true);
}

void BufferTrendView::setTrendId(const QPoint &id)
{
    m_trendId = id;
    if (TrendManager *m = TrendManager::instance())
        m->registerView(this, id);
}

void BufferTrendView::setModified(bool on)
{
    cacheDirty = on;
    update();
}

void BufferTrendView::setDisplay(bool on)
{
    m_display = on;
    slot_setDisplay();
}

void BufferTrendView::slot_setDisplay()
{
    for (Trend *t : qAsConst(trends)) {
        // A failed write ends the pass, and the whole list is tried again after 500 ms. Trends
        // already written get the bit again. The retry reads m_display anew, so a change made
        // meanwhile is what gets written.
        if (!t->setControlBit(m_display)) {
            QTimer::singleShot(500, this, &BufferTrendView::slot_setDisplay);
            return;
        }
    }
}

void BufferTrendView::addTrend(Trend *trend, int row)
{
    if (!trend)
        return;
    // Trends of order 0 are drawn first.
    if (trend->style() == 0) {
        // Both lists change at the same end, so a trend and its row keep the same index.
        trends.prepend(trend);
        trendRows.prepend(row);
    } else {
        trends.append(trend);
        trendRows.append(row);
    }
    setModified(true);
}

// --- curve and tags ------------------------------------------------------

void BufferTrendView::loadSettingCurve(int arrayTagId, int)
{
    m_arrayTagId = arrayTagId;
    QList<QVariant> values;
    // When the read fails or returns nothing, the old curve stays. A result of another length is
    // taken over, but curveComplete() then blocks editing and saving.
    if (getArrayTagValues(arrayTagId, &values, amount()) && !values.isEmpty())
        m_curve = values;
    setModified(true);
    writeRulerTags();
}

void BufferTrendView::saveSettingCurve()
{
    if (m_arrayTagId == -1 || !curveComplete())
        return;
    QList<QVariant> values;
    values.reserve(m_curve.size());
    // pointValue() rounds, so the tag gets whole numbers even after fitting has left fractions.
    for (int i = 0; i < m_curve.size(); ++i)
        values << QVariant(pointValue(i));
    setArrayTagValues(m_arrayTagId, &values, qMin(amount(), values.size()), false);
}

void BufferTrendView::writeRulerTags()
{
    if (!curveComplete())
        return;
    const int index = rulerPoint();
    if (index < 0 || index >= m_curve.size())
        return;
    const int v = pointValue(index);
    // Values are kept in tenths: 455 goes out as 45.5. An id of -1 means no tag is set.
    if (m_yTagId != -1)
        setTagValue(m_yTagId, QVariant(double(float(v) / 10.0f)), false);
    if (m_xTagId != -1)
        setTagValue(m_xTagId, QVariant(index), false);
}

// --- ruler and dividing lines --------------------------------------------

void BufferTrendView::findBlock()
{
    for (int i = 0; i + 1 < m_dividingLines.size(); ++i) {
        const int a = m_dividingLines.at(i);
        const int b = m_dividingLines.at(i + 1);
        if (m_rulerIndex == a) {
            m_currentBlock = i;
            m_rulerOnLine = true;
            return;
        }
        if (m_rulerIndex == b) {
            m_currentBlock = i + 1;
            m_rulerOnLine = true;
            return;
        }
        if (a < m_rulerIndex && m_rulerIndex < b) {
            m_currentBlock = i;
            m_rulerOnLine = false;
            return;
        }
    }
}

void BufferTrendView::placeRuler()
{
    m_rulerX = pointX(m_rulerIndex);
}

void BufferTrendView::setCoordinatePos(int index)
{
    m_rulerIndex = qBound(0, index, amount() - 1);
    placeRuler();
    findBlock();
    writeRulerTags();
    update();
}

void BufferTrendView::moveCoordinateLine(bool back)
{
    bool moved = false;
    if (back && m_rulerIndex > 0) {
        --m_rulerIndex;
        moved = true;
    } else if (!back && m_rulerIndex < amount() - 1) {
        ++m_rulerIndex;
        moved = true;
    }
    // At either end nothing moves, and the tags are not written again.
    if (moved) {
        placeRuler();
        writeRulerTags();
        update();
    }
    findBlock();
}

void BufferTrendView::slot_moveRuler()
{
    moveCoordinateLine(rulerDirection);
}

void BufferTrendView::slot_stopMovingRuler()
{
    rulerTimer->stop();
}

void BufferTrendView::addDividingLine()
{
    if (m_dividingLines.size() < 2)
        return;
    for (int i = 0; i + 1 < m_dividingLines.size(); ++i) {
        // A ruler standing on an existing line adds no second one, and inserting between the two
        // neighbours keeps the list sorted.
        if (m_dividingLines.at(i) < m_rulerIndex && m_rulerIndex < m_dividingLines.at(i + 1)) {
            m_dividingLines.insert(i + 1, m_rulerIndex);
            m_rulerOnLine = true;
            m_currentBlock = i + 1;
            update();
            return;
        }
    }
}

void BufferTrendView::removeDividingLine()
{
    const int at = m_dividingLines.indexOf(m_rulerIndex);
    // The first and last line bound the curve and cannot be removed. The test also catches -1,
    // when the ruler is not on a line.
    if (at <= 0 || at >= m_dividingLines.size() - 1)
        return;
    m_dividingLines.removeAt(at);
    findBlock();
    update();
}

// --- editing -------------------------------------------------------------

void BufferTrendView::setCoordinatePosTagValue(QVariant value)
{
    if (!curveComplete())
        return;
    const int last = amount() - 1;
    // Fitting needs values at both ends, so the first pinned value also pins the end points as
    // they are now.
    if (!m_pinnedInitialised) {
        m_pinned[0] = pointValue(0);
        m_pinned[last] = pointValue(last);
        m_pinnedInitialised = true;
    }
    const int a = truncated(value.toDouble() * 10);
    // Moves the tenths to the nearest multiple of 5: 453 has remainder 3 and becomes 455, while
    // 452 becomes 450.
    const int b = clampValue(a % 5 > 2 ? a / 5 * 5 + 5 : a / 5 * 5);
    const int index = rulerPoint();
    if (index < 0 || index > last)
        return;
    m_pinned[index] = b;
    setPoint(index, QVariant(b));
    update();
}

void BufferTrendView::convertBlockCurveToLine()
{
    if (!curveComplete() || m_rulerOnLine || m_currentBlock < 0 || m_currentBlock + 1 >= m_dividingLines.size())
        return;
    const int x0 = m_dividingLines.at(m_currentBlock);
    const int x1 = m_dividingLines.at(m_currentBlock + 1);
    if (x0 < 0 || x1 >= m_curve.size() || x1 <= x0)
        return;
    const int y0 = pointValue(x0);
    const int y1 = pointValue(x1);
    // The two end points stay. double() keeps fractions that an integer division would lose. From
    // 200 at x 10 to 400 at x 20, point 15 becomes 300.
    for (int x = x0 + 1; x < x1; ++x)
        setPoint(x, QVariant(y0 + double(x - x0) * (y1 - y0) / (x1 - x0)));
    writeRulerTags();
    update();
}

void BufferTrendView::stretchBlockCurve()
{
    stretchBlock(5);
    writeRulerTags();
}

void BufferTrendView::shrinkBlockCurve()
{
    stretchBlock(-5);
    writeRulerTags();
}

void BufferTrendView::applySpline(const QList<int> &knots)
{
    // The knots take their heights from the current curve, so a point moved with setPoint() before
    // this call shapes the result.
    std::vector<int> xs, ys;
    for (int k : knots) {
        xs.push_back(k);
        ys.push_back(pointValue(k));
    }
    spline->setPoints(xs.data(), ys.data(), int(xs.size()));
    spline->evaluate(m_curve);
    // Keep no pointer into the vectors past this call.
    spline->setPoints(nullptr, nullptr, 0);
}

void BufferTrendView::stretchBlock(int d)
{
    if (!curveComplete() || m_currentBlock < 0 || m_currentBlock >= m_dividingLines.size())
        return;
    const int last = amount() - 1;
    // On a line just that one point moves, and it stops at 0 or 1000.
    if (m_rulerOnLine) {
        const int p = m_dividingLines.at(m_currentBlock);
        if (p < 0 || p > last)
            return;
        setPoint(p, QVariant(clampValue(pointValue(p) + d)));
        update();
        return;
    }
    if (m_currentBlock + 1 >= m_dividingLines.size())
        return;
    const int x0 = m_dividingLines.at(m_currentBlock);
    const int x1 = m_dividingLines.at(m_currentBlock + 1);
    // A block that is the entire curve is not stretched; at least one inner line is needed.
    if (x0 < 0 || x1 > last || x1 <= x0 || (x0 == 0 && x1 == last))
        return;
    const int r = rulerPoint();
    const int mid = x0 + (x1 - x0) / 2;
    // The ruler picks the point that moves: the middle, or the quarter point on its own side. In a
    // block from 20 to 60 a ruler at 40 moves point 40, at 22 point 30 and at 55 point 50.
    const int z = r == mid ? mid : r < mid ? x0 + (x1 - x0) / 4 : x1 - (x1 - x0) / 4;
    setPoint(z, QVariant(clampValue(pointValue(z) + d)));
    QList<int> knots;
    // The points just outside the block become knots too, which ties the new shape to the course
    // of the curve beyond the lines.
    if (x0 > 0)
        knots << x0 - 1;
    knots << x0 << z << x1;
    if (x1 < last)
        knots << x1 + 1;
    applySpline(knots);
    for (int i = 0; i <= last - 1; ++i)
        if (m_curve.at(i).toDouble() > 1000)
            setPoint(i, QVariant(1000));
    update();
}

void BufferTrendView::resetBlockCurve()
{
    if (!curveComplete())
        return;
    // The pins go as well, otherwise the next fit would bring the old values back. The whole curve
    // is set to 0, not just the current block.
    m_pinned.clear();
    m_pinnedInitialised = false;
    for (int i = 0; i < m_curve.size(); ++i)
        setPoint(i, QVariant(0));
    writeRulerTags();
    update();
}

void BufferTrendView::linearFitting()
{
    // The two pinned ends alone are not enough; one more pinned value is needed.
    if (!curveComplete() || m_pinned.size() <= 2)
        return;
    // QHash returns its keys in no fixed order, and the loop needs neighbours. Pins of 0 at point
    // 0 and 500 at point 10 put 250 at point 5.
    QList<int> keys = m_pinned.keys();
    std::sort(keys.begin(), keys.end());
    for (int i = 0; i + 1 < keys.size(); ++i) {
        const int k0 = keys.at(i), k1 = keys.at(i + 1);
        const int p0 = m_pinned.value(k0), p1 = m_pinned.value(k1);
        for (int x = k0 + 1; x < k1 && x < m_curve.size(); ++x)
            setPoint(x, QVariant(p0 + double(x - k0) * (p1 - p0) / (k1 - k0)));
    }
    update();
}

void BufferTrendView::curveFitting()
{
    if (!curveComplete() || m_pinned.size() < 3)
        return;
    // Three to six pins are joined by straight lines; from seven on the spline is used.
    if (m_pinned.size() <= 6) {
        linearFitting();
        return;
    }
    QList<int> keys = m_pinned.keys();
    std::sort(keys.begin(), keys.end());
    applySpline(keys);
    for (int i = 0; i + 1 < m_curve.size(); ++i)
        if (m_curve.at(i).toDouble() > 1000)
            setPoint(i, QVariant(1000));
    update();
}

void BufferTrendView::setWholeCurveThickness(double perMille)
{
    if (!curveComplete())
        return;
    // The argument is the change, not the factor: 50 gives 1.05 and -50 gives 0.95.
    const double f = 1 + truncated(perMille) / 1000.0;
    int s = pointValue(0), l = pointValue(0);
    for (int i = 1; i < m_curve.size(); ++i) {
        s = qMin(s, pointValue(i));
        l = qMax(l, pointValue(i));
    }
    // The extremes are tested before a point is changed, so the curve is scaled as a whole or left
    // as it was. A highest point of 960 with factor 1.05 would pass 1000 and is refused.
    if (truncated(s * f) < 0 || truncated(l * f) > 1000)
        return;
    for (int i = 0; i < m_curve.size(); ++i)
        setPoint(i, QVariant(truncated(pointValue(i) * f)));
    writeRulerTags();
    update();
}

void BufferTrendView::smoothWholeCurve(int step)
{
    if (!curveComplete() || step < 1)
        return;
    const int n = amount();
    const int b = n / step;
    QList<int> knots;
    // 100 points with step 30 give the knots 0, 30 and 60, and the last point 99 is added below. A
    // larger step keeps fewer of the old values.
    for (int k = 0; k < b; ++k)
        knots << k * step;
    if (knots.isEmpty() || knots.last() != n - 1)
        knots << n - 1;
    applySpline(knots);
    // Between its knots a spline can rise above them, so points over the top of the scale are cut
    // to 1000.
    for (int i = 0; i + 1 < m_curve.size(); ++i)
        if (m_curve.at(i).toDouble() > 1000)
            setPoint(i, QVariant(1000));
    update();
}

// --- events --------------------------------------------------------------

void BufferTrendView::keyPressEvent(QKeyEvent *event)
{
    AbstractItem::keyPressEvent(event);
    // Both Alt and Ctrl must be held. The base class has seen the key by then.
    if ((event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) != (Qt::AltModifier | Qt::ControlModifier))
        return;
    if (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)
        return;
    // The ruler writes the x and y tags: the item's right applies.
    if (!operatorAllowed())
        return;
    moveCoordinateLine(event->key() == Qt::Key_Left);
}

void BufferTrendView::focusInEvent(QFocusEvent *event)
{
    AbstractItem::focusInEvent(event);
    // The dotted focus frame is part of the cached pixmap, so a focus change needs a new one.
    setModified(true);
}

void BufferTrendView::focusOutEvent(QFocusEvent *event)
{
    AbstractItem::focusOutEvent(event);
    setModified(true);
}

// --- painting ------------------------------------------------------------

void BufferTrendView::renderFrame()
{
    // Coordinates here start at the item's own corner, since paint() puts the pixmap at
    // rect.topLeft(). Besides drawing, this settles state that paint() relies on: the ruler's
    // first position, the geometry of the trends and the dividing lines.
    const int W = width;
    const int H = rect.height();
    const double m = Margin;
    cache = QPixmap(ItemPicture::bounded(qMax(1, W), qMax(1, H)));
    cache.fill(Qt::transparent);
    QPainter p(&cache);
    if (hasFocus()) {
        p.setPen(QPen(QBrush(Qt::black), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        p.drawRect(QRect(QPoint(0, 0), QPoint(W - 2, H - 2)));
    }
    p.setFont(font());
    p.setPen(m_scaleColor);
    const double ph = H - 2 * m;
    p.drawLine(QPointF(m, H - m), QPointF(m, m));
    p.drawLine(QPointF(W - m, H - m), QPointF(W - m, m));
    for (int k = 0; k <= 20; ++k) {
        const double y = H - m - k * ph / 20;
        p.drawLine(QPointF(m - 4, y), QPointF(m, y));
        p.drawLine(QPointF(W - m, y), QPointF(W - m + 4, y));
    }
    const int yb = int(H - m + 1);
    const int yt = int(m - 1);
    p.drawLine(QPointF(m, yb), QPointF(W - m, yb));
    p.drawLine(QPointF(m, yt), QPointF(W - m, yt));
    for (int k = 0; k <= 20; ++k) {
        const double x = m + k * (W - 2 * m) / 20;
        p.drawLine(QPointF(x, yb), QPointF(x, yb + 4));
        p.drawLine(QPointF(x, yt), QPointF(x, yt - 4));
    }
    // -1 stands for a ruler not placed yet; the first frame puts it in the middle of the plot.
    if (m_rulerX == -1.0)
        m_rulerX = m + rect.left() + 0.5 * (width - 2 * m);
    for (Trend *t : qAsConst(trends))
        t->setGeometry(true, plotHeight, pxPerPoint(), int(m + rect.left()), width, int(m + rect.top()),
                       amount() + 1);
    // The ends follow the point amount; inner lines past a shorter curve go.
    const int last = amount() - 1;
    if (m_dividingLines.size() < 2)
        m_dividingLines = {0, last};
    m_dividingLines.first() = 0;
    m_dividingLines.last() = last;
    // Running from the back, a removal does not shift the indices still to be visited.
    for (int i = m_dividingLines.size() - 2; i > 0; --i)
        if (m_dividingLines.at(i) >= last || m_dividingLines.at(i) <= 0)
            m_dividingLines.removeAt(i);
}

void BufferTrendView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    takeGeometry();
    painter->setFont(font());
    painter->fillRect(rect, brush().color());
    // A changed size calls for a new frame even when the flag is not set.
    if (cacheDirty || cache.size() != rect.size()) {
        renderFrame();
        cacheDirty = false;
    }
    painter->drawPixmap(rect.topLeft(), cache);
    painter->setPen(m_scaleColor);
    const double m = Margin;
    painter->setPen(m_rulerColor);
    painter->drawLine(QPointF(m_rulerX, rect.bottom() - m + 1), QPointF(m_rulerX, rect.top() + m));
    // save() and restore() keep a trend's painter changes away from the rest; the curve below is
    // drawn with the ruler pen set above.
    for (Trend *t : qAsConst(trends)) {
        painter->save();
        t->draw(painter, QString::number(0), 0, 1000.0, 0.0, false);
        painter->restore();
    }
    const int top = int(rect.top() + m - 1);
    const int bottom = int(rect.bottom() - m + 1);
    QPolygon line;
    line.reserve(m_curve.size());
    for (int i = 0; i < m_curve.size(); ++i) {
        const int x = truncated(pointX(i));
        // A value outside the scale is drawn on the edge of the plot instead of across the
        // margins.
        const int y = qBound(top, truncated(valueY(m_curve.at(i).toDouble())), bottom);
        line << QPoint(x, y);
    }
    if (!line.isEmpty())
        painter->drawPolyline(line);
    if (m_dividingLines.size() > 2) {
        const double px = pxPerPoint();
        auto lineAt = [&](int index, const QColor &c) {
            const int x = truncated(index * px + rect.left() + m);
            painter->setPen(c);
            painter->drawLine(x, int(rect.bottom() - m + 1), x, int(rect.top() + m));
        };
        // Just the inner lines are drawn here; yellow goes over black for the line the ruler
        // stands on.
        for (int j = 1; j + 1 < m_dividingLines.size(); ++j) {
            lineAt(m_dividingLines.at(j), Qt::black);
            if (m_dividingLines.at(j) == m_rulerIndex)
                lineAt(m_dividingLines.at(j), Qt::yellow);
        }
        // A ruler between two lines marks its block by turning both bounds yellow, the ends of the
        // curve included.
        for (int i = 0; i + 1 < m_dividingLines.size(); ++i) {
            if (m_dividingLines.at(i) < m_rulerIndex && m_rulerIndex < m_dividingLines.at(i + 1)) {
                lineAt(m_dividingLines.at(i), Qt::yellow);
                lineAt(m_dividingLines.at(i + 1), Qt::yellow);
                break;
            }
        }
    }
}
