/*
 * Paints a chart of sampled trends with two value axes, a point axis and a movable ruler. Setters
 * that touch the look call refresh(), which marks the cached background stale; the next paint then
 * measures the axes, draws them into the pixmap and hands each trend its geometry. Running,
 * clearing and ruler moves call plain update() and reuse that pixmap. The axis widths found while
 * the background is rebuilt also bound the ruler and the mouse area, so those follow the last full
 * layout.
 */
#include "RealtimeBitTrendView.h"

#include "ItemPicture.h"
#include "ItemUtils.h"
#include "Trend.h"
#include "TrendManager.h"

#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
// Twelve significant digits in general format, so 0.1 prints as 0.1 and not as its long binary
// expansion.
QString valueText(double v)
{
    QString s;
    s.setNum(v, 'g', 12);
    return s;
}

// Converting an out-of-range double to unsigned is undefined in C++, so the range is tested first.
// 2.9 gives 2; negatives, NaN and anything from 2^32 up give 0.
unsigned truncatedUnsigned(double v)
{
    return v > 0 && v < 4294967296.0 ? unsigned(v) : 0u;
}
} // namespace

RealtimeBitTrendView::RealtimeBitTrendView(QGraphicsItem *parent) : GraphicsWidget(parent)
{
    setItemClassName(this, QStringLiteral("GraphicsWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white, Qt::SolidPattern));
    setPalette(pal);
    const QSize size = geometry().size().toSize();
    // A first size for use before painting; paint() measures it afresh.
    frameRect = QRect(QPoint(0, 0), size);
    itemWidth = frameRect.width();
    rulerRepeat = new QTimer(this);
    // While a ruler button is held, the ruler moves one pixel every 100 ms.
    rulerRepeat->setInterval(100);
    connect(rulerRepeat, &QTimer::timeout, this, &RealtimeBitTrendView::slot_moveRuler);
}

RealtimeBitTrendView::~RealtimeBitTrendView() = default;

void RealtimeBitTrendView::refresh()
{
    // update() alone would show the old pixmap again, with the old axes and trend geometry.
    stale = true;
    update();
}

// --- properties ----------------------------------------------------------

void RealtimeBitTrendView::setShowRuler(bool on)
{
    m_showRuler = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    refresh();
}

void RealtimeBitTrendView::setRulerColor(const QColor &c)
{
    m_rulerColor = c;
    refresh();
}

void RealtimeBitTrendView::setScaleColor(const QColor &c)
{
    m_scaleColor = c;
    refresh();
}

void RealtimeBitTrendView::setShowXAxis(bool on)
{
    m_showXAxis = on;
    refresh();
}

void RealtimeBitTrendView::setPointAmount(int amount)
{
    m_pointAmount = amount;
    refresh();
}

void RealtimeBitTrendView::setShowLeftYAxis(bool on)
{
    m_showLeftYAxis = on;
    refresh();
}

void RealtimeBitTrendView::setLeftYMin(double v)
{
    // An equal value returns early and saves rebuilding the background.
    if (v == m_leftYMin)
        return;
    m_leftYMin = v;
    refresh();
}

void RealtimeBitTrendView::setLeftYMax(double v)
{
    if (v == m_leftYMax)
        return;
    m_leftYMax = v;
    refresh();
}

void RealtimeBitTrendView::setShowRightYAxis(bool on)
{
    m_showRightYAxis = on;
    refresh();
}

void RealtimeBitTrendView::setRightYMin(double v)
{
    if (v == m_rightYMin)
        return;
    m_rightYMin = v;
    refresh();
}

void RealtimeBitTrendView::setRightYMax(double v)
{
    if (v == m_rightYMax)
        return;
    m_rightYMax = v;
    refresh();
}

void RealtimeBitTrendView::setXScale(double v)
{
    // A result of 0 is allowed here; the drawing code raises it through atLeastOne() before
    // dividing by it.
    m_xScale = truncatedUnsigned(v);
    refresh();
}

void RealtimeBitTrendView::setXFlag(double v)
{
    m_xFlag = truncatedUnsigned(v);
    refresh();
}

void RealtimeBitTrendView::setLeftYScale(double v)
{
    m_leftYScale = truncatedUnsigned(v);
    refresh();
}

void RealtimeBitTrendView::setLeftYFlag(double v)
{
    m_leftYFlag = truncatedUnsigned(v);
    refresh();
}

void RealtimeBitTrendView::setRightYScale(double v)
{
    m_rightYScale = truncatedUnsigned(v);
    refresh();
}

void RealtimeBitTrendView::setRightYFlag(double v)
{
    m_rightYFlag = truncatedUnsigned(v);
    refresh();
}

void RealtimeBitTrendView::setTrendId(const QPoint &id)
{
    m_trendId = id;
    if (TrendManager *m = TrendManager::instance())
        m->registerView(this, id);
}

void RealtimeBitTrendView::setShowMarkLabels(bool on)
{
    m_showMarkLabels = on;
    refresh();
}

// --- trends and ruler ----------------------------------------------------

void RealtimeBitTrendView::addTrend(Trend *trend, int)
{
    if (!trend)
        return;
    // The view stores the bare pointer and deletes no trend, so a trend must stay alive for as
    // long as it is listed. The refresh matters because layoutTrends(), which gives the newcomer
    // its geometry, runs just when the background is stale.
    trends.append(trend);
    refresh();
}

void RealtimeBitTrendView::setTrendsRunning(bool on)
{
    for (Trend *t : qAsConst(trends))
        t->setRunning(on);
    // Axes do not depend on the running state, so the cached background stays good.
    update();
}

void RealtimeBitTrendView::startTrends()
{
    setTrendsRunning(true);
}

void RealtimeBitTrendView::stopTrends()
{
    setTrendsRunning(false);
}

void RealtimeBitTrendView::clearTrends()
{
    for (Trend *t : qAsConst(trends))
        t->clear();
    update();
}

void RealtimeBitTrendView::moveRuler(bool left)
{
    if (left) {
        // The ruler stops one pixel short of either axis.
        if (m_rulerX > m_leftAxisWidth + 1) {
            --m_rulerX;
            update();
        }
    } else if (m_rulerX < itemWidth - m_rightAxisWidth - 1) {
        ++m_rulerX;
        update();
    }
}

void RealtimeBitTrendView::slot_moveRulerLeft()
{
    if (!m_showRuler)
        return;
    // The first step is taken at once, so a short press still moves the ruler; the timer supplies
    // the rest until slot_stopMovingRuler().
    moveRuler(true);
    rulerLeft = true;
    rulerRepeat->start();
}

void RealtimeBitTrendView::slot_moveRulerRight()
{
    if (!m_showRuler)
        return;
    moveRuler(false);
    rulerLeft = false;
    rulerRepeat->start();
}

void RealtimeBitTrendView::slot_moveRuler()
{
    moveRuler(rulerLeft);
}

void RealtimeBitTrendView::slot_stopMovingRuler()
{
    rulerRepeat->stop();
}

void RealtimeBitTrendView::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    GraphicsWidget::mousePressEvent(event);
    // The plot without its axes: a press on a scale leaves the ruler where it is.
    const QRect plot(QPoint(int(m_leftAxisWidth + 1), 0),
                     QPoint(frameRect.right() - int(m_rightAxisWidth + 1), frameRect.bottom() - int(xAxisHeight + 1)));
    if (plot.contains(event->pos().toPoint())) {
        m_rulerX = int(event->pos().x());
        update();
    }
    // Done after the base handler, so the event ends up accepted whatever that handler decided.
    event->accept();
}

void RealtimeBitTrendView::keyPressEvent(QKeyEvent *event)
{
    GraphicsWidget::keyPressEvent(event);
    // Ctrl and Alt must both be down; Shift or other modifiers beside them make no difference.
    if (!m_showRuler
        || (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) != (Qt::AltModifier | Qt::ControlModifier))
        return;
    if (event->key() == Qt::Key_Left)
        moveRuler(true);
    else if (event->key() == Qt::Key_Right)
        moveRuler(false);
}

void RealtimeBitTrendView::focusInEvent(QFocusEvent *event)
{
    GraphicsWidget::focusInEvent(event);
    refresh();
}

void RealtimeBitTrendView::focusOutEvent(QFocusEvent *event)
{
    GraphicsWidget::focusOutEvent(event);
    refresh();
}

// --- painting ------------------------------------------------------------

void RealtimeBitTrendView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const int height = qRound(size().height());
    itemWidth = qRound(size().width());
    frameRect = QRect(0, 0, itemWidth, height);
    painter->setFont(font());
    painter->fillRect(frameRect, Qt::white);
    painter->setClipRect(frameRect, Qt::ReplaceClip);
    if (frameRect.isEmpty())
        return;
    // The pixmap was made at the bounded size, so the comparison has to use the bounded size too;
    // comparing with the raw size would rebuild it on each paint whenever the two differ.
    if (stale || cache.size() != ItemPicture::bounded(frameRect.size())) {
        cache = QPixmap(ItemPicture::bounded(frameRect.size()));
        cache.fill(palette().color(QPalette::Window));
        QPainter p(&cache);
        p.setFont(font());
        // A mere size change gets here with stale still false, and background() does its measuring
        // and axis drawing only when it is true.
        stale = true;
        background(&p);
        stale = false;
    }
    painter->drawPixmap(frameRect.topLeft(), cache);
    // With stale now false this call draws no axes; it sets the pen and clips the painter to the
    // plot, which keeps the trends off the scales.
    background(painter);
    for (Trend *t : qAsConst(trends)) {
        painter->save();
        t->draw(painter, QString(), 0, m_leftYMax, m_leftYMin, false);
        painter->restore();
    }
    // -1 means the ruler has not been placed yet. It goes on the middle point rather than the
    // middle pixel: with a plot 400 wide and 5 points, 400 / 5 * (5 / 2) puts it 160 from the left
    // axis.
    if (m_rulerX == -1) {
        const int n = amount();
        m_rulerX = int(m_leftAxisWidth + frameRect.left()
                       + (itemWidth - m_leftAxisWidth - m_rightAxisWidth) / n * (n / 2));
    }
    painter->setPen(m_rulerColor);
    painter->drawLine(QPointF(m_rulerX, height - xAxisHeight), QPointF(m_rulerX, 0));
}

