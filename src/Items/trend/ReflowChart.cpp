/*
 * Draws curves recorded from a start time over a span of seconds, with a value axis, a time axis,
 * two draggable rulers and a table of the values under them. The axes and grid are rendered into a
 * pixmap when stale is set, while curves and rulers are painted over it on each repaint. Changes
 * to the picture therefore go through refresh(), and changes to rulers or curves need just
 * update(). Drawing the axes also fixes the plot's edges, which the mouse code, the rulers and the
 * trends' geometry rely on. Recording and loading a curve file both replace the start time, span
 * and value limits.
 */
#include "ReflowChart.h"

#include "ItemPicture.h"
#include "ReflowCurveFile.h"

#include "ItemUtils.h"
#include "TableItem.h"
#include "Trend.h"
#include "WholeFileWriter.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// The start time is kept as text in this form, written to the curve file, parsed again for labels
// and handed to the trends. Changing it makes stored start times unreadable.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QColor Grey(128, 128, 128, 255);
const QString NoValue = QStringLiteral("#####");

// Twelve significant digits hide rounding noise: 0.1 + 0.2 prints as 0.3.
QString valueText(double v)
{
    QString s;
    s.setNum(v, 'g', 12);
    return s;
}

QString twoDecimals(double v)
{
    return QString::asprintf("%.*f", 2, v);
}
} // namespace

