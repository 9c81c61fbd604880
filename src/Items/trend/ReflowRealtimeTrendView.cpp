/*
 * Joins a reflow chart and a measurement table into one item and exposes their settings as getters
 * and setters. The view keeps little state itself: the setters write straight into the chart's
 * fields, as its friend, and many then call refresh so that the change shows. An axis limit can
 * come from a setter, which also records it as the configured one, or from a tag slot, which
 * changes just the limit in use. setTrendInfomation names the table rows and fills them with
 * placeholders.
 */
#include "ReflowRealtimeTrendView.h"

#include "ReflowChart.h"
#include "TableItem.h"
#include "TrendManager.h"

ReflowRealtimeTrendView::ReflowRealtimeTrendView(QGraphicsItem *parent) : GraphicsWidget(parent), m_frame(this)
{
    // The chart comes first: assemble takes it, and the setters of this view write through
    // m_chart.
    m_chart = new ReflowChart(this);
    m_frame.assemble(m_chart);
    m_chart->setTable(table());
    setHeaderLabels();
    m_frame.applyWindowsStyle();
}

// Kept apart from the constructor so that tr() is asked again after a language change. The order
// of the nine titles is what the column numbers in setTrendInfomation rely on.
void ReflowRealtimeTrendView::setHeaderLabels()
{
    table()->setHeaderLabels({tr("Trend"), tr("Value1"), tr("Value2"), tr("Gradient"), tr("Y-axis Difference"),
                              tr("X-axis Difference"), tr("Peak"), tr("Cross-border Time"), tr("Current Value")});
}

bool ReflowRealtimeTrendView::showTable() const { return m_chart->showTable; }
void ReflowRealtimeTrendView::setShowTable(bool on)
{
    m_frame.setTableShown(on);
    // event() reads this flag too when the language changes.
    m_chart->showTable = on;
    m_chart->refresh();
}

bool ReflowRealtimeTrendView::showTableGrid() const { return table()->showGrid(); }
void ReflowRealtimeTrendView::setShowTableGrid(bool on) { table()->setShowGrid(on); }

bool ReflowRealtimeTrendView::showMarkLabels() const { return m_chart->showMarkLabels; }
void ReflowRealtimeTrendView::setShowMarkLabels(bool on)
{
    m_chart->showMarkLabels = on;
    m_chart->refresh();
}

QColor ReflowRealtimeTrendView::ruler1Color() const { return m_chart->ruler1Color; }
void ReflowRealtimeTrendView::setRuler1Color(const QColor &c)
{
    m_chart->ruler1Color = c;
    m_chart->refresh();
}

QColor ReflowRealtimeTrendView::ruler2Color() const { return m_chart->ruler2Color; }
void ReflowRealtimeTrendView::setRuler2Color(const QColor &c)
{
    m_chart->ruler2Color = c;
    m_chart->refresh();
}

QColor ReflowRealtimeTrendView::scaleColor() const { return m_chart->scaleColor; }
void ReflowRealtimeTrendView::setScaleColor(const QColor &c)
{
    m_chart->scaleColor = c;
    m_chart->refresh();
}

int ReflowRealtimeTrendView::timeInterval() const { return m_chart->m_span; }
void ReflowRealtimeTrendView::setTimeInterval(int seconds)
{
    // Rounds up to a multiple of 5: 12 gives 15, 10 stays 10, and -3 gives 5.
    if (seconds % 5)
        seconds = seconds / 5 * 5 + 5;
    // The span in use, the one to restore and the configured one become equal, so no earlier span
    // survives in any of them.
    m_chart->m_span = m_chart->m_restoreSpan = m_chart->configuredSpan = seconds;
    m_chart->relayout = true;
    m_chart->refresh();
}

QString ReflowRealtimeTrendView::displayFormat() const { return m_chart->displayFormat; }
void ReflowRealtimeTrendView::setDisplayFormat(const QString &format)
{
    m_chart->displayFormat = format;
    m_chart->refresh();
}

double ReflowRealtimeTrendView::leftYMin() const { return m_chart->m_valueMin; }
void ReflowRealtimeTrendView::setLeftYMin(double v)
{
    // The same value again asks for no refresh.
    if (v != m_chart->m_valueMin) {
        m_chart->m_valueMin = m_chart->configuredMin = v;
        m_chart->refresh();
    }
}