void RealtimeBitTrendView::background(QPainter *painter)
{
    painter->setPen(m_scaleColor);
    // Taken before the axes are drawn, as they use it to place labels and to judge crowding.
    ascent = painter->fontMetrics().ascent();
    if (stale) {
        // The order matters: the point axis height fixes the plot height, the value axes need that
        // height, the point axis needs both their widths, and the trends need all of these.
        xAxisHeight = m_showXAxis ? 2 * painter->fontMetrics().height() : 0;
        m_plotHeight = frameRect.height() - xAxisHeight - 3;
        m_leftAxisWidth = drawValueAxis(painter, {true, m_showLeftYAxis, m_leftYMin, m_leftYMax,
                                                  atLeastOne(m_leftYScale), atLeastOne(m_leftYFlag), &m_leftLabels});
        m_rightAxisWidth = drawValueAxis(painter, {false, m_showRightYAxis, m_rightYMin, m_rightYMax,
                                                   atLeastOne(m_rightYScale), atLeastOne(m_rightYFlag),
                                                   &m_rightLabels});
        drawPointAxis(painter);
        layoutTrends();
    }
    painter->setClipRect(QRect(int(m_leftAxisWidth + 1), 0, int(itemWidth - m_leftAxisWidth - m_rightAxisWidth - 1),
                               int(m_plotHeight + 1)),
                         Qt::ReplaceClip);
}