ReflowChart::ReflowChart(QGraphicsItem *parent) : GraphicsWidget(parent)
{
    setItemClassName(this, QStringLiteral("GraphicsWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(62);
    // Gives the time axis labels before a first recording.
    m_startTime = Trend::now().toString(TimeFormat);
}

// The trends are held as plain pointers and are not deleted here.
ReflowChart::~ReflowChart() = default;

void ReflowChart::addTrend(Trend *trend, int row)
{
    if (!trend)
        return;
    trends.append(trend);
    // trends and trendRows run in parallel: entry i is the table row of trend i, so both must grow
    // together.
    trendRows.append(row);
    // The axes don't change with a new trend, so the picture is kept and only the trends' geometry
    // is set again.
    relayout = true;
    update();
}

void ReflowChart::refresh()
{
    stale = true;
    update();
}

void ReflowChart::setMainGridVisible(bool on)
{
    mainGrid = on;
    refresh();
}

void ReflowChart::setMinGridVisible(bool on)
{
    minorGrid = on;
    refresh();
}

void ReflowChart::setFirstRulerVisible(bool on)
{
    ruler1Visible = on;
    update();
}

void ReflowChart::setSecondRulerVisible(bool on)
{
    ruler2Visible = on;
    update();
}

void ReflowChart::setBorderValue(double value)
{
    m_borderValue = value;
    update();
}

// Any number other than 1 means the second ruler. x is a position in the item and is taken as
// given, with no limit to the plot.
void ReflowChart::setRulerX(int ruler, int x)
{
    (ruler == 1 ? m_ruler1X : m_ruler2X) = x;
    update();
}

QFont ReflowChart::viewFont() const
{
    if (auto *view = qobject_cast<GraphicsWidget *>(parentWidget()))
        return view->font();
    return font();
}

// Inverse of the time scale. With the plot from 100 to 700 and a span of 300 seconds there are 2
// pixels a second, so x = 400 gives 150. Positions left of the plot give negative seconds.
qint64 ReflowChart::secondsAt(int x) const
{
    const double perSecond = std::fabs((m_plotRight - m_plotLeft) / spanUsed());
    const double seconds = perSecond > 0 ? (x - m_plotLeft) / perSecond : 0;
    // Converting a double that is infinite, NaN or too large for qint64 is undefined in C++, so
    // such results become 0.
    return std::isfinite(seconds) && std::fabs(seconds) < 9e15 ? qint64(seconds) : 0;
}

QDateTime ReflowChart::timeAt(int x) const
{
    return QDateTime::fromString(m_startTime, TimeFormat).addSecs(secondsAt(x));
}

bool ReflowChart::startTimeValid()
{
    // Parsing a local time reads the zone data; do it once per start text.
    if (m_parsedStart != m_startTime) {
        // The text is remembered even when it doesn't parse, so a bad start time is also tried
        // just once.
        m_parsedStart = m_startTime;
        m_startValid = QDateTime::fromString(m_startTime, TimeFormat).isValid();
    }
    return m_startValid;
}

// --- zoom and recording --------------------------------------------------

void ReflowChart::zoomBy(int direction)
{
    // Rounds a started minute up: a span of 90 seconds counts as 2 minutes, so zooming in gives 60
    // seconds and zooming out 180.
    const int minutes = m_span / 60 + (m_span % 60 ? 1 : 0);
    // A span outside 1 to 20 minutes, as a loaded file may bring, is left alone instead of being
    // forced into the range.
    if (minutes < 1 || minutes > 20)
        return;
    const int next = minutes + direction;
    if (next < 1 || next > 20)
        return;
    m_span = next * 60;
    relayout = true;
    refresh();
}

void ReflowChart::slot_zoomIn()
{
    zoomBy(-1);
}

void ReflowChart::slot_zoomOut()
{
    zoomBy(1);
}

void ReflowChart::slot_restore()
{
    // Returns to the span of the last start or load, whatever zooming came after.
    m_span = m_restoreSpan;
    relayout = true;
    refresh();
}

void ReflowChart::slot_startTrend()
{
    // A second start while recording would throw away the curves recorded so far.
    if (recording)
        return;
    recording = true;
    m_startTime = Trend::now().toString(TimeFormat);
    // The limits go back to the configured ones because a loaded file may have replaced them.
    m_span = m_restoreSpan = configuredSpan;
    m_valueMin = configuredMin;
    m_valueMax = configuredMax;
    for (Trend *t : qAsConst(trends)) {
        // Cleared before running, so that the new recording doesn't continue an old curve.
        t->clear();
        t->setRunning(true);
    }
    relayout = true;
    refresh();
}

// Has no check of recording because loading a file also calls it, to stop trends in whatever state
// they are. The curves and the start time stay.
void ReflowChart::slot_stopTrend()
{
    recording = false;
    for (Trend *t : qAsConst(trends))
        t->setRunning(false);
    update();
}

// --- curve file ----------------------------------------------------------

int ReflowChart::readWriteCurveFile(const QString &path, int load)
{
    // A load of 0 saves, anything else loads. The result is 0 on success, -1 when the file can't
    // be opened or written, or else the code from ReflowCurveFile::read.
    QFile file(path);
    if (!load) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Fixes the stream format, so that files stay readable when the program is built with
        // another Qt version.
        out.setVersion(QDataStream::Qt_5_12);
        // This order is the file format: trend count, start, span, upper and lower limit, then a
        // cycle and samples for each trend. The span saved is m_restoreSpan, so a zoom in effect
        // is not stored.
        out << qint32(trends.size()) << m_startTime << qint32(m_restoreSpan) << m_valueMax << m_valueMin;
        for (Trend *t : qAsConst(trends)) {
            QList<double> samples;
            int cycle = 0;
            t->curve(&samples, &cycle);
            out << qint32(cycle) << samples;
        }
        // The old curve file stays until the new one is on disk whole.
        return WholeFileWriter::write(path, bytes) ? 0 : -1;
    }
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    file.close();
    // Read into a local object first: on a failure the chart on screen is still untouched.
    ReflowCurveFile curve;
    const int result = ReflowCurveFile::read(bytes, trends.size(), &curve);
    if (result != 0)
        return result;
    // Recording must end before the curves are replaced, or new samples would mix with the loaded
    // ones.
    slot_stopTrend();
    m_startTime = curve.start;
    m_span = m_restoreSpan = curve.span;
    m_valueMax = curve.upper;
    m_valueMin = curve.lower;
    for (int i = 0; i < trends.size(); ++i)
        trends.at(i)->setCurve(curve.curves.at(i), curve.cycles.at(i));
    relayout = true;
    refresh();
    return 0;
}

// --- mouse ---------------------------------------------------------------

QRect ReflowChart::plotRect() const
{
    // A QRect made from two points includes both corners, hence the -1: a plot from 50 to 350
    // covers x 50 to 349.
    return QRect(QPoint(int(m_plotLeft), 2), QPoint(int(m_plotLeft) + int(m_plotRight - m_plotLeft) - 1,
                                                     int(m_plotBottom) + 1));
}

bool ReflowChart::inGrab(int rulerX, const QPoint &p, int bottom)
{
    // The ruler can be caught in a strip four pixels wide: at rulerX 100 that is x 98 to 101.
    return p.x() >= rulerX - 2 && p.x() <= rulerX + 1 && p.y() >= 0 && p.y() <= bottom - 1;
}

void ReflowChart::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    GraphicsWidget::mousePressEvent(event);
    const QPoint p = event->pos().toPoint();
    if (!(ruler1Visible || ruler2Visible) || !plotRect().contains(p))
        return;
    const int bottom = int(m_plotBottom);
    const int x = int(event->pos().x());
    // A ruler's place keeps the other from jumping there, shown or not.
    if (ruler2Visible) {
        if (inGrab(m_ruler2X, p, bottom)) {
            // Caught in its strip, a ruler can be dragged with any button. Elsewhere the right
            // button brings ruler 2 to the pointer and the left button ruler 1.
            dragging2 = true;
        } else if (event->button() == Qt::RightButton && !inGrab(m_ruler1X, p, bottom)) {
            m_ruler2X = x;
            update();
            dragging2 = true;
        }
    }
    if (ruler1Visible) {
        if (inGrab(m_ruler1X, p, bottom)) {
            dragging1 = true;
            // Where both strips overlap ruler 1 wins, so just one ruler follows the mouse.
            dragging2 = false;
        } else if (event->button() == Qt::LeftButton && !inGrab(m_ruler2X, p, bottom)) {
            m_ruler1X = x;
            update();
            dragging1 = true;
            dragging2 = false;
        }
    }
    // An accepted press makes this item the mouse grabber, which is what brings the later move and
    // release events here. It comes after the base class call, which may have ignored the event.
    event->accept();
}

