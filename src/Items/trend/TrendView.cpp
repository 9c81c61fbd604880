/*
 * Turns property writes and tag values into changes of one Chart and its table. A setter stores
 * the value in a chart field, sets geometryDirty where the layout has to be worked out again, and
 * then invalidates the chart. Tag values go the same way once m_frame.tagNumber has accepted them.
 * The x limits, time interval and point amount exist twice on the chart, as a working value and a
 * base value: setters and tag slots write both, getters return the base. Setting the trend id
 * hands the chart to the TrendManager, which passes the curves to it.
 */
#include "TrendView.h"

#include "Chart.h"
#include "TableItem.h"
#include "TrendManager.h"

#include <QTimer>
#include <QTransform>

#include <cmath>

namespace {
// Drops the fraction: 12.9 gives 12 and -3.7 gives -3. NaN, infinities and magnitudes from
// 2147483647 up give 0, because converting a double outside the range of int is undefined in C++.
int truncatedInt(double v)
{
    return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? int(v) : 0;
}
} // namespace

TrendView::TrendView(QGraphicsItem *parent) : GraphicsWidget(parent), m_frame(this)
{
    // The order matters: the frame needs the chart to assemble the item, and setHeaderLabels reads
    // xMode from the chart, so m_chart has to be set before either call.
    m_chart = new Chart(this);
    m_frame.assemble(m_chart);
    m_chart->setTable(table());
    setHeaderLabels();
    m_frame.applyWindowsStyle();
}

// The fourth column is headed as date and time in x mode 0 and as a plain x value in the others.
// The texts go through tr on each call, so calling this again is enough after a change of mode or
// language.
void TrendView::setHeaderLabels()
{
    table()->setHeaderLabels({tr("Trend"), tr("Tag connection"), tr("Value"),
                              m_chart->xMode == 0 ? tr("Date/Time") : tr("X Value")});
}

bool TrendView::showButtons() const { return m_chart->showButtons; }
void TrendView::setShowButtons(bool on)
{
    m_chart->showButtons = on;
    // The buttons are laid out again here instead of the chart being invalidated.
    m_chart->layoutButtons();
}

bool TrendView::showTable() const { return m_chart->tableShown; }
void TrendView::setShowTable(bool on)
{
    m_frame.setTableShown(on);
    m_chart->tableShown = on;
    // The ruler cannot stay on without the table. Showing the table again does not bring it back,
    // so a caller who wants both must set showRuler after showTable.
    if (!on)
        setShowRuler(false);
}

bool TrendView::showRuler() const { return m_chart->showRuler; }
void TrendView::setShowRuler(bool on)
{
    m_chart->showRuler = on;
    // The chart takes keyboard focus, by click, tab or wheel, only while the ruler is shown.
    m_chart->setFocusPolicy(on ? Qt::WheelFocus : Qt::NoFocus);
    m_chart->geometryDirty = true;
    m_chart->invalidate();
}

bool TrendView::showTableGrid() const { return table()->showGrid(); }
void TrendView::setShowTableGrid(bool on) { table()->setShowGrid(on); }

QColor TrendView::rulerColor() const { return m_chart->rulerColor; }
void TrendView::setRulerColor(const QColor &c)
{
    m_chart->rulerColor = c;
    m_chart->invalidate();
}

QColor TrendView::scaleColor() const { return m_chart->scaleColor; }
void TrendView::setScaleColor(const QColor &c)
{
    m_chart->scaleColor = c;
    m_chart->invalidate();
}

int TrendView::xMode() const { return m_chart->xMode; }
void TrendView::setXMode(int mode)
{
    m_chart->xMode = mode;
    m_chart->geometryDirty = true;
    m_chart->invalidate();
    // The heading of the last table column depends on the mode.
    setHeaderLabels();
}

