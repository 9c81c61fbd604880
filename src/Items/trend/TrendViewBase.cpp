/*
 * Stacks a chart above a value table in one vertical layout and passes font, palette and row
 * settings on to that table. The constructor makes only the empty layout; the table exists from
 * assemble() on, so a derived view calls that before it uses the table methods. Trend text goes
 * through takeTrendInfomation(), which sizes the table, and the parts it returns can go on to
 * showNamedRows(), which fills the rows.
 */
#include "TrendViewBase.h"

#include "ItemUtils.h"
#include "TableItem.h"

#include <QGraphicsLinearLayout>
#include <QStyle>
#include <QStyleFactory>

namespace {
QStyle *sharedStyle()
{
    // One style serves all views for the life of the process, because QGraphicsWidget::setStyle()
    // does not take ownership.
    static QStyle *style = QStyleFactory::create(QStringLiteral("windows"));
    return style;
}

void styleChildren(QGraphicsItem *item, QStyle *style)
{
    for (QGraphicsItem *child : item->childItems()) {
        // Plain items have no style of their own, but widgets may sit below them, so the walk goes
        // on through every child.
        if (child->isWidget())
            static_cast<QGraphicsWidget *>(child)->setStyle(style);
        styleChildren(child, style);
    }
}
} // namespace

TrendViewBase::TrendViewBase(QGraphicsItem *parent) : GraphicsWidget(parent)
{
    setItemClassName(this, QStringLiteral("GraphicsWidget"));
    m_layout = new QGraphicsLinearLayout(Qt::Vertical);
    setLayout(m_layout);
}

void TrendViewBase::assemble(QGraphicsWidget *chart)
{
    m_table = new TableItem(this);
    m_layout->addItem(chart);
    m_layout->addItem(m_table);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(0);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white, Qt::SolidPattern));
    setPalette(pal);
}

void TrendViewBase::applyWindowsStyle()
{
    if (QStyle *style = sharedStyle())
        styleChildren(this, style);
}

void TrendViewBase::setTableRowCount(int count)
{
    m_tableRowCount = count;
    m_table->setVisibleRowCount(count);
}

QFont TrendViewBase::tableFont() const { return m_table->font(); }
void TrendViewBase::setTableFont(const QFont &f) { m_table->setTableFont(f); }

QByteArray TrendViewBase::tableI8nFonts() const { return m_table->i18nFonts(); }
void TrendViewBase::setTableI8nFonts(const QByteArray &data)
{
    m_table->setI18nFonts(data);
    m_table->refreshFont();
}

QPalette TrendViewBase::tablePalette() const { return m_table->palette(); }
void TrendViewBase::setTablePalette(const QPalette &p)
{
    m_table->setPalette(p);
    m_table->refreshBody();
}

QStringList TrendViewBase::takeTrendInfomation(const QString &text)
{
    m_trendInfomation = text;
    const QStringList parts = text.split(QLatin1Char(';'));
    m_table->setRowCount(parts.size());
    // Splitting an empty text still gives one empty part, so first() is valid and the table keeps
    // one row. ";a" gives two rows but returns no parts.
    if (parts.first().isEmpty())
        return {};
    return parts;
}

void TrendViewBase::showNamedRows(const QStringList &parts)
{
    for (int i = 0; i < parts.size(); ++i) {
        const QStringList fields = parts[i].split(QLatin1Char(','));
        // value() gives an empty string for a missing field, so a part without a comma leaves
        // column 1 blank.
        m_table->setCellText(i, 0, fields.value(0));
        m_table->setCellText(i, 1, fields.value(1));
        m_table->setCellText(i, 2, QStringLiteral("#####"));
        m_table->setCellText(i, 3, QString());
    }
}

bool TrendViewBase::tagNumber(const QVariant &v, double *out) const
{
    // A hidden view leaves *out untouched, while a value that is no number sets it to 0.
    if (!isVisible())
        return false;
    bool ok = false;
    *out = v.toDouble(&ok);
    return ok;
}

unsigned TrendViewBase::truncatedUnsigned(double v)
{
    // The range is tested before the cast, since converting an out-of-range double is undefined.
    // 3.9 gives 3; -1, NaN and 4294967296 give 0.
    return v > 0 && v < 4294967296.0 ? unsigned(v) : 0u;
}