double ReflowRealtimeTrendView::leftYMax() const { return m_chart->m_valueMax; }
void ReflowRealtimeTrendView::setLeftYMax(double v)
{
    if (v != m_chart->m_valueMax) {
        m_chart->m_valueMax = m_chart->configuredMax = v;
        m_chart->refresh();
    }
}

int ReflowRealtimeTrendView::leftYMinTagId() const { return m_chart->minTagId; }
void ReflowRealtimeTrendView::setLeftYMinTagId(int id) { m_chart->minTagId = id; }
int ReflowRealtimeTrendView::leftYMaxTagId() const { return m_chart->maxTagId; }
void ReflowRealtimeTrendView::setLeftYMaxTagId(int id) { m_chart->maxTagId = id; }

bool ReflowRealtimeTrendView::showXAxis() const { return m_chart->showXAxis; }
void ReflowRealtimeTrendView::setShowXAxis(bool on)
{
    m_chart->showXAxis = on;
    m_chart->refresh();
}

double ReflowRealtimeTrendView::xScale() const { return m_chart->xScale; }
void ReflowRealtimeTrendView::setXScale(double v) { m_chart->xScale = ChartTableFrame::truncatedUnsigned(v); }
double ReflowRealtimeTrendView::xFlag() const { return m_chart->xFlag; }
void ReflowRealtimeTrendView::setXFlag(double v) { m_chart->xFlag = ChartTableFrame::truncatedUnsigned(v); }

bool ReflowRealtimeTrendView::showLeftYAxis() const { return m_chart->showLeftYAxis; }
void ReflowRealtimeTrendView::setShowLeftYAxis(bool on)
{
    m_chart->showLeftYAxis = on;
    m_chart->refresh();
}

double ReflowRealtimeTrendView::leftYScale() const { return m_chart->valueScale; }
void ReflowRealtimeTrendView::setLeftYScale(double v)
{
    m_chart->valueScale = ChartTableFrame::truncatedUnsigned(v);
    m_chart->refresh();
}

double ReflowRealtimeTrendView::leftYFlag() const { return m_chart->valueFlag; }
void ReflowRealtimeTrendView::setLeftYFlag(double v)
{
    m_chart->valueFlag = ChartTableFrame::truncatedUnsigned(v);
    m_chart->refresh();
}

void ReflowRealtimeTrendView::setTrendId(const QPoint &id)
{
    m_trendId = id;
    // Without a manager the id is kept but the chart is not registered here.
    if (TrendManager *m = TrendManager::instance())
        m->registerView(m_chart, id);
}

void ReflowRealtimeTrendView::setTrendInfomation(const QString &text)
{
    const QStringList parts = m_frame.takeTrendInfomation(text);
    // Each part fills one row, and its text up to the first comma becomes the name: "a,b" gives
    // "a".
    for (int i = 0; i < parts.size(); ++i) {
        table()->setCellText(i, 0, parts[i].split(QLatin1Char(',')).value(0));
        // Columns 1, 2 and 8 hold readings and start as #####; columns 3 to 7 hold computed
        // figures and start at 0.
        for (int c : {1, 2, 8})
            table()->setCellText(i, c, QStringLiteral("#####"));
        for (int c = 3; c <= 7; ++c)
            table()->setCellText(i, c, QStringLiteral("0"));
    }
}

void ReflowRealtimeTrendView::setI18nFonts(const QByteArray &data)
{
    GraphicsWidget::setI18nFonts(data);
    // The chart is a widget of its own, so it gets the data too, ahead of the refresh.
    m_chart->setI18nFonts(data);
    m_chart->refresh();
}

void ReflowRealtimeTrendView::slot_leftMinTagValueChanged(const QVariant &v, int)
{
    double d;
    // A value that does not yield a number leaves the axis as it is.
    if (!m_frame.tagNumber(v, &d))
        return;
    // configuredMin stays as set, so the tag moves the axis without replacing the configured
    // limit.
    m_chart->m_valueMin = d;
    m_chart->refresh();
}

void ReflowRealtimeTrendView::slot_leftMaxTagValueChanged(const QVariant &v, int)
{
    double d;
    if (!m_frame.tagNumber(v, &d))
        return;
    m_chart->m_valueMax = d;
    m_chart->refresh();
}

bool ReflowRealtimeTrendView::event(QEvent *e)
{
    if (e->type() == QEvent::LanguageChange && m_chart->showTable)
        setHeaderLabels();
    return QGraphicsWidget::event(e);
}