bool TrendView::fromLeft() const { return m_chart->fromLeft; }
void TrendView::setFromLeft(bool on)
{
    m_chart->fromLeft = on;
    m_chart->geometryDirty = true;
    m_chart->invalidate();
}

bool TrendView::showXAxis() const { return m_chart->showXAxis; }
void TrendView::setShowXAxis(bool on)
{
    m_chart->showXAxis = on;
    m_chart->invalidate();
}

double TrendView::xMin() const { return m_chart->xMinBase; }
void TrendView::setXMin(double v)
{
    // Both copies are written, so a new limit takes effect at once and is also what xMin()
    // reports.
    m_chart->xMin = m_chart->xMinBase = v;
    m_chart->invalidate();
}

double TrendView::xMax() const { return m_chart->xMaxBase; }
void TrendView::setXMax(double v)
{
    m_chart->xMax = m_chart->xMaxBase = v;
    m_chart->invalidate();
}

int TrendView::timeInterval() const { return m_chart->timeIntervalBase; }
void TrendView::setTimeInterval(int v)
{
    // Unlike the x limits, the interval also marks the geometry dirty, as the point amount below
    // does.
    m_chart->timeInterval = m_chart->timeIntervalBase = v;
    m_chart->geometryDirty = true;
    m_chart->invalidate();
}

int TrendView::pointAmount() const { return m_chart->pointAmountBase; }
void TrendView::setPointAmount(int v)
{
    m_chart->pointAmount = m_chart->pointAmountBase = v;
    m_chart->geometryDirty = true;
    m_chart->invalidate();
}

int TrendView::xMinTagId() const { return m_chart->xMinTagId; }
// The tag ids are only stored on the chart. Setting one neither reads the tag nor repaints.
void TrendView::setXMinTagId(int id) { m_chart->xMinTagId = id; }
int TrendView::xMaxTagId() const { return m_chart->xMaxTagId; }
void TrendView::setXMaxTagId(int id) { m_chart->xMaxTagId = id; }
int TrendView::xTimeIntervalTagId() const { return m_chart->xTimeIntervalTagId; }
void TrendView::setXTimeIntervalTagId(int id) { m_chart->xTimeIntervalTagId = id; }
int TrendView::xPointAmountTagId() const { return m_chart->xPointAmountTagId; }
void TrendView::setXPointAmountTagId(int id) { m_chart->xPointAmountTagId = id; }

bool TrendView::showLeftYAxis() const { return m_chart->showLeftYAxis; }
void TrendView::setShowLeftYAxis(bool on)
{
    m_chart->showLeftYAxis = on;
    m_chart->invalidate();
}

double TrendView::leftYMin() const { return m_chart->leftYMin; }
void TrendView::setLeftYMin(double v)
{
    // An unchanged limit causes no repaint. The y limits have no base copy, so the getter returns
    // whatever a setter or a tag wrote last.
    if (v != m_chart->leftYMin) {
        m_chart->leftYMin = v;
        m_chart->invalidate();
    }
}

double TrendView::leftYMax() const { return m_chart->leftYMax; }
void TrendView::setLeftYMax(double v)
{
    if (v != m_chart->leftYMax) {
        m_chart->leftYMax = v;
        m_chart->invalidate();
    }
}

int TrendView::leftYMinTagId() const { return m_chart->leftYMinTagId; }
void TrendView::setLeftYMinTagId(int id) { m_chart->leftYMinTagId = id; }
int TrendView::leftYMaxTagId() const { return m_chart->leftYMaxTagId; }
void TrendView::setLeftYMaxTagId(int id) { m_chart->leftYMaxTagId = id; }

bool TrendView::showRightYAxis() const { return m_chart->showRightYAxis; }
void TrendView::setShowRightYAxis(bool on)
{
    m_chart->showRightYAxis = on;
    m_chart->invalidate();
}

double TrendView::rightYMin() const { return m_chart->rightYMin; }
void TrendView::setRightYMin(double v)
{
    if (v != m_chart->rightYMin) {
        m_chart->rightYMin = v;
        m_chart->invalidate();
    }
}

