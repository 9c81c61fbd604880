/*
 * Paints a trend chart with axes, a ruler and a row of buttons, and keeps the window of time or x
 * values it shows. The axes go into backgroundCache through renderBackground(); time labels, ruler
 * and trends are drawn over it on each paint. renderBackground() also works out margins,
 * plotHeight and trend geometry, so it has to run before the trends are drawn. The paging and zoom
 * slots change the window and set pending flags on the trends, and the next paint picks up the
 * result.
 */
#include "Chart.h"

#include "AlarmButton.h"
#include "ChartScale.h"
#include "ItemPicture.h"
#include "RuntimeGlobals.h"
#include "TableItem.h"
#include "Trend.h"
#include "TrendView.h"

#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cmath>

// Factors on the base span, widest first; index 3 is the unzoomed 1.0. A base of 600 s shows 4800
// s at index 0 and 300 s at index 4.
const double Chart::ZoomTable[7] = {8.0, 4.0, 2.0, 1.0, 0.5, 0.25, 0.12};

namespace {
// windowEndText is stored in this form and parsed again, so it is exact to whole seconds.
const char *const TimeFormat = "yyyy-MM-dd hh:mm:ss";

QString timeText(const QDateTime &t)
{
    return t.toString(QString::fromLatin1(TimeFormat));
}

QDateTime timeOf(const QString &text)
{
    // Text that does not match the format, such as the plain number windowEndText holds in the
    // other x modes, gives an invalid QDateTime.
    return QDateTime::fromString(text, QString::fromLatin1(TimeFormat));
}

enum Symbol { Square, Play, Current, Back, Forward, Plus, Minus, ArrowLeft, ArrowRight };

// A blue symbol with a grey shadow on a 65 x 21 transparent image.
QIcon buttonIcon(Symbol symbol)
{
    QPixmap pm(65, 21);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The grey layer goes first, one pixel right and down, so the blue one covers it and leaves a
    // shadow edge.
    for (int layer = 0; layer < 2; ++layer) {
        const QColor c = layer == 0 ? QColor(0x80, 0x80, 0x80) : QColor(0x00, 0x00, 0xff);
        p.save();
        if (layer == 0)
            p.translate(1, 1);
        p.setPen(QPen(c, 1));
        p.setBrush(c);
        auto triangle = [&](double x, bool left) {
            QPolygonF t;
            if (left)
                t << QPointF(x + 8, 4) << QPointF(x + 8, 16) << QPointF(x, 10);
            else
                t << QPointF(x, 4) << QPointF(x, 16) << QPointF(x + 8, 10);
            p.drawPolygon(t);
        };
        auto lens = [&](bool plus) {
            p.setBrush(layer == 0 ? c : QColor(0xc0, 0xc0, 0xc0));
            p.drawEllipse(QPointF(30, 9), 6, 6);
            p.setBrush(c);
            p.drawLine(QPointF(34, 13), QPointF(39, 18));
            p.setPen(QPen(layer == 0 ? c : QColor(0xff, 0xff, 0xff), 2));
            p.drawLine(QPointF(27, 9), QPointF(33, 9));
            if (plus)
                p.drawLine(QPointF(30, 6), QPointF(30, 12));
        };
        switch (symbol) {
        case Square: p.drawRect(QRectF(27, 4, 11, 12)); break;
        case Play: triangle(28, false); break;
        case Current: p.drawRect(QRectF(22, 4, 2, 12)); triangle(26, true); triangle(34, true); break;
        case Back: triangle(24, true); triangle(32, true); break;
        case Forward: triangle(24, false); triangle(32, false); break;
        case Plus: lens(true); break;
        case Minus: lens(false); break;
        case ArrowLeft:
        case ArrowRight: {
            QPen dash(c, 1, Qt::DashLine);
            p.setPen(dash);
            p.drawLine(QPointF(32, 2), QPointF(32, 19));
            p.setPen(QPen(c, 1));
            triangle(symbol == ArrowLeft ? 20 : 36, symbol == ArrowLeft);
            break;
        }
        }
        p.restore();
    }
    p.end();
    return QIcon(pm);
}
} // namespace