// Draws one value axis and returns the width it takes up, 0 when hidden. The label list is emptied
// first, so a hidden axis leaves no old labels behind.
double RealtimeBitTrendView::drawValueAxis(QPainter *painter, const Axis &a)
{
    a.labels->clear();
    if (!a.shown)
        return 0;
    const QFontMetrics fm = painter->fontMetrics();
    const double H = m_plotHeight;
    painter->setPen(m_scaleColor);
    // x of something `offset` pixels in from this axis's own side.
    auto side = [&](double offset) { return a.left ? offset : itemWidth - offset; };
    // Left labels end at the column's edge and right labels begin at it, so both sit flush against
    // their ticks. Each one is also recorded with its position.
    auto label = [&](double v, int column, int baseline) {
        const QString text = valueText(v);
        const int w = fm.horizontalAdvance(text);
        const int x = a.left ? column - w : itemWidth - column;
        painter->drawText(QPointF(x, baseline), text);
        a.labels->append({text, x, baseline});
    };
    // Equal limits would divide by zero in the scaling below, so this axis gets a bare line and at
    // most one label.
    if (a.min == a.max) {
        int width = 2;
        if (m_showMarkLabels) {
            const QString text = valueText(a.min);
            width = fm.horizontalAdvance(text);
            const int x = a.left ? 0 : itemWidth - width;
            painter->drawText(QPointF(x, H), text);
            a.labels->append({text, x, int(H)});
        }
        painter->drawLine(QPointF(side(width), 0), QPointF(side(width), H));
        return width;
    }
    const double S = a.scale;
    // Pixels per minor step: a height of 200 over a range of 0 to 100 with scale 5 gives 10.
    const double m = std::fabs(S * H / (a.max - a.min));
    // Minor ticks nearer than two pixels would merge into a block, so they are left out.
    const bool minorTicks = m >= 2;
    const double M = S * a.flag;
    // A millionth of a major step absorbs rounding, so a limit that is a hair off a multiple still
    // counts as that multiple.
    const double e = M * 0.000001;
    // Labels are crowded when major steps lie closer together than the height of the text; then
    // just the two ends are labelled.
    const bool dense = m * a.flag < ascent;
    const bool ascending = a.min <= a.max;
    double lo, hi;
    // Crowded axes round both ends inward to multiples that lie within the range, others outward.
    // From 3 to 97 with a major step of 25 that is 25 and 75, or 0 and 100. Comparing the two
    // flags also covers axes whose minimum is the larger value, where inward and outward swap
    // floor and ceil.
    if (dense == ascending) {
        lo = M * std::ceil((a.min - e) / M);
        hi = M * std::floor((a.max + e) / M);
    } else {
        lo = M * std::floor((a.min + e) / M);
        hi = M * std::ceil((a.max - e) / M);
    }
    // The minimum sits at the bottom, y = H, and the maximum at the top, y = 0.
    auto yOf = [&](double v) { return H - (v - a.min) * H / (a.max - a.min); };
    const int column = m_showMarkLabels
                           ? qMax(fm.horizontalAdvance(valueText(a.min)), fm.horizontalAdvance(valueText(a.max)))
                           : 2;
    const double axisX = side(column + 10);
    if (m_showMarkLabels) {
        // A limit gets its label here when it is itself a major value, drawn just inside the
        // plot's edge.
        if (lo == a.min)
            label(lo, column, int(H));
        else if (dense)
            label(minorTicks ? lo : a.min, column, int(H));
        if (!dense) {
            const double step = ascending ? M : -M;
            // Labels the majors strictly between the limits: 0 to 100 in steps of 25 gives 25, 50
            // and 75.
            for (double v = lo + step; ascending ? v < a.max : v > a.max; v += step) {
                // A step too small to change v at this magnitude would loop forever.
                if (v + step == v)
                    break;
                if (ascending ? v > a.min : v < a.min)
                    label(v, column, int(yOf(v) + ascent / 2));
            }
        }
        if (hi == a.max)
            label(hi, column, ascent);
        else if (dense)
            label(minorTicks ? hi : a.max, column, ascent);
    }
    const double out = a.left ? -1 : 1;
    if (minorTicks) {
        double y = yOf(lo);
        qint64 k = 0;
        // The rounded start can lie below the plot. Steps are skipped but still counted, which
        // keeps the long ticks on major values: for 3 to 97 at a height of 188 with scale 5, the
        // start is at 194 and the first tick at 184 with k = 1.
        while (y > H) {
            y -= m;
            ++k;
        }
        for (; y > 0; y -= m, ++k)
            painter->drawLine(QPointF(axisX, y), QPointF(axisX + out * (k % a.flag == 0 ? 8 : 4), y));
    } else {
        painter->drawLine(QPointF(axisX, H), QPointF(axisX + out * 10, H));
        if (hi != a.max)
            painter->drawLine(QPointF(axisX, 0), QPointF(axisX + out * 10, 0));
    }
    painter->drawLine(QPointF(axisX, 0), QPointF(axisX, H));
    // The label column plus ten pixels, which is room for the ticks that point outward.
    return column + 10;
}