void ReflowChart::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    GraphicsWidget::mouseMoveEvent(event);
    // Outside the plot the ruler stays at its last place, but the drag goes on and resumes when
    // the pointer comes back.
    if (!(dragging1 || dragging2) || !plotRect().contains(event->pos().toPoint()))
        return;
    (dragging1 ? m_ruler1X : m_ruler2X) = int(event->pos().x());
    update();
}

void ReflowChart::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    GraphicsWidget::mouseReleaseEvent(event);
    dragging1 = dragging2 = false;
}

void ReflowChart::focusInEvent(QFocusEvent *event)
{
    GraphicsWidget::focusInEvent(event);
    // The dotted focus frame is part of the cached picture, so a change of focus has to render it
    // again.
    refresh();
}

void ReflowChart::focusOutEvent(QFocusEvent *event)
{
    GraphicsWidget::focusOutEvent(event);
    refresh();
}

// --- painting ------------------------------------------------------------

void ReflowChart::resizeEvent(QGraphicsSceneResizeEvent *event)
{
    GraphicsWidget::resizeEvent(event);
    const int w = qRound(size().width());
    const int h = qRound(size().height());
    frameRect = QRect(0, 0, w, h);
    // An empty item gets a null pixmap, which paint() answers with a plain white fill.
    cache = w > 0 && h > 0 ? QPixmap(ItemPicture::bounded(w, h)) : QPixmap();
    m_plotRight = w - 3;
    refresh();
}

void ReflowChart::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setFont(viewFont());
    painter->setClipRect(frameRect, Qt::ReplaceClip);
    if (cache.isNull()) {
        painter->fillRect(frameRect, Qt::white);
        return;
    }
    if (stale) {
        renderCache();
        // Reset only after renderCache(), because background() reads the flag to decide whether to
        // draw the axes. The call to background() further down then finds it false and just sets
        // the pen, the ascent and the clip.
        stale = false;
    }
    // An opaque picture covers every pixel the white fill would.
    if (cache.hasAlphaChannel())
        painter->fillRect(frameRect, Qt::white);
    painter->drawPixmap(frameRect.topLeft(), cache);
    background(painter);
    drawTrendsAndTable(painter);
}

