/*
 * Presents a history chart and its value table as one item whose settings are plain properties.
 * Most setters write straight into the chart's fields and then ask it to redraw, so the chart
 * holds the state and the getters read it back from there. Table matters go through the frame
 * instead. Setters that alter the room the plot has also raise geometryChanged before the redraw
 * request.
 */
#include "LogTrendView.h"

#include "LogChart.h"
#include "TableItem.h"
#include "TrendManager.h"

LogTrendView::LogTrendView(QGraphicsItem *parent) : GraphicsWidget(parent), m_frame(this)
{
    // The chart must exist before assemble() takes it, and the setters below use m_chart without a
    // null check, so it is made first.
    m_chart = new LogChart(this);
    m_frame.assemble(m_chart);
    m_chart->setTable(table());
    setHeaderLabels();
    m_frame.applyWindowsStyle();
}

void LogTrendView::setHeaderLabels()
{
    table()->setHeaderLabels({tr("Trend"), tr("Tag connection"), tr("Value"), tr("Date/Time")});
}

bool LogTrendView::showTable() const { return m_chart->showTable; }
void LogTrendView::setShowTable(bool on)
{
    // The frame and the chart each hold their own notion of the table being shown, so both are
    // told.
    m_frame.setTableShown(on);
    m_chart->showTable = on;
    m_chart->geometryChanged = true;
    m_chart->invalidate();
}

bool LogTrendView::showRuler() const { return m_chart->showRuler; }
void LogTrendView::setShowRuler(bool on)
{
    m_chart->showRuler = on;
    // Without a ruler the chart gives up keyboard focus altogether.
    m_chart->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    m_chart->geometryChanged = true;
    m_chart->update();
}

bool LogTrendView::showTableGrid() const { return table()->showGrid(); }
void LogTrendView::setShowTableGrid(bool on)
{
    // The grid setting lives in the table alone; the chart is not redrawn for it.
    table()->setShowGrid(on);
    table()->update();
}

bool LogTrendView::showMarkLabels() const { return m_chart->showMarkLabels; }
void LogTrendView::setShowMarkLabels(bool on)
{
    m_chart->showMarkLabels = on;
    m_chart->invalidate();
}

QColor LogTrendView::rulerColor() const { return m_chart->rulerColor; }
void LogTrendView::setRulerColor(const QColor &c)
{
    m_chart->rulerColor = c;
    m_chart->invalidate();
}

QColor LogTrendView::scaleColor() const { return m_chart->scaleColor; }
void LogTrendView::setScaleColor(const QColor &c)
{
    m_chart->scaleColor = c;
    m_chart->invalidate();
}

int LogTrendView::timeInterval() const { return m_chart->m_span; }
void LogTrendView::setTimeInterval(int seconds)
{
    // Spans are rounded up to a multiple of five seconds: 12 becomes 12 / 5 * 5 + 5 = 15, while 10
    // stays as it is.
    if (seconds % 5)
        seconds = seconds / 5 * 5 + 5;
    // Both spans are set together, so a new interval also replaces the base span.
    m_chart->m_baseSpan = m_chart->m_span = seconds;
    m_chart->geometryChanged = true;
    m_chart->invalidate();
}

QString LogTrendView::displayFormat() const { return m_chart->displayFormat; }
void LogTrendView::setDisplayFormat(const QString &format)
{
    m_chart->displayFormat = format;
    m_chart->invalidate();
}

double LogTrendView::leftYMin() const { return m_chart->valueMin; }
void LogTrendView::setLeftYMin(double v)
{
    // Writing the same limit again costs no redraw.
    if (v != m_chart->valueMin) {
        m_chart->valueMin = v;
        m_chart->invalidate();
    }
}

double LogTrendView::leftYMax() const { return m_chart->valueMax; }
void LogTrendView::setLeftYMax(double v)
{
    if (v != m_chart->valueMax) {
        m_chart->valueMax = v;
        m_chart->invalidate();
    }
}

int LogTrendView::leftYMinTagId() const { return m_chart->minTagId; }
// Storing a tag id moves no limit by itself; in this class valueMin changes through setLeftYMin()
// and slot_leftMinTagValueChanged().
void LogTrendView::setLeftYMinTagId(int id) { m_chart->minTagId = id; }
int LogTrendView::leftYMaxTagId() const { return m_chart->maxTagId; }
void LogTrendView::setLeftYMaxTagId(int id) { m_chart->maxTagId = id; }

bool LogTrendView::showXAxis() const { return m_chart->showXAxis; }
void LogTrendView::setShowXAxis(bool on)
{
    m_chart->showXAxis = on;
    m_chart->geometryChanged = true;
    m_chart->invalidate();
}

double LogTrendView::xScale() const { return m_chart->xScale; }
void LogTrendView::setXScale(double v) { m_chart->xScale = ChartTableFrame::truncatedUnsigned(v); }
double LogTrendView::xFlag() const { return m_chart->xFlag; }
void LogTrendView::setXFlag(double v) { m_chart->xFlag = ChartTableFrame::truncatedUnsigned(v); }

bool LogTrendView::showLeftYAxis() const { return m_chart->showLeftYAxis; }
void LogTrendView::setShowLeftYAxis(bool on)
{
    m_chart->showLeftYAxis = on;
    m_chart->geometryChanged = true;
    m_chart->invalidate();
}

double LogTrendView::leftYScale() const { return m_chart->m_minorStep; }
void LogTrendView::setLeftYScale(double v)
{
    m_chart->m_minorStep = ChartTableFrame::truncatedUnsigned(v);
    m_chart->invalidate();
}

double LogTrendView::leftYFlag() const { return m_chart->m_majorEvery; }
void LogTrendView::setLeftYFlag(double v)
{
    m_chart->m_majorEvery = ChartTableFrame::truncatedUnsigned(v);
    m_chart->invalidate();
}

void LogTrendView::setTrendId(const QPoint &id)
{
    // The id is kept even when no manager exists, so the property still reads back what was
    // written. What gets registered is the inner chart, not this item.
    m_trendId = id;
    if (TrendManager *m = TrendManager::instance())
        m->registerView(m_chart, id);
}

void LogTrendView::setTrendInfomation(const QString &text)
{
    // The frame takes in the text first, and what it returns is handed on to show the rows.
    m_frame.showNamedRows(m_frame.takeTrendInfomation(text));
}

void LogTrendView::setI18nFonts(const QByteArray &data)
{
    GraphicsWidget::setI18nFonts(data);
    // The chart is a separate item, so it needs the font data passed on explicitly.
    m_chart->setI18nFonts(data);
    m_chart->invalidate();
}

void LogTrendView::slot_leftMinTagValueChanged(const QVariant &v, int)
{
    // d has no value until tagNumber() succeeds; a false return leaves the old limit standing.
    double d;
    if (!m_frame.tagNumber(v, &d))
        return;
    m_chart->valueMin = d;
    m_chart->invalidate();
}

void LogTrendView::slot_leftMaxTagValueChanged(const QVariant &v, int)
{
    double d;
    if (!m_frame.tagNumber(v, &d))
        return;
    m_chart->valueMax = d;
    m_chart->invalidate();
}

bool LogTrendView::event(QEvent *e)
{
    // The labels were translated when they were set, so a language change has to set them anew;
    // this is done while the table is shown.
    if (e->type() == QEvent::LanguageChange && m_chart->showTable)
        setHeaderLabels();
    return QGraphicsWidget::event(e);
}
