#include "ChartTableFrame.h"

#include "GraphicsWidget.h"
#include "TableItem.h"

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
} // namespace

ChartTableFrame::ChartTableFrame(GraphicsWidget *view)
    : m_view(view), m_layout(new QGraphicsLinearLayout(Qt::Vertical))
{
    view->setLayout(m_layout);
}

void ChartTableFrame::assemble(QGraphicsWidget *chart)
{
    m_table = new TableItem(m_view);
    m_layout->addItem(chart);
    m_layout->addItem(m_table);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(0);
    QPalette pal = m_view->palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white, Qt::SolidPattern));
    m_view->setPalette(pal);
}

void ChartTableFrame::applyWindowsStyle()
{
    if (QStyle *style = sharedStyle())
        styleChildren(m_view, style);
}

void ChartTableFrame::setTableShown(bool on)
{
    if (on) {
        m_table->show();
        if (m_layout->count() < 2)
            m_layout->addItem(m_table);
    } else {
        m_table->hide();
        m_layout->removeItem(m_table);
    }
}

void ChartTableFrame::setTableRowCount(int count)
{
    m_tableRowCount = count;
    m_table->setVisibleRowCount(count);
}

QFont ChartTableFrame::tableFont() const { return m_table->font(); }
void ChartTableFrame::setTableFont(const QFont &f) { m_table->setTableFont(f); }

QByteArray ChartTableFrame::tableI8nFonts() const { return m_table->i18nFonts(); }
void ChartTableFrame::setTableI8nFonts(const QByteArray &data)
{
    m_table->setI18nFonts(data);
    m_table->refreshFont();
}

QPalette ChartTableFrame::tablePalette() const { return m_table->palette(); }
void ChartTableFrame::setTablePalette(const QPalette &p)
{
    m_table->setPalette(p);
    m_table->refreshBody();
}

QStringList ChartTableFrame::takeTrendInfomation(const QString &text)
{
    m_trendInfomation = text;
    const QStringList parts = text.split(QLatin1Char(';'));
    m_table->setRowCount(parts.size());
    if (parts.first().isEmpty())
        return {};
    return parts;
}

void ChartTableFrame::showNamedRows(const QStringList &parts)
{
    for (int i = 0; i < parts.size(); ++i) {
        const QStringList fields = parts[i].split(QLatin1Char(','));
        m_table->setCellText(i, 0, fields.value(0));
        m_table->setCellText(i, 1, fields.value(1));
        m_table->setCellText(i, 2, QStringLiteral("#####"));
        m_table->setCellText(i, 3, QString());
    }
}

bool ChartTableFrame::tagNumber(const QVariant &v, double *out) const
{
    if (!m_view->isVisible())
        return false;
    bool ok = false;
    *out = v.toDouble(&ok);
    return ok;
}

unsigned ChartTableFrame::truncatedUnsigned(double v)
{
    return v > 0 && v < 4294967296.0 ? unsigned(v) : 0u;
}