Chart::Chart(TrendView *parent) : GraphicsWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::WheelFocus);
    setMinimumHeight(68);
    // The order must match the indices of buttons, since symbol i goes on button i.
    const Symbol symbols[ButtonCount] = {Square, Current, Back, Forward, Plus, Minus, ArrowLeft, ArrowRight};
    for (int i = 0; i < ButtonCount; ++i) {
        buttons[i] = new AlarmButton(this);
        buttons[i]->setIcon(buttonIcon(symbols[i]));
        buttons[i]->setIconSize(QSizeF(100, 50));
        buttons[i]->setObjectName(QStringLiteral("ButtonReleased"));
        buttons[i]->hide();
    }
    // The chart starts at the live window, where there is nothing to return to.
    buttons[GoCurrent]->setEnabled(false);
    buttons[GoPrevious]->setEnabled(false);
    rulerTimer = new QTimer(this);
    connect(rulerTimer, &QTimer::timeout, this, &Chart::slot_moveRuler);
    connectButtons(true);
}

Chart::~Chart()
{
    // The pixmap has no parent to delete it; the buttons and the timer were created with this
    // chart as parent.
    delete backgroundCache;
}

void Chart::connectButtons(bool on)
{
    if (!on) {
        // Drops the connections from these buttons to the chart. mousePressEvent() finds buttons
        // by their place without asking whether they are shown, so a hidden one could otherwise
        // still page or zoom.
        for (AlarmButton *b : buttons)
            disconnect(b, nullptr, this, nullptr);
        return;
    }
    // layoutButtons() can call this on each resize; UniqueConnection keeps one click from running
    // a slot several times.
    connect(buttons[StartStop], &AlarmButton::clicked, this, &Chart::slot_startTrend, Qt::UniqueConnection);
    connect(buttons[GoCurrent], &AlarmButton::clicked, this, &Chart::slot_goCurrent, Qt::UniqueConnection);
    connect(buttons[GoNext], &AlarmButton::clicked, this, &Chart::slot_goNext, Qt::UniqueConnection);
    connect(buttons[GoPrevious], &AlarmButton::clicked, this, &Chart::slot_goPrevious, Qt::UniqueConnection);
    connect(buttons[ZoomIn], &AlarmButton::clicked, this, &Chart::slot_zoomIn, Qt::UniqueConnection);
    connect(buttons[ZoomOut], &AlarmButton::clicked, this, &Chart::slot_zoomOut, Qt::UniqueConnection);
    connect(buttons[RulerLeft], &AlarmButton::pressed, this, &Chart::slot_moveRulerLeft, Qt::UniqueConnection);
    connect(buttons[RulerLeft], &AlarmButton::released, this, &Chart::slot_stopMovingRuler, Qt::UniqueConnection);
    connect(buttons[RulerRight], &AlarmButton::pressed, this, &Chart::slot_moveRulerRight, Qt::UniqueConnection);
    connect(buttons[RulerRight], &AlarmButton::released, this, &Chart::slot_stopMovingRuler, Qt::UniqueConnection);
}

void Chart::invalidate()
{
    // update() alone would paint over the old background; the flag has the axes and margins worked
    // out again.
    needsRedraw = true;
    update();
}

void Chart::layoutButtons()
{
    if (!buttons[ButtonCount - 1])
        return; // resized while being made
    const int W = int(std::lround(size().width()));
    const int H = int(std::lround(size().height()));
    const int b = border;
    areaRect = QRect(QPoint(b, b), QPoint(W - b - 1, H - b - 1));
    plotRect = areaRect;
    if (showButtons) {
        const int innerW = W - 2 * b, innerH = H - 2 * b;
        // A button is a twelfth of the inner width, held between 32 and 64 px, and its height
        // follows the chart's proportions within the same limits. An inner area of 600 x 300 gives
        // width 50; the ratio 0.5 is raised to 0.618, which makes 30, and that is raised to 32.
        const int bw = qBound(32, innerW / 12, 64);
        const double r = innerW > 0 ? qBound(0.618, double(innerH) / innerW, 1.618) : 0.618;
        const int bh = qBound(32, int(bw * r), 64);
        if (bw != buttons[0]->width() || bh != buttons[0]->height()) {
            for (AlarmButton *btn : buttons) {
                btn->setWidth(bw);
                btn->setHeight(bh);
                btn->update();
            }
        }
    }
    const int w = int(buttons[0]->boundingRect().width());
    const int h = int(buttons[0]->boundingRect().height());
    // Eight buttons with 5 px after each take 8 * w + 40, and the row is centred in the plot.
    int x = (plotRect.width() - (8 * w + 40)) / 2 + w / 2;
    const int y = int(plotRect.bottom() - h / 2.0);
    for (AlarmButton *btn : buttons) {
        btn->setPos(x, y);
        x += w + 5;
    }
    // If the row does not fit, the buttons are hidden and the plot keeps its full height. y was
    // taken from the uncut plotRect, so the row lands in the strip that is cut off here.
    if (showButtons && plotRect.width() >= 8 * w + 40) {
        for (AlarmButton *btn : buttons)
            btn->show();
        connectButtons(true);
        plotRect.setBottom(plotRect.bottom() - (h + 5));
    } else {
        for (AlarmButton *btn : buttons)
            btn->hide();
        connectButtons(false);
    }
    // The cache must match the final plotRect, so it is replaced after the buttons have taken
    // their strip.
    delete backgroundCache;
    backgroundCache = new QPixmap(ItemPicture::bounded(plotRect.size()));
    plotWidth = plotRect.width();
    needsRedraw = true;
    update();
}

