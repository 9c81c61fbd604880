#include "LogTrendView.h"

#include "ItemUtils.h"
#include "LogChart.h"
#include "TableItem.h"
#include "TrendManager.h"

#include <QGraphicsLinearLayout>
#include <QStyle>
#include <QStyleFactory>

namespace {
QStyle *sharedStyle()
{
    static QStyle *style = QStyleFactory::create(QStringLiteral("windows"));
    return style;
}

void styleChildren(QGraphicsItem *item, QStyle *style)
{
    for (QGraphicsItem *child : item->childItems()) {
        if (child->isWidget())
            static_cast<QGraphicsWidget *>(child)->setStyle(style);
        styleChildren(child, style);
    }
}

unsigned truncatedUnsigned(double v)
{
    return v > 0 && v < 4294967296.0 ? unsigned(v) : 0u;
}
} // namespace

LogTrendView::LogTrendView(QGraphicsItem *parent) : GraphicsWidget(parent)
{
    setItemClassName(this, QStringLiteral("GraphicsWidget"));
    m_layout = new QGraphicsLinearLayout(Qt::Vertical);
    setLayout(m_layout);
    m_chart = new LogChart(this);
    m_table = new TableItem(this);
    m_chart->setTable(m_table);
    m_layout->addItem(m_chart);
    m_layout->addItem(m_table);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(0);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white, Qt::SolidPattern));
    setPalette(pal);
    setHeaderLabels();
    if (QStyle *style = sharedStyle())
        styleChildren(this, style);
}

void LogTrendView::setHeaderLabels()
{
    m_table->setHeaderLabels({tr("Trend"), tr("Tag connection"), tr("Value"), tr("Date/Time")});
}

void LogTrendView::setTableRowCount(int count)
{
    m_tableRowCount = count;
    m_table->setVisibleRowCount(count);
}

bool LogTrendView::showTable() const { return m_chart->showTable; }
void LogTrendView::setShowTable(bool on)
{
    if (on) {
        m_table->show();
        if (m_layout->count() < 2)
            m_layout->addItem(m_table);
    } else {
        m_table->hide();
        m_layout->removeItem(m_table);
    }
    m_chart->showTable = on;
    m_chart->geometryChanged = true;
    m_chart->invalidate();
}

bool LogTrendView::showRuler() const { return m_chart->showRuler; }
void LogTrendView::setShowRuler(bool on)
{
    m_chart->showRuler = on;
    m_chart->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    m_chart->geometryChanged = true;
    m_chart->update();
}

bool LogTrendView::showTableGrid() const { return m_table->showGrid(); }
void LogTrendView::setShowTableGrid(bool on)
{
    m_table->setShowGrid(on);
    m_table->update();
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
    if (seconds % 5)
        seconds = seconds / 5 * 5 + 5;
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
void LogTrendView::setXScale(double v) { m_chart->xScale = truncatedUnsigned(v); }
double LogTrendView::xFlag() const { return m_chart->xFlag; }
void LogTrendView::setXFlag(double v) { m_chart->xFlag = truncatedUnsigned(v); }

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
    m_chart->m_minorStep = truncatedUnsigned(v);
    m_chart->invalidate();
}

double LogTrendView::leftYFlag() const { return m_chart->m_majorEvery; }
void LogTrendView::setLeftYFlag(double v)
{
    m_chart->m_majorEvery = truncatedUnsigned(v);
    m_chart->invalidate();
}

QFont LogTrendView::tableFont() const { return m_table->font(); }
void LogTrendView::setTableFont(const QFont &f)
{
    m_table->setTableFont(f);
    m_tablePointSize = f.pointSize();
}

QByteArray LogTrendView::tableI8nFonts() const { return m_table->i18nFonts(); }
void LogTrendView::setTableI8nFonts(const QByteArray &data)
{
    m_table->setI18nFonts(data);
    m_table->refreshFont();
}

QPalette LogTrendView::tablePalette() const { return m_table->palette(); }
void LogTrendView::setTablePalette(const QPalette &p)
{
    m_table->setPalette(p);
    m_table->refreshBody();
}

void LogTrendView::setTrendId(const QPoint &id)
{
    m_trendId = id;
    if (TrendManager *m = TrendManager::instance())
        m->registerView(m_chart, id);
}

void LogTrendView::setTrendInfomation(const QString &text)
{
    m_trendInfomation = text;
    const QStringList parts = text.split(QLatin1Char(';'));
    m_table->setRowCount(parts.size());
    if (parts.first().isEmpty())
        return;
    for (int i = 0; i < parts.size(); ++i) {
        const QStringList fields = parts[i].split(QLatin1Char(','));
        m_table->setCellText(i, 0, fields.value(0));
        m_table->setCellText(i, 1, fields.value(1));
        m_table->setCellText(i, 2, QStringLiteral("#####"));
        m_table->setCellText(i, 3, QString());
    }
}

void LogTrendView::setI18nFonts(const QByteArray &data)
{
    GraphicsWidget::setI18nFonts(data);
    m_chart->setI18nFonts(data);
    m_chart->invalidate();
}

void LogTrendView::slot_leftMinTagValueChanged(const QVariant &v, int)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!isVisible() || !ok)
        return;
    m_chart->valueMin = d;
    m_chart->invalidate();
}

void LogTrendView::slot_leftMaxTagValueChanged(const QVariant &v, int)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!isVisible() || !ok)
        return;
    m_chart->valueMax = d;
    m_chart->invalidate();
}

bool LogTrendView::event(QEvent *e)
{
    if (e->type() == QEvent::LanguageChange && m_chart->showTable)
        setHeaderLabels();
    return QGraphicsWidget::event(e);
}