double TrendView::rightYMax() const { return m_chart->rightYMax; }
void TrendView::setRightYMax(double v)
{
    if (v != m_chart->rightYMax) {
        m_chart->rightYMax = v;
        m_chart->invalidate();
    }
}

int TrendView::rightYMinTagId() const { return m_chart->rightYMinTagId; }
void TrendView::setRightYMinTagId(int id) { m_chart->rightYMinTagId = id; }
int TrendView::rightYMaxTagId() const { return m_chart->rightYMaxTagId; }
void TrendView::setRightYMaxTagId(int id) { m_chart->rightYMaxTagId = id; }

double TrendView::xScale() const { return m_chart->xScale; }
void TrendView::setXScale(double v)
{
    // The double is converted before it is stored, so xScale() returns the converted number, which
    // may differ from v. The other scale and flag setters work alike.
    m_chart->xScale = ChartTableFrame::truncatedUnsigned(v);
    m_chart->invalidate();
}
double TrendView::xFlag() const { return m_chart->xFlag; }
void TrendView::setXFlag(double v)
{
    m_chart->xFlag = ChartTableFrame::truncatedUnsigned(v);
    m_chart->invalidate();
}
double TrendView::leftYScale() const { return m_chart->leftYScale; }
void TrendView::setLeftYScale(double v)
{
    m_chart->leftYScale = ChartTableFrame::truncatedUnsigned(v);
    m_chart->invalidate();
}
double TrendView::leftYFlag() const { return m_chart->leftYFlag; }
void TrendView::setLeftYFlag(double v)
{
    m_chart->leftYFlag = ChartTableFrame::truncatedUnsigned(v);
    m_chart->invalidate();
}
double TrendView::rightYScale() const { return m_chart->rightYScale; }
void TrendView::setRightYScale(double v)
{
    m_chart->rightYScale = ChartTableFrame::truncatedUnsigned(v);
    m_chart->invalidate();
}
double TrendView::rightYFlag() const { return m_chart->rightYFlag; }
void TrendView::setRightYFlag(double v)
{
    m_chart->rightYFlag = ChartTableFrame::truncatedUnsigned(v);
    m_chart->invalidate();
}

void TrendView::setTrendId(const QPoint &id)
{
    m_trendIdX = id.x();
    m_trendIdY = id.y();
    // With no manager at this moment the id is only remembered and the chart gets no curves, so
    // the manager has to be created before the property is set.
    if (TrendManager *m = TrendManager::instance())
        m->registerView(m_chart, id);
}

void TrendView::setTrendInfomation(const QString &text)
{
    // The frame takes in the text, and what it returns goes straight on to fill the table rows.
    m_frame.showNamedRows(m_frame.takeTrendInfomation(text));
}

void TrendView::setRotate(int degrees)
{
    m_rotate = degrees;
    // While the table is shown the angle is only stored and the chart keeps its present transform,
    // so the table has to be hidden before the angle is set.
    if (m_chart->tableShown)
        return;
    const QPointF c = m_chart->boundingRect().center();
    QTransform t;
    // Turns the chart about its centre. The last call acts on a point first: with the centre at
    // (100, 50), that point moves to (0, 0), is left there by the rotation and returns to (100,
    // 50). A fresh transform replaces the old one, so angles do not add up.
    t.translate(c.x(), c.y());
    t.rotate(degrees, Qt::ZAxis);
    t.translate(-c.x(), -c.y());
    m_chart->setTransform(t);
}

QString TrendView::displayFormat() const { return m_chart->displayFormat; }
void TrendView::setDisplayFormat(const QString &format)
{
    m_chart->displayFormat = format;
    m_chart->invalidate();
}