void ReflowChart::renderCache()
{
    if (cache.isNull())
        return;
    QGraphicsWidget *view = parentWidget();
    // Without a parent widget there is no palette to follow, so white is used.
    cache.fill(view ? view->palette().color(QPalette::Window) : QColor(Qt::white));
    QPainter p(&cache);
    if (hasFocus()) {
        // A pen of width 0 is cosmetic: one pixel wide under any scaling.
        p.setPen(QPen(QBrush(Qt::black), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        p.drawRect(QRect(QPoint(0, 0), QPoint(frameRect.width() - 2, frameRect.height() - 2)));
    }
    p.setFont(viewFont());
    background(&p);
}

void ReflowChart::background(QPainter *painter)
{
    painter->setPen(scaleColor);
    ascent = painter->fontMetrics().ascent();
    // The order matters: the bottom edge comes first, the value axis then sets m_plotLeft from its
    // label width, and the time axis, the trends' geometry and the time labels need both.
    if (stale) {
        const double axisHeight = showXAxis ? 2 * painter->fontMetrics().height() : 0;
        m_plotBottom = frameRect.height() - axisHeight - 1;
        drawValueAxis(painter);
        drawTimeAxis(painter);
        layoutTrends();
        if (showXAxis)
            drawTimeLabels(painter);
    }
    // Keeps the curves and rulers drawn next inside the plot, off the labels.
    painter->setClipRect(QRect(int(m_plotLeft), 0, int(m_plotRight - m_plotLeft), int(m_plotBottom + 1)),
                         Qt::ReplaceClip);
}

// Aligns the text to the right, ending at edge, and records it for reading back.
void ReflowChart::drawLabel(QPainter *painter, double v, int edge, int baseline)
{
    const QString text = valueText(v);
    const int x = edge - painter->fontMetrics().horizontalAdvance(text);
    painter->setPen(scaleColor);
    painter->drawText(QPointF(x, baseline), text);
    m_valueLabels.append({text, x, baseline});
}

void ReflowChart::drawValueAxis(QPainter *painter)
{
    m_valueLabels.clear();
    const double bottom = m_plotBottom;
    const QFontMetrics fm = painter->fontMetrics();
    auto border = [&](double y) {
        painter->setPen(QPen(Grey, 0));
        painter->drawLine(QPointF(m_plotLeft, y), QPointF(m_plotRight, y));
    };
    if (!showLeftYAxis) {
        // The same 10 + 3 pixels of margin as with an axis, but without a label column.
        m_plotLeft = 13;
        border(2);
        border(bottom);
        return;
    }
    const double min = m_valueMin, max = m_valueMax;
    // With equal limits there is no scale, and the divisions by max - min below would fail. One
    // label and a bare axis line are drawn instead.
    if (min == max) {
        int axisX = 10;
        if (showMarkLabels) {
            const QString text = valueText(min);
            axisX = fm.horizontalAdvance(text) + 10;
            painter->setPen(scaleColor);
            painter->drawText(QPointF(10, bottom), text);
            m_valueLabels.append({text, 10, int(bottom)});
        }
        m_plotLeft = axisX + 3;
        border(2);
        border(bottom);
        painter->setPen(scaleColor);
        painter->drawLine(QPointF(axisX, 2), QPointF(axisX, bottom));
        return;
    }
    const double S = scaleUsed();
    const unsigned F = flagUsed();
    const double H = bottom - 2;
    // Maps a value to a height: with bottom 202 and limits 0 to 100, H is 200 and 25 lies at 202 -
    // 50 = 152. With min above max the axis simply runs the other way.
    auto yOf = [&](double v) { return bottom - (v - min) * H / (max - min); };
    // Pixels between two small ticks. With S = 5, H = 200 and limits 0 to 100 that is 10; below 2
    // pixels the ticks would merge and are left out.
    const double m = std::fabs(S * H / (max - min));
    const bool minorTicks = m >= 2;
    // The value between two labels: S = 5 and F = 4 put a label at every 20.
    const double M = S * F;
    // A millionth of a step as tolerance, so that a limit lying on a step isn't moved a whole step
    // by rounding errors.
    const double e = M * 0.000001;
    // Labels closer together than a letter's height would overlap, so then just the ends are
    // labelled.
    const bool dense = m * F < ascent;
    double lo, hi;
    const bool ascending = min <= max;
    // Where labels fit, lo and hi are rounded outward: limits 3 to 97 with M = 20 give 0 and 100.
    // When dense they are rounded inward, to 20 and 80. Comparing the two flags covers a reversed
    // axis too, where ceil and floor swap roles.
    if (dense == ascending) {
        lo = M * std::ceil((min - e) / M);
        hi = M * std::floor((max + e) / M);
    } else {
        lo = M * std::floor((min + e) / M);
        hi = M * std::ceil((max - e) / M);
    }
    // Wide enough for the longer of the two end labels, and m_plotLeft follows from it. Without
    // labels a 2 pixel column remains.
    const int column = showMarkLabels ? qMax(fm.horizontalAdvance(valueText(max)), fm.horizontalAdvance(valueText(min)))
                                      : 2;
    const int axisX = column + 10;
    m_plotLeft = axisX + 3;
    if (showMarkLabels) {
        if (lo == min)
            drawLabel(painter, lo, column, int(bottom));
        else if (dense)
            drawLabel(painter, minorTicks ? lo : min, column, int(bottom));
        if (!dense) {
            const double step = ascending ? M : -M;
            for (double v = lo + step; ascending ? v < max : v > max; v += step) {
                // When the step is too small to change v the loop would never end.
                if (v + step == v)
                    break;
                if (ascending ? v > min : v < min)
                    drawLabel(painter, v, column, int(yOf(v) + ascent / 2));
            }
        }
        // The baseline lies at ascent rather than at the tick, so the top label isn't cut off by
        // the item's edge.
        if (hi == max)
            drawLabel(painter, hi, column, ascent);
        else if (dense)
            drawLabel(painter, minorTicks ? hi : max, column, ascent);
    }
    if (minorTicks) {
        double y = yOf(lo);
        qint64 k = 0;
        // lo may lie below the plot. Counting k while stepping up to the bottom keeps the long
        // ticks on multiples of M: with min 5, S = 5 and F = 4 the first tick is k = 1, and k = 4
        // marks 20.
        while (y > bottom) {
            y -= m;
            ++k;
        }
        for (; y > 2; y -= m, ++k) {
            // F must not be 0 here, since it is the divisor.
            const bool major = k % F == 0;
            if (major && mainGrid) {
                painter->setPen(QPen(Grey, 0));
                painter->drawLine(QPointF(m_plotLeft, y), QPointF(m_plotRight, y));
            } else if (!major && minorGrid) {
                painter->setPen(QPen(Grey, 0, Qt::DashLine));
                painter->drawLine(QPointF(m_plotLeft, y), QPointF(m_plotRight, y));
            }
            painter->setPen(scaleColor);
            painter->drawLine(QPointF(axisX - (major ? 8 : 4), y), QPointF(axisX, y));
        }
    } else {
        painter->setPen(scaleColor);
        painter->drawLine(QPointF(axisX - 10, bottom), QPointF(axisX, bottom));
        if (hi != max)
            painter->drawLine(QPointF(axisX - 10, 2), QPointF(axisX, 2));
    }
    painter->setPen(scaleColor);
    painter->drawLine(QPointF(axisX, 2), QPointF(axisX, bottom));
}

void ReflowChart::drawTimeAxis(QPainter *painter)
{
    const double bottom = m_plotBottom;
    auto vertical = [&](double x, bool dashed) {
        painter->setPen(QPen(Grey, 0, dashed ? Qt::DashLine : Qt::SolidLine));
        painter->drawLine(QPointF(x, 2), QPointF(x, bottom));
    };
    if (!showXAxis) {
        vertical(m_plotLeft, false);
        vertical(m_plotRight, false);
        return;
    }
    painter->setPen(scaleColor);
    painter->drawLine(QPointF(m_plotLeft, bottom + 2), QPointF(m_plotRight, bottom + 2));
    // With the main grid on, the loop's first and last long lines fall on these borders.
    if (!mainGrid) {
        vertical(m_plotLeft, false);
        vertical(m_plotRight, false);
    }
    const double step = (m_plotRight - m_plotLeft) / 25;
    // Written as a negation so that a NaN step stops here as well as zero or a negative one, which
    // would keep the loop below from ending.
    if (!(step > 0))
        return;
    for (int k = 0;; ++k) {
        // Computed from k instead of summed up, so rounding errors don't add up. The extra pixel
        // in the limit lets the last line at k = 25 through even if it lands slightly past the
        // edge.
        const double x = m_plotLeft + k * step;
        if (!(x < m_plotRight + 1))
            break;
        const bool major = k % 5 == 0;
        if (major && mainGrid)
            vertical(x, false);
        else if (!major && minorGrid)
            vertical(x, true);
        painter->setPen(scaleColor);
        painter->drawLine(QPointF(x, bottom + 2), QPointF(x, bottom + 2 + (major ? 8 : 4)));
    }
}

void ReflowChart::drawTimeLabels(QPainter *painter)
{
    m_timeLabels.clear();
    // If the start doesn't parse, the times stay invalid and their text is empty.
    const QDateTime t0 = QDateTime::fromString(m_startTime, TimeFormat);
    const int stepSeconds = spanUsed() / 5;
    const double stepPixels = (m_plotRight - m_plotLeft) / 5;
    const int baseline = int(m_plotBottom + 3 + ascent + 8);
    const QFontMetrics fm = painter->fontMetrics();
    painter->setPen(scaleColor);
    for (int k = 0; k <= 5; ++k) {
        const QString text = t0.addSecs(qint64(k) * stepSeconds).toString(displayFormat);
        const int w = fm.horizontalAdvance(text);
        const double xk = m_plotLeft + k * stepPixels;
        // The first label starts at the left edge, the last ends at the right edge and those
        // between are centred on their tick, so the outer two don't reach past the plot.
        const double x = k == 0 ? xk : k == 5 ? xk - w : xk - w / 2;
        painter->drawText(QPointF(x, baseline), text);
        m_timeLabels.append({text, int(x), baseline});
    }
}

void ReflowChart::layoutTrends()
{
    const int middle = int(m_plotLeft + (m_plotRight - m_plotLeft) * 0.5);
    // -1 means not placed yet. A ruler that has been moved keeps its position when the layout
    // changes.
    if (ruler1Visible && m_ruler1X == -1)
        m_ruler1X = middle;
    if (ruler2Visible && m_ruler2X == -1)
        m_ruler2X = middle;
    const int span = spanUsed();
    // The third argument is the pixels for one second. The span + 1 points count both ends: 300
    // seconds have 301 of them.
    for (Trend *t : qAsConst(trends))
        t->setGeometry(true, m_plotBottom - 2, (m_plotRight - m_plotLeft) / span, int(m_plotLeft), int(m_plotRight),
                       2, span + 1);
    relayout = false;
}

qint64 ReflowChart::drawRuler(QPainter *painter, int ruler)
{
    const int x = ruler == 1 ? m_ruler1X : m_ruler2X;
    painter->setPen(ruler == 1 ? ruler1Color : ruler2Color);
    painter->drawLine(QPointF(x, m_plotBottom), QPointF(x, 2));
    return secondsAt(x);
}

void ReflowChart::drawTrendsAndTable(QPainter *painter)
{
    // Still set when a trend was added without the axes being redrawn; background() has otherwise
    // done the layout already.
    if (relayout)
        layoutTrends();
    // Seconds after the start under each ruler; both times are valid when
    // both rulers are shown and the start time parses.
    qint64 t1 = 0, t2 = 0;
    // Distances from the plot's left edge, as the trends expect, and not positions in the item.
    double d1 = -1, d2 = -1;
    if (ruler1Visible) {
        t1 = drawRuler(painter, 1);
        d1 = m_ruler1X - m_plotLeft;
    }
    if (ruler2Visible) {
        t2 = drawRuler(painter, 2);
        d2 = m_ruler2X - m_plotLeft;
    }
    auto drawCurve = [&](Trend *t) {
        // Keeps a trend's pen and other painter changes from reaching the next curve.
        painter->save();
        t->draw(painter, m_startTime, 0, m_valueMax, m_valueMin, false);
        painter->restore();
    };
    // Without a table there are no rows to hide, so the curves are all drawn.
    if (!showTable || !table) {
        for (Trend *t : qAsConst(trends))
            drawCurve(t);
        return;
    }
    QString gradient = QStringLiteral("0.00"), yDiff = QStringLiteral("0.00"), xDiff = QStringLiteral("0"),
            peak = QStringLiteral("0.00"), crossed = QStringLiteral("0");
    qint64 dt = 0;
    if (ruler1Visible && ruler2Visible && startTimeValid()) {
        // Negative when ruler 1 stands left of ruler 2. It stays 0 when a ruler is hidden or the
        // start time is unreadable.
        dt = t1 - t2;
        xDiff = QString::number(qAbs(dt));
    }
    const QList<int> hidden = table->hiddenRows();
    for (int i = 0; i < trends.size(); ++i) {
        Trend *t = trends.at(i);
        const int r = trendRows.at(i);
        // A hidden row also hides its curve. Columns 1 to 8 are emptied, so that old values don't
        // show when the row comes back.
        if (hidden.contains(r)) {
            for (int c = 1; c <= 8; ++c)
                table->setCellText(r, c, QString());
            continue;
        }
        drawCurve(t);
        // A trend with no sample at the ruler can leave the text as it is, as
        // RealtimeCycleTrend::valueText does, and the cell then shows NoValue.
        QString v1 = NoValue, v2 = NoValue, current = NoValue;
        if (ruler1Visible)
            t->valueText(d1, &v1, false, false);
        if (ruler2Visible)
            t->valueText(d2, &v2, false, false);
        crossed = QString::number(t->crossBorderTime(m_borderValue));
        t->currentValueText(&current);
        table->setCellText(r, 1, v1);
        table->setCellText(r, 2, v2);
        table->setCellText(r, 8, current);
        // Fresh copies for each trend, so one row's results don't carry over to the next.
        QString g = gradient, y = yDiff, x = xDiff, p = peak;
        if (!ruler1Visible || !ruler2Visible) {
            g = y = x = p = QStringLiteral("0");
        } else {
            bool ok1 = false, ok2 = false;
            const double a = v1.toDouble(&ok1);
            const double b = v2.toDouble(&ok2);
            if (!ok1 || !ok2) {
                // The time between the rulers doesn't depend on the curve, so x is kept.
                g = y = p = QStringLiteral("0");
            } else {
                double dy = 0;
                // The earlier value is taken from the later one whichever ruler is on the right.
                // With 150 at 60 s and 100 at 40 s the difference is 50.00 and the gradient 50 /
                // 20 = 2.50, and swapping the rulers gives the same.
                if (dt > 0) {
                    dy = a - b;
                    g = twoDecimals(dy / dt);
                    y = twoDecimals(dy);
                } else if (dt < 0) {
                    dy = b - a;
                    g = twoDecimals(dy / -dt);
                    y = twoDecimals(dy);
                } else {
                    // Rulers at the same second would mean a division by zero.
                    g = y = QStringLiteral("0.00");
                }
                p = twoDecimals(t->peakValue(d1, d2));
            }
        }
        table->setCellText(r, 3, g);
        table->setCellText(r, 4, y);
        table->setCellText(r, 5, x);
        table->setCellText(r, 6, p);
        table->setCellText(r, 7, crossed);
    }
}