void Chart::addTrend(Trend *trend, int row)
{
    if (!trend)
        return;
    if (trend->style() == 0) {
        // Both lists change at the same end, as drawTrends() looks up the table row by the trend's
        // index. Trends of style 0 are painted first and lie under the others.
        trends.prepend(trend);
        tableRows.prepend(row);
    } else {
        trends.append(trend);
        tableRows.append(row);
    }
    // The background stays valid; drawTrends() sees this flag and gives the new trend its
    // geometry.
    geometryDirty = true;
    update();
}

void Chart::setStopped(bool on)
{
    stopped = on;
    for (Trend *t : qAsConst(trends))
        t->setRunning(on);
    update();
}

bool Chart::setTrendsControlBit(bool on)
{
    // Stops at the first trend that refuses; those before it keep the new bit.
    for (Trend *t : qAsConst(trends))
        if (!t->setControlBit(on))
            return false;
    return true;
}

QFont Chart::parentFont() const
{
    const QGraphicsWidget *p = parentWidget();
    return p ? p->font() : QGraphicsWidget::font();
}

QColor Chart::parentWindowColor() const
{
    const QGraphicsWidget *p = parentWidget();
    return (p ? p->palette() : palette()).color(QPalette::Window);
}

void Chart::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setFont(parentFont());
    painter->fillRect(areaRect, Qt::white);
    painter->setClipRect(areaRect, Qt::ReplaceClip);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (needsRedraw) {
        renderBackground();
        needsRedraw = false;
    }
    if (backgroundCache && !backgroundCache->isNull())
        painter->drawPixmap(plotRect.topLeft(), *backgroundCache);
    // restore() takes back both the shift to the plot's corner and the clip set in drawScales().
    painter->save();
    painter->translate(plotRect.topLeft());
    drawScales(painter, false);
    drawTrends(painter);
    painter->restore();
}