void RealtimeBitTrendView::drawPointAxis(QPainter *painter)
{
    // Emptied before the visibility test, so a hidden axis keeps no old ticks or labels.
    m_pointTicks.clear();
    m_pointLabels.clear();
    if (!m_showXAxis)
        return;
    const double y = m_plotHeight + 1;
    const double x0 = m_leftAxisWidth + 1;
    const double x1 = itemWidth - (m_rightAxisWidth + 1);
    painter->setPen(m_scaleColor);
    painter->drawLine(QPointF(x0, y), QPointF(x1, y));
    const unsigned scale = atLeastOne(m_xScale);
    const unsigned flag = atLeastOne(m_xFlag);
    const int n = amount();
    // Width of one tick step: 100 points across 400 pixels with scale 5 gives 20.
    const double w = scale * (itemWidth - (m_leftAxisWidth + 1) - (m_rightAxisWidth + 1)) / n;
    for (qint64 k = 0; k * scale <= qint64(n); ++k) {
        const double x = x0 + k * w;
        const int length = k % flag == 0 ? 8 : 4;
        painter->drawLine(QPointF(x, y), QPointF(x, y + length));
        m_pointTicks.append(QPoint(int(x), length));
    }
    const QFontMetrics fm = painter->fontMetrics();
    const int baseline = int(y + ascent + 8);
    auto label = [&](qint64 v, double x, int align) {
        const QString text = valueText(double(v));
        const int tw = fm.horizontalAdvance(text);
        // The first label starts at its tick, inner ones are centred and the last ends at its
        // tick, so the outer labels stay within the axis.
        const double at = align < 0 ? x : align == 0 ? x - tw / 2 : x - tw;
        painter->drawText(QPointF(at, baseline), text);
        m_pointLabels.append({text, int(at), baseline});
    };
    label(0, x0, -1);
    // Widened before multiplying, since the product of two unsigned values could wrap. Scale 5 and
    // flag 4 label 20, 40 and so on.
    const qint64 major = qint64(scale) * flag;
    for (qint64 j = 1;; ++j) {
        const qint64 v = major * j;
        if (v > n)
            break;
        // A label that falls exactly on the last point is right-aligned; if the major step misses
        // that point, the end goes unlabelled.
        label(v, x0 + j * w * flag, v < n ? 0 : 1);
    }
}

void RealtimeBitTrendView::layoutTrends()
{
    const int n = amount();
    // Uses the axis widths just measured, so it has to run after both value axes are drawn.
    m_pointSpacing = (itemWidth - m_leftAxisWidth - m_rightAxisWidth) / n;
    for (Trend *t : qAsConst(trends))
        t->setGeometry(true, m_plotHeight, m_pointSpacing, int(frameRect.left() + m_leftAxisWidth + 1), 0, 0, n);
}
