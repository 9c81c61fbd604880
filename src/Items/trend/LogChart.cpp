#include "LogChart.h"

#include "ItemPicture.h"
#include "ItemUtils.h"
#include "ScrollbarItem.h"
#include "TableItem.h"
#include "Trend.h"

#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QColor Grey(128, 128, 128, 255);

QString valueText(double v)
{
    QString s;
    s.setNum(v, 'G', 12);
    return s;
}

int textWidth(const QFontMetrics &fm, const QString &text)
{
    return fm.horizontalAdvance(text);
}

// Seconds to a multiple of five, raised when it is not one.
int toMultipleOfFive(int seconds)
{
    return seconds % 5 ? seconds / 5 * 5 + 5 : seconds;
}
} // namespace

const double LogChart::ZoomTable[9] = {16, 8, 4, 2, 1, 0.5, 0.25, 0.12, 0.06};

LogChart::LogChart(QGraphicsItem *parent) : GraphicsWidget(parent)
{
    setItemClassName(this, QStringLiteral("GraphicsWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(80);
    scrollbar = new ScrollbarItem(this);
    scrollbar->setRange(0, 50);
    connect(scrollbar, &ScrollbarItem::valueChanged, this, &LogChart::slot_scrollValueChanged);
    rulerTimer = new QTimer(this);
    rulerTimer->setInterval(100);
    connect(rulerTimer, &QTimer::timeout, this, &LogChart::slot_moveRuler);
}

LogChart::~LogChart() = default;

double LogChart::ceilToMultiple(double x, double s)
{
    return std::ceil((x - 1e-6 * s) / s) * s;
}

double LogChart::floorToMultiple(double x, double s)
{
    return std::floor((x + 1e-6 * s) / s) * s;
}

void LogChart::addTrend(Trend *trend, int row)
{
    if (!trend)
        return;
    trends.append(trend);
    trendRows.append(row);
    geometryChanged = true;
    update();
}

void LogChart::invalidate()
{
    cacheDirty = true;
    update();
}

void LogChart::setMainGridVisible(bool on)
{
    mainGrid = on;
    invalidate();
}

void LogChart::setMinGridVisible(bool on)
{
    minorGrid = on;
    invalidate();
}

QFont LogChart::viewFont() const
{
    if (auto *view = qobject_cast<GraphicsWidget *>(parentWidget()))
        return view->font();
    return font();
}

void LogChart::setRulerX(int x)
{
    m_rulerX = x;
    update();
}

QString LogChart::rulerTime() const
{
    const double width = m_plotRight - m_plotLeft;
    const qint64 back = width > 0 ? qint64(std::trunc(spanUsed() * (m_rulerX - m_plotLeft) / width)) : 0;
    return QDateTime::fromString(m_endTime, TimeFormat).addSecs(-back).toString(TimeFormat);
}

// --- time window ---------------------------------------------------------

void LogChart::shiftWindow(int seconds)
{
    m_endTime = QDateTime::fromString(m_endTime, TimeFormat).addSecs(seconds).toString(TimeFormat);
    m_endLabel = QDateTime::fromString(m_endLabel, displayFormat).addSecs(seconds).toString(displayFormat);
}

void LogChart::reloadTrends(bool on)
{
    for (Trend *t : qAsConst(trends)) {
        t->setHistoryMode(true);
        t->setQueryPending(on);
    }
}

void LogChart::resetTrends(bool on)
{
    // A reload still pending from a page left before it was drawn would
    // bring that page's samples back onto the live page.
    for (Trend *t : qAsConst(trends)) {
        t->setHistoryMode(false);
        t->setQueryPending(false);
        t->setClearPending(on);
    }
}

void LogChart::zoomTo(int index)
{
    m_scale = ZoomTable[index];
    m_span = int(m_baseSpan * m_scale);
    geometryChanged = true;
    if (m_pageOffset != 0)
        reloadTrends();
    invalidate();
}

void LogChart::slot_zoomIn()
{
    const double *end = ZoomTable + 9;
    const double *at = std::find(ZoomTable, end, m_scale);
    if (at == end || at == end - 1)
        return;
    zoomTo(int(at - ZoomTable) + 1);
}

void LogChart::slot_zoomOut()
{
    const double *end = ZoomTable + 9;
    const double *at = std::find(ZoomTable, end, m_scale);
    if (at == end || at == ZoomTable)
        return;
    zoomTo(int(at - ZoomTable) - 1);
}

void LogChart::slot_scrollValueChanged(int v)
{
    if (v == m_pageOffset)
        return;
    const int old = m_pageOffset;
    const qint64 d = qAbs(qint64(v) - old);
    m_pageOffset = v;
    const int s = int(qBound<qint64>(-2147483647, (qint64(spanUsed()) + 1) * d / 2, 2147483647));
    if (v < old) {
        if (m_pageOffset != 0) {
            shiftWindow(s);
            reloadTrends();
        } else {
            resetTrends();
            m_historyMode = false;
        }
    } else {
        shiftWindow(-s);
        reloadTrends();
        m_historyMode = true;
    }
    invalidate();
}

void LogChart::slot_goNext(int offset)
{
    if (m_pageOffset != 0) {
        shiftWindow(int((qint64(spanUsed()) + 1) * offset / 2));
        reloadTrends();
    } else {
        resetTrends();
        m_historyMode = false;
    }
    invalidate();
}

void LogChart::slot_goPrevious(int offset)
{
    shiftWindow(-int((qint64(spanUsed()) + 1) * offset / 2));
    if (m_pageOffset == 0) {
        resetTrends();
    } else {
        reloadTrends();
        m_historyMode = true;
    }
    invalidate();
}

void LogChart::slot_goCurrent()
{
    m_pageOffset = 0;
    m_queryMode = false;
    m_span = m_baseSpan;
    m_scale = 1.0;
    geometryChanged = true;
    scrollbar->setEnabled(true);
    scrollbar->setValue(0);
    resetTrends();
    m_historyMode = false;
    invalidate();
}

void LogChart::queryHistoryLog(const QDateTime &end, int seconds)
{
    m_endTime = end.toString(TimeFormat);
    scrollbar->setValue(0);
    scrollbar->setEnabled(false);
    m_span = toMultipleOfFive(seconds);
    m_queryMode = true;
    geometryChanged = true;
    for (Trend *t : qAsConst(trends)) {
        t->setHistoryMode(true);
        t->setQueryPending(true);
    }
    invalidate();
}

// --- ruler ---------------------------------------------------------------

void LogChart::stepRuler(bool left)
{
    if (left) {
        if (m_plotLeft + 1 < m_rulerX) {
            --m_rulerX;
            update();
        }
    } else if (m_rulerX < m_plotRight - 1) {
        ++m_rulerX;
        update();
    }
}

void LogChart::slot_moveRulerLeft()
{
    if (!showRuler)
        return;
    stepRuler(true);
    rulerLeft = true;
    rulerTimer->start();
}

void LogChart::slot_moveRulerRight()
{
    if (!showRuler)
        return;
    stepRuler(false);
    rulerLeft = false;
    rulerTimer->start();
}

void LogChart::slot_moveRuler()
{
    stepRuler(rulerLeft);
}

void LogChart::slot_stopMovingRuler()
{
    rulerTimer->stop();
}

void LogChart::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    GraphicsWidget::mousePressEvent(event);
    if (!showRuler)
        return;
    const QRect area(QPoint(qRound(m_plotLeft) + widgetRect.left(), widgetRect.top()),
                     QPoint(widgetRect.right() - 1, widgetRect.bottom() - int(timeLabelSpace) - 1));
    const QPoint at = event->pos().toPoint();
    if (area.contains(at)) {
        m_rulerX = qRound(event->pos().x());
        update();
    }
}

void LogChart::keyPressEvent(QKeyEvent *event)
{
    GraphicsWidget::keyPressEvent(event);
    if (!showRuler || (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
                          != (Qt::AltModifier | Qt::ControlModifier))
        return;
    if (event->key() == Qt::Key_Left)
        stepRuler(true);
    else if (event->key() == Qt::Key_Right)
        stepRuler(false);
}

void LogChart::focusInEvent(QFocusEvent *event)
{
    GraphicsWidget::focusInEvent(event);
    invalidate();
}

void LogChart::focusOutEvent(QFocusEvent *event)
{
    GraphicsWidget::focusOutEvent(event);
    invalidate();
}

// --- layout and painting -------------------------------------------------

void LogChart::resizeEvent(QGraphicsSceneResizeEvent *event)
{
    GraphicsWidget::resizeEvent(event);
    const int w = qRound(size().width());
    const int h = qRound(size().height());
    widgetRect = QRect(0, 0, w, h);
    cache = w > 0 && h > 0 ? QPixmap(ItemPicture::bounded(w, h)) : QPixmap();
    m_plotRight = w - 3;
    geometryChanged = true;
    invalidate();
}

void LogChart::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setFont(viewFont());
    painter->setClipRect(widgetRect, Qt::ReplaceClip);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (cacheDirty)
        renderCache();
    cacheDirty = false;
    // An opaque picture covers every pixel the white fill would.
    if (cache.isNull() || cache.hasAlphaChannel())
        painter->fillRect(widgetRect, Qt::white);
    drawCache(painter);
    drawFrame(painter);
    drawTrends(painter);
}

void LogChart::drawCache(QPainter *painter)
{
    if (cacheDirty) {
        renderCache();
        cacheDirty = false;
    }
    if (!cache.isNull())
        painter->drawPixmap(widgetRect.topLeft(), cache);
}

void LogChart::renderCache()
{
    if (cache.isNull())
        return;
    auto *view = parentWidget();
    cache.fill((view ? view->palette() : palette()).color(QPalette::Window));
    QPainter p(&cache);
    if (hasFocus()) {
        p.setPen(QPen(QBrush(Qt::black), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(0, 0), QPoint(widgetRect.width() - 2, widgetRect.height() - 2)));
    }
    p.setFont(viewFont());
    drawFrame(&p);
}

void LogChart::drawFrame(QPainter *painter)
{
    painter->setPen(scaleColor);
    labelAscent = painter->fontMetrics().ascent();
    if (cacheDirty) {
        layoutPlot(painter);
        drawTimeAxis(painter);
        mapTrends();
        placeScrollbar();
    } else if (showXAxis) {
        drawTimeLabels(painter, m_plotBottom + 35, labelAscent + 8);
    }
    painter->setClipRect(QRect(int(m_plotLeft), 0, int(m_plotRight - m_plotLeft), int(m_plotBottom + 1)),
                         Qt::ReplaceClip);
}

void LogChart::layoutPlot(QPainter *painter)
{
    timeLabelSpace = showXAxis ? 2 * painter->fontMetrics().height() : 0;
    m_plotBottom = double(float(widgetRect.height()) - float(timeLabelSpace) - 32.0f - 1.0f);
    drawValueAxis(painter);
}

void LogChart::placeScrollbar()
{
    scrollbar->setGeometry(QRectF(0, 0, int(m_plotRight - m_plotLeft + 1), 32.0));
    scrollbar->setPos(m_plotLeft, m_plotBottom + 1);
}

void LogChart::drawValueLabel(QPainter *painter, double v, int edge, int baseline)
{
    const QString text = valueText(v);
    const int x = edge - textWidth(painter->fontMetrics(), text);
    painter->setPen(scaleColor);
    painter->drawText(QPointF(x, baseline), text);
    m_valueLabels.append({text, x, baseline});
}

void LogChart::drawValueAxis(QPainter *painter)
{
    m_valueLabels.clear();
    m_solidRows.clear();
    m_dashedRows.clear();
    m_ticks.clear();
    const double H = m_plotBottom;
    const double right = m_plotRight;
    const QFontMetrics fm = painter->fontMetrics();
    auto greyAcross = [&](double y, bool dashed) {
        painter->setPen(QPen(Grey, 1, dashed ? Qt::DashLine : Qt::SolidLine));
        painter->drawLine(QPointF(m_plotLeft, y), QPointF(right, y));
        (dashed ? m_dashedRows : m_solidRows).append(int(y));
    };
    auto tick = [&](double fromX, double toX, double y) {
        painter->setPen(scaleColor);
        painter->drawLine(QPointF(fromX, y), QPointF(toX, y));
        m_ticks.append(int(y));
    };

    if (!showLeftYAxis) {
        m_plotLeft = 13;
        greyAcross(2, false);
        greyAcross(H, false);
        return;
    }
    if (valueMin == valueMax) {
        double axisX = 10;
        m_plotLeft = 13;
        if (showMarkLabels) {
            const QString text = valueText(valueMin);
            const int w = textWidth(fm, text);
            axisX = w + 10;
            m_plotLeft = w + 13;
            painter->setPen(scaleColor);
            painter->drawText(QPointF(10, H), text);
            m_valueLabels.append({text, 10, int(H)});
        }
        greyAcross(2, false);
        greyAcross(H, false);
        painter->setPen(scaleColor);
        painter->drawLine(QPointF(axisX, 2), QPointF(axisX, H));
        return;
    }

    const double minor = minorStepUsed();
    const unsigned every = majorEveryUsed();
    const double range = valueMax - valueMin;
    const double p = std::fabs(minor * (H - 2) / range);
    const double P = every * p;
    const double S = minor * every;
    const bool dense = P >= labelAscent;
    double lo, hi;
    if (valueMin < valueMax) {
        lo = dense ? floorToMultiple(valueMin, S) : ceilToMultiple(valueMin, S);
        hi = dense ? ceilToMultiple(valueMax, S) : floorToMultiple(valueMax, S);
    } else {
        lo = dense ? ceilToMultiple(valueMin, S) : floorToMultiple(valueMin, S);
        hi = dense ? floorToMultiple(valueMax, S) : ceilToMultiple(valueMax, S);
    }
    int edge, axisX;
    if (showMarkLabels) {
        const int w = qMax(textWidth(fm, valueText(valueMax)), textWidth(fm, valueText(valueMin)));
        edge = w;
        axisX = w + 10;
        m_plotLeft = w + 13;
    } else {
        edge = 2;
        axisX = 12;
        m_plotLeft = 15;
    }
    auto yOf = [&](double v) { return H - (v - valueMin) * (H - 2) / range; };

    if (showMarkLabels) {
        if (dense) {
            if (lo == valueMin)
                drawValueLabel(painter, lo, edge, int(H));
            if (hi == valueMax)
                drawValueLabel(painter, hi, edge, labelAscent);
            // The labels between stop at the far end; a step too small to
            // move the value ends the walk.
            if (valueMin < valueMax) {
                for (double v = lo + S; v < valueMax && v != v - S; v += S)
                    drawValueLabel(painter, v, edge, int(yOf(v) + labelAscent / 2));
            } else {
                for (double v = lo - S; v > valueMax && v != v + S; v -= S)
                    drawValueLabel(painter, v, edge, int(yOf(v) + labelAscent / 2));
            }
        } else if (p >= 2) {
            drawValueLabel(painter, lo, edge, int(H));
            drawValueLabel(painter, hi, edge, labelAscent);
        } else {
            drawValueLabel(painter, valueMin, edge, int(H));
            drawValueLabel(painter, valueMax, edge, labelAscent);
        }
    }

    if (lo == valueMin) {
        greyAcross(H, false);
        tick(axisX, edge, 2);
    }
    if (hi == valueMax) {
        tick(axisX, edge, 2);
        greyAcross(2, false);
    }
    if (p < 2) {
        tick(axisX, edge, H);
        if (hi != valueMax)
            tick(axisX, edge, 2);
    } else {
        double y = H + (valueMin - lo) * H / range;
        qint64 k = 0;
        while (y > H) {
            y -= p;
            ++k;
        }
        for (; y > 2; y -= p, ++k) {
            const bool major = k % every == 0;
            if (major && mainGrid)
                greyAcross(y, false);
            else if (!major && minorGrid)
                greyAcross(y, true);
            tick(axisX - (major ? 8 : 4), axisX, y);
        }
    }
    painter->setPen(scaleColor);
    painter->drawLine(QPointF(axisX, 2), QPointF(axisX, H));
}

void LogChart::drawTimeAxis(QPainter *painter)
{
    const double H = m_plotBottom;
    auto vertical = [&](double x, bool dashed) {
        painter->setPen(QPen(Grey, 1, dashed ? Qt::DashLine : Qt::SolidLine));
        painter->drawLine(QPointF(x, 2), QPointF(x, H));
    };
    if (!showXAxis) {
        vertical(m_plotLeft, false);
        vertical(m_plotRight, false);
        return;
    }
    const double a = double(float(H) + 34.0f);
    painter->setPen(scaleColor);
    painter->drawLine(QPointF(m_plotLeft, a), QPointF(m_plotRight, a));
    if (!mainGrid) {
        vertical(m_plotLeft, false);
        vertical(m_plotRight, false);
    }
    const double step = (m_plotRight - m_plotLeft) / 25;
    if (!(step > 0))
        return;
    for (int i = 0;; ++i) {
        const double x = m_plotLeft + i * step;
        if (!(x < m_plotRight + 1))
            break;
        const bool major = i % 5 == 0;
        if (major && mainGrid)
            vertical(x, false);
        else if (!major && minorGrid)
            vertical(x, true);
        painter->setPen(scaleColor);
        painter->drawLine(QPointF(x, a), QPointF(x, a + (major ? 8 : 4)));
    }
}

void LogChart::drawTimeLabels(QPainter *painter, double y, int offset)
{
    const QDateTime reference = m_queryMode ? QDateTime::fromString(m_endTime, TimeFormat) : Trend::now();
    QDateTime t;
    if (m_pageOffset == 0) {
        m_endTime = reference.toString(TimeFormat);
        m_endLabel = reference.toString(displayFormat);
        t = reference;
    } else {
        t = QDateTime::fromString(m_endLabel, displayFormat);
    }
    m_timeLabels.clear();
    const QFontMetrics fm = painter->fontMetrics();
    const int step = spanUsed() / 5;
    painter->setPen(scaleColor);
    for (int k = 0; k <= 5; ++k) {
        const QString text = t.toString(displayFormat);
        const double xk = m_plotLeft + k * (m_plotRight - m_plotLeft) / 5;
        const int w = textWidth(fm, text);
        double x = xk;
        if (k == 5)
            x = xk - w;
        else if (k > 0)
            x = xk - w / 2;
        painter->drawText(QPointF(x, y + offset), text);
        m_timeLabels.append({text, int(x), int(y + offset)});
        t = t.addSecs(-step);
    }
}

void LogChart::mapTrends()
{
    const int span = spanUsed();
    for (Trend *t : qAsConst(trends))
        t->setGeometry(true, m_plotBottom - 2, (m_plotRight - m_plotLeft) / span, int(m_plotLeft), int(m_plotRight),
                       2, span + 1);
    geometryChanged = false;
    if (showTable) {
        if (!showRuler)
            m_rulerX = -1;
        else if (m_rulerX == -1)
            m_rulerX = int(m_plotLeft + 0.5 * (m_plotRight - m_plotLeft));
    }
}

void LogChart::drawRuler(QPainter *painter)
{
    painter->setPen(rulerColor);
    painter->drawLine(QPointF(m_rulerX, widgetRect.height()), QPointF(m_rulerX, 2));
}

void LogChart::drawTrends(QPainter *painter)
{
    if (geometryChanged)
        mapTrends();
    if (!showTable || !table) {
        for (Trend *t : qAsConst(trends)) {
            painter->save();
            t->draw(painter, m_endTime, 0, valueMax, valueMin, false);
            painter->restore();
        }
        return;
    }
    QString timeText = m_endTime;
    double x = -1.0;
    if (showRuler) {
        drawRuler(painter);
        timeText = rulerTime();
        x = m_rulerX - m_plotLeft;
    }
    for (int i = 0; i < trends.size(); ++i) {
        Trend *t = trends.at(i);
        painter->save();
        t->draw(painter, m_endTime, 0, valueMax, valueMin, false);
        painter->restore();
        QString value = QStringLiteral("#####");
        t->valueText(x, &value, m_historyMode, false);
        table->setCellText(trendRows.at(i), 2, value);
        table->setCellText(trendRows.at(i), 3, timeText);
    }
}