void Chart::renderBackground()
{
    // Without a usable pixmap the axes are skipped, but the trends still get a geometry from the
    // margins known so far.
    if (!backgroundCache || backgroundCache->isNull()) {
        layoutTrends();
        return;
    }
    backgroundCache->fill(parentWindowColor());
    QPainter p(backgroundCache);
    if (hasFocus()) {
        QPen pen(Qt::black, 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
        p.setPen(pen);
        const int w = int(std::lround(size().width())), h = int(std::lround(size().height()));
        p.drawRect(QRect(QPoint(0, 0), QPoint(w - 2, h - 2)));
    }
    p.setFont(getReleaseVersion() == 401 ? parentFont() : font());
    drawScales(&p, true);
}

void Chart::drawScales(QPainter *painter, bool background)
{
    painter->setPen(scaleColor);
    ascent = QFontMetrics(painter->font()).ascent();
    // The y axes come first because they set plotHeight and the margins that the x axis and
    // layoutTrends() use.
    if (background) {
        drawYAxes(painter);
        drawXAxis(painter);
        layoutTrends();
        return;
    }
    // Time labels move with the clock, so they cannot live in the cached background. They are
    // drawn before the clip below, which ends at the plot and would cut them off.
    if (xMode == 0 && showXAxis) {
        updateTimeWindow();
        drawTimeLabels(painter);
    }
    const int left = int(leftMargin + 1), right = int(plotWidth - rightMargin - 1);
    painter->setClipRect(QRect(QPoint(left, 0), QPoint(right, int(plotHeight))), Qt::ReplaceClip);
}

namespace {
void drawLayout(QPainter *p, const ChartScale::Layout &l)
{
    for (const ChartScale::Line &line : l.lines)
        p->drawLine(line.x1, line.y1, line.x2, line.y2);
    for (const ChartScale::Label &label : l.labels)
        p->drawText(label.x, label.baseline, label.text);
}
} // namespace

void Chart::drawYAxes(QPainter *painter)
{
    // Leaves room for two text lines under the plot. plotHeight must be known before either axis
    // is laid out.
    xAxisHeight = showXAxis ? 2 * QFontMetrics(painter->font()).height() : 0;
    plotHeight = plotRect.height() - xAxisHeight - 1;
    drawLeftYAxis(painter);
    drawRightYAxis(painter);
}

void Chart::drawLeftYAxis(QPainter *painter)
{
    const QFontMetrics fm(painter->font());
    ChartScale::YAxis a;
    a.left = true;
    a.shown = showLeftYAxis;
    a.markLabels = showMarkLabels;
    a.min = leftYMin;
    a.max = leftYMax;
    a.scale = leftYScale;
    a.flag = leftYFlag;
    a.plotHeight = plotHeight;
    a.plotWidth = plotWidth;
    a.ascent = ascent;
    // The lambda lets the layout measure its labels with the painter's font; the margin it returns
    // decides where the plot begins.
    const ChartScale::Layout l = ChartScale::yAxis(a, [&fm](const QString &t) { return fm.horizontalAdvance(t); });
    leftMargin = l.margin;
    drawLayout(painter, l);
}

void Chart::drawRightYAxis(QPainter *painter)
{
    const QFontMetrics fm(painter->font());
    ChartScale::YAxis a;
    a.left = false;
    a.shown = showRightYAxis;
    a.markLabels = showMarkLabels;
    a.min = rightYMin;
    a.max = rightYMax;
    a.scale = rightYScale;
    a.flag = rightYFlag;
    a.plotHeight = plotHeight;
    a.plotWidth = plotWidth;
    a.ascent = ascent;
    const ChartScale::Layout l = ChartScale::yAxis(a, [&fm](const QString &t) { return fm.horizontalAdvance(t); });
    rightMargin = l.margin;
    drawLayout(painter, l);
}

void Chart::drawXAxis(QPainter *painter)
{
    if (!showXAxis)
        return;
    const QFontMetrics fm(painter->font());
    ChartScale::XAxis a;
    a.xMode = xMode;
    // Mode 1 counts points from 0 to pointAmount, and the other modes take their bounds from xMin
    // and xMax.
    a.lo = xMode == 1 ? 0 : xMin;
    a.hi = xMode == 1 ? pointAmount : xMax;
    a.timeInterval = timeInterval;
    a.scale = xScale;
    a.flag = xFlag;
    a.fromLeft = fromLeft;
    a.leftMargin = leftMargin;
    a.rightMargin = rightMargin;
    a.plotHeight = plotHeight;
    a.plotWidth = plotWidth;
    a.ascent = ascent;
    // In time mode updateTimeWindow() sets this text. The other modes put the lower bound here,
    // which drawTrends() hands to the trends and the table.
    if (xMode != 0)
        windowEndText = QString::number(a.lo, 'g', 6);
    drawLayout(painter, ChartScale::xAxis(a, [&fm](const QString &t) { return fm.horizontalAdvance(t); }));
}

void Chart::drawTimeLabels(QPainter *painter)
{
    const QFontMetrics fm(painter->font());
    const int y = int(plotHeight + 1 + ascent + 8);
    const int leftX = int(leftMargin + 1);
    const int rightX = int(plotWidth - (rightMargin + 1) - fm.horizontalAdvance(startLabel));
    // fromLeft turns the direction of time: the later end then stands on the left.
    painter->drawText(leftX, y, fromLeft ? endLabel : startLabel);
    painter->drawText(rightX, y, fromLeft ? startLabel : endLabel);
}

void Chart::updateTimeWindow()
{
    // Starts a sweep: the window is laid ahead of now and stays put. With an interval of 60 s
    // begun at 10:00:00 it ends at 10:01:00.
    if (sweepPending) {
        const QDateTime t0 = Trend::now();
        sweepPending = false;
        startLabel = t0.toString(displayFormat);
        endLabel = t0.addSecs(timeInterval).toString(displayFormat);
        sweepEnd = windowEnd = t0.addSecs(timeInterval);
    }
    const QDateTime now = Trend::now();
    // While the chart is stopped, liveTime keeps its last value, and the scrolling window below
    // stands still with it.
    if (!stopped)
        liveTime = now;
    if (sweeping) {
        windowEndText = timeText(liveTime);
        // Once the clock is past the end of the sweep, the code goes on to the scrolling window
        // below. Until then, or while stopped, the labels stay as they are.
        if (sweepEnd < now && !stopped)
            sweeping = false;
        else
            return;
    }
    // A paged window does not follow the clock. Its start is worked out from its end each time, so
    // it stays right after a zoom has changed timeInterval.
    if (pageOffset != 0) {
        startLabel = QDateTime::fromString(endLabel, displayFormat).addSecs(-timeInterval).toString(displayFormat);
        return;
    }
    // On the first time update after paging the window jumps to now, even if the chart is stopped,
    // and the trends are told to merge.
    if (backToLive) {
        liveTime = now;
        backToLive = false;
        for (Trend *t : qAsConst(trends))
            t->setMergePending(true);
    }
    windowEndText = timeText(liveTime);
    windowEnd = liveTime;
    endLabel = liveTime.toString(displayFormat);
    startLabel = liveTime.addSecs(-timeInterval).toString(displayFormat);
}

void Chart::layoutTrends()
{
    const double w = plotWidth - leftMargin - rightMargin;
    if (tableShown) {
        // -1 means no position. A hidden ruler gives up its place, so it starts in the middle when
        // shown again.
        if (!showRuler)
            rulerX = -1;
        else if (rulerX == -1)
            rulerX = int(leftMargin + w / 2);
    }
    const int s = xMode != 0 ? pointAmount : timeInterval;
    // n steps have n + 1 ends: 60 s across 600 px give 61 samples, 10 px apart.
    sampleCount = s + 1;
    // A span below one unit is laid out as one unit: no infinite step.
    pixelsPerUnit = w / qMax(1, s);
    for (Trend *t : qAsConst(trends))
        t->setGeometry(fromLeft, plotHeight, pixelsPerUnit, int(leftMargin + 1), int(plotWidth - rightMargin), 0,
                       qMax(1, sampleCount));
    geometryDirty = false;
}

void Chart::drawRuler(QPainter *painter, QString *text)
{
    painter->setPen(rulerColor);
    painter->drawLine(rulerX, int(plotRect.height()), rulerX, 0);
    const double w = plotWidth - leftMargin - rightMargin - 1;
    // With no width there is nothing to divide by, and the text keeps the window end the caller
    // put in it.
    if (!(w > 0))
        return;
    // Share of the window between the ruler and the edge where the window ends. With fromLeft
    // false and a 60 s window, a ruler a quarter of the way in from the right gives a time 15 s
    // before the end.
    const double f = fromLeft ? (rulerX - leftMargin) / w : (leftMargin + w - rulerX) / w;
    if (xMode == 1) {
        *text = QString::number(qint64(pointAmount * f));
    } else if (xMode != 0) {
        *text = QString::number(qint64(xMin + (xMax - xMin) * f));
    } else {
        const qint64 s = qint64(timeInterval * f);
        // During a sweep windowEndText holds the live time and not the end of the window, so
        // windowEnd is used.
        const QDateTime t = (sweeping ? windowEnd : timeOf(windowEndText)).addSecs(-s);
        *text = timeText(t);
    }
}

void Chart::drawTrends(QPainter *painter)
{
    if (geometryDirty)
        layoutTrends();
    QString text;
    // A negative offset stands for no ruler; BufferBitTrend, for one, then answers with its first
    // sample.
    double offset = -1;
    if (tableShown) {
        text = windowEndText;
        if (showRuler) {
            drawRuler(painter, &text);
            const double fromLeftEdge = rulerX - leftMargin;
            const double fromRightEdge = plotWidth - rightMargin - rulerX;
            // The distance runs from the left edge when exactly one of fromLeft and sweeping is
            // set, and from the right edge otherwise, so a sweep swaps the side.
            offset = (fromLeft != sweeping) ? fromLeftEdge : fromRightEdge;
        }
    }
    for (int k = 0; k < trends.size(); ++k) {
        Trend *t = trends[k];
        painter->save();
        const bool right = t->yAxis() == 1;
        t->draw(painter, windowEndText, 0, right ? rightYMax : leftYMax, right ? rightYMin : leftYMin, sweeping);
        painter->restore();
        if (tableShown && table) {
            // Stays in the cell when the trend has no value to give at this offset.
            QString value = QStringLiteral("#####");
            t->valueText(offset, &value, paged, sweeping);
            table->setCellText(tableRows.value(k), 2, value);
            table->setCellText(tableRows.value(k), 3, text);
        }
    }
}

void Chart::moveRuler(bool left)
{
    if (left) {
        // The limits keep the ruler from stepping over the margins onto the axes.
        if (rulerX > leftMargin + 1)
            --rulerX;
    } else if (rulerX < plotWidth - rightMargin - 1) {
        ++rulerX;
    }
    update();
}

void Chart::slot_moveRulerLeft()
{
    if (!showRuler)
        return;
    // One step is made at once, so a short click moves one pixel. Holding the button repeats it
    // every 100 ms until slot_stopMovingRuler().
    moveRuler(true);
    rulerMovesLeft = true;
    rulerTimer->start(100);
}

void Chart::slot_moveRulerRight()
{
    if (!showRuler)
        return;
    moveRuler(false);
    rulerMovesLeft = false;
    rulerTimer->start(100);
}

void Chart::slot_moveRuler()
{
    moveRuler(rulerMovesLeft);
}

void Chart::slot_stopMovingRuler()
{
    rulerTimer->stop();
}

void Chart::shiftWindow(int seconds)
{
    // The end of the window is held three times: as full text, as label and as QDateTime. They
    // must move together, or trends, labels and ruler would disagree.
    windowEndText = timeText(timeOf(windowEndText).addSecs(seconds));
    endLabel = QDateTime::fromString(endLabel, displayFormat).addSecs(seconds).toString(displayFormat);
    windowEnd = windowEnd.addSecs(seconds);
}

void Chart::slot_goNext()
{
    if (sweeping)
        return;
    // A page is half a window, so half of the old view stays in sight. Odd spans are rounded up:
    // 61 moves by 31 and 60 by 30.
    const int s = (span() + 1) / 2;
    if (xMode != 0) {
        xMin += s;
        xMax += s;
    } else {
        // In time mode the next page lies in the past.
        shiftWindow(-s);
    }
    // While this is not 0, updateTimeWindow() leaves the window where paging put it.
    ++pageOffset;
    buttons[GoPrevious]->setEnabled(true);
    buttons[GoCurrent]->setEnabled(true);
    for (Trend *t : qAsConst(trends))
        t->setQueryPending(true);
    paged = true;
    invalidate();
}

void Chart::slot_goPrevious()
{
    if (sweeping)
        return;
    const int s = (span() + 1) / 2;
    if (pageOffset > 0) {
        --pageOffset;
        if (xMode != 0) {
            xMax -= s;
            xMin -= s;
        } else {
            shiftWindow(s);
        }
    }
    if (pageOffset != 0) {
        for (Trend *t : qAsConst(trends))
            t->setQueryPending(true);
    } else {
        // Back at the live window. The trends are marked for clearing here, and in time mode
        // backToLive makes the next paint mark them for merging.
        buttons[GoPrevious]->setEnabled(false);
        buttons[GoCurrent]->setEnabled(false);
        backToLive = true;
        for (Trend *t : qAsConst(trends))
            t->setClearPending(true);
        paged = false;
    }
    invalidate();
}

void Chart::slot_goCurrent()
{
    if (xMode != 0) {
        // Paging has moved these bounds, so they are taken from the base again instead of undoing
        // each page. The zoom is kept.
        xMin = zoomFactor * xMinBase;
        xMax = zoomFactor * xMaxBase;
    }
    pageOffset = 0;
    backToLive = true;
    buttons[GoCurrent]->setEnabled(false);
    buttons[GoPrevious]->setEnabled(false);
    for (Trend *t : qAsConst(trends))
        t->setClearPending(true);
    paged = false;
    invalidate();
}

namespace {
int zoomIndex(double entry)
{
    // An exact comparison works because the zoom slots copy the entry from this table. A value not
    // found counts as 1.0.
    for (int i = 0; i < 7; ++i)
        if (Chart::ZoomTable[i] == entry)
            return i;
    return 3;
}
int truncated(double v)
{
    return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? int(v) : 0;
}
} // namespace

void Chart::slot_zoomIn()
{
    if (sweeping)
        return;
    const int i = zoomIndex(zoomEntry);
    if (i >= 6)
        return;
    const double z = ZoomTable[i + 1];
    zoomEntry = zoomFactor = z;
    // Scaled from the base and not from the current value, so truncation does not add up over
    // several steps. From 1.0 with a base of 600 s, one step in gives 300 s.
    timeInterval = truncated(timeIntervalBase * z);
    pointAmount = truncated(pointAmountBase * z);
    geometryDirty = true;
    xMin = xMinBase * z;
    xMax = xMaxBase * z;
    if (i + 1 >= 6)
        buttons[ZoomIn]->setEnabled(false);
    buttons[ZoomOut]->setEnabled(true);
    // A paged window shows a fixed stretch whose length has just changed, so the trends must query
    // again.
    if (pageOffset != 0)
        for (Trend *t : qAsConst(trends))
            t->setQueryPending(true);
    invalidate();
}

void Chart::slot_zoomOut()
{
    if (sweeping)
        return;
    const int i = zoomIndex(zoomEntry);
    // Index 0 is the widest span. One step out from 1.0 turns a base of 600 s into 1200 s.
    if (i <= 0)
        return;
    const double z = ZoomTable[i - 1];
    zoomEntry = zoomFactor = z;
    timeInterval = truncated(timeIntervalBase * z);
    pointAmount = truncated(pointAmountBase * z);
    geometryDirty = true;
    xMin = xMinBase * z;
    xMax = xMaxBase * z;
    if (i - 1 <= 0)
        buttons[ZoomOut]->setEnabled(false);
    buttons[ZoomIn]->setEnabled(true);
    if (pageOffset != 0)
        for (Trend *t : qAsConst(trends))
            t->setQueryPending(true);
    invalidate();
}

void Chart::slot_startTrend()
{
    // The icon shows what the next click does: Play while the chart is stopped, Square otherwise.
    playIconShown = !playIconShown;
    buttons[StartStop]->setIcon(buttonIcon(playIconShown ? Play : Square));
    setStopped(playIconShown);
}

void Chart::resizeEvent(QGraphicsSceneResizeEvent *event)
{
    QGraphicsWidget::resizeEvent(event);
    layoutButtons();
}

void Chart::focusInEvent(QFocusEvent *event)
{
    QGraphicsWidget::focusInEvent(event);
    // The focus frame is drawn into the cached background, so update() alone would not show the
    // change.
    invalidate();
}

void Chart::focusOutEvent(QFocusEvent *event)
{
    QGraphicsWidget::focusOutEvent(event);
    invalidate();
}

void Chart::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    for (AlarmButton *b : buttons) {
        // The position is in chart coordinates, so it is mapped into those of the button first. A
        // hit ends here, and the ruler does not jump.
        if (b->boundingRect().contains(b->mapFromItem(this, event->pos()))) {
            b->buttonPress();
            return;
        }
    }
    const QPoint p(int(std::lround(event->pos().x())), int(std::lround(event->pos().y())));
    // Leaves out the margins and the x axis, so a click on the scales does not move the ruler.
    const QRect inside(QPoint(plotRect.left() + int(leftMargin) + 1, plotRect.top()),
                       QPoint(plotRect.right() - int(rightMargin) - 1, plotRect.bottom() - int(xAxisHeight) - 1));
    if (inside.contains(p)) {
        rulerX = int(event->pos().x());
        update();
    }
}

void Chart::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    for (AlarmButton *b : buttons) {
        if (b->boundingRect().contains(b->mapFromItem(this, event->pos()))) {
            b->buttonRelease();
            return;
        }
    }
    GraphicsWidget::mouseReleaseEvent(event);
}

void Chart::keyPressEvent(QKeyEvent *event)
{
    QGraphicsItem::keyPressEvent(event);
    const Qt::KeyboardModifiers both = Qt::AltModifier | Qt::ControlModifier;
    // moveRuler() does not ask whether the ruler is shown, so that is tested here along with Alt
    // and Ctrl held together.
    if (!showRuler || (event->modifiers() & both) != both)
        return;
    if (event->key() == Qt::Key_Left)
        moveRuler(true);
    else if (event->key() == Qt::Key_Right)
        moveRuler(false);
}