bool TrendView::displayOscillograph() const { return m_chart->displayOscillograph; }
void TrendView::setDisplayOscillograph(bool on)
{
    // Switching the mode sets or clears both sweep flags with it, so no sweep state is left over
    // from the mode before.
    m_chart->displayOscillograph = m_chart->sweeping = m_chart->sweepPending = on;
    m_chart->invalidate();
}

bool TrendView::showMarkLabels() const { return m_chart->showMarkLabels; }
void TrendView::setShowMarkLabels(bool on)
{
    m_chart->showMarkLabels = on;
    m_chart->invalidate();
}

void TrendView::setDisplay(bool on)
{
    m_display = on;
    slot_setDisplay();
}

void TrendView::slot_setDisplay()
{
    // Tries again every 500 ms until the chart reports success. Each try reads m_display anew, so
    // a value set in between is the one written. The timer is bound to this item, so a pending try
    // is dropped when the item is destroyed.
    if (!m_chart->setTrendsControlBit(m_display))
        QTimer::singleShot(500, this, &TrendView::slot_setDisplay);
}

void TrendView::setI18nFonts(const QByteArray &data)
{
    // The base class and the chart each get the data; the table has its own property,
    // tableI8nFonts.
    GraphicsWidget::setI18nFonts(data);
    m_chart->setI18nFonts(data);
    m_chart->invalidate();
}

void TrendView::slot_leftMinTagValueChanged(const QVariant &v, int)
{
    double d;
    // A value the frame does not accept leaves the old limit in place, and d is read only after it
    // has been filled. The other tag slots follow the same rule.
    if (!m_frame.tagNumber(v, &d))
        return;
    m_chart->leftYMin = d;
    m_chart->invalidate();
}

void TrendView::slot_leftMaxTagValueChanged(const QVariant &v, int)
{
    double d;
    if (!m_frame.tagNumber(v, &d))
        return;
    m_chart->leftYMax = d;
    m_chart->invalidate();
}

void TrendView::slot_rightMinTagValueChanged(const QVariant &v, int)
{
    double d;
    if (!m_frame.tagNumber(v, &d))
        return;
    m_chart->rightYMin = d;
    m_chart->invalidate();
}

void TrendView::slot_rightMaxTagValueChanged(const QVariant &v, int)
{
    double d;
    if (!m_frame.tagNumber(v, &d))
        return;
    m_chart->rightYMax = d;
    m_chart->invalidate();
}

void TrendView::slot_xMinTagValueChanged(const QVariant &v, int)
{
    double d;
    if (!m_frame.tagNumber(v, &d))
        return;
    // The base is written too, so a limit from a tag replaces the configured one and xMin()
    // returns it.
    m_chart->xMin = m_chart->xMinBase = d;
    m_chart->invalidate();
}

void TrendView::slot_xMaxTagValueChanged(const QVariant &v, int)
{
    double d;
    if (!m_frame.tagNumber(v, &d))
        return;
    m_chart->xMax = m_chart->xMaxBase = d;
    m_chart->invalidate();
}

void TrendView::slot_xTimeIntervalTagValueChanged(const QVariant &v, int)
{
    double d;
    if (!m_frame.tagNumber(v, &d))
        return;
    // A tag value of 2.9 gives an interval of 2; one that does not fit an int gives 0.
    m_chart->timeInterval = m_chart->timeIntervalBase = truncatedInt(d);
    m_chart->geometryDirty = true;
    m_chart->invalidate();
}

void TrendView::slot_xPointerAmountTagValueChanged(const QVariant &v, int)
{
    double d;
    if (!m_frame.tagNumber(v, &d))
        return;
    m_chart->pointAmount = m_chart->pointAmountBase = truncatedInt(d);
    m_chart->geometryDirty = true;
    m_chart->invalidate();
}

bool TrendView::event(QEvent *e)
{
    // With the table hidden, the labels are left as they are.
    if (e->type() == QEvent::LanguageChange && m_chart->tableShown)
        setHeaderLabels();
    return QGraphicsWidget::event(e);
}
