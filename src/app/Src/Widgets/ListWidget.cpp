/*
 * Keeps a vertical column of rows and sets its own fixed height by arithmetic instead of leaving
 * it to the layout. Inserting or taking a row updates a running total, hiding or showing one
 * updates a second sum for hidden rows, and refit() applies the difference. The heights come from
 * the geometry a row has at that moment, so a row needs its final size before it is inserted and
 * must keep it until it is taken out.
 */
#include "ListWidget.h"

#include "ScreenPara.h"

#include <QLayoutItem>
#include <QVBoxLayout>

ListWidget::ListWidget(QWidget* parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setAlignment(Qt::AlignTop);
    setFixedHeight(0);
    setFixedWidth(ScreenPara::instance()->screenWidth());
    setAttribute(Qt::WA_AcceptTouchEvents);
}

int ListWidget::rowHeight(const QWidget* row)
{
    // QRect::bottom() is top + height - 1, hence the + 1: top 10 and height 40 give 49 - 10 + 1 =
    // 40.
    const QRect g = row->geometry();
    return g.bottom() - g.top() + 1;
}

void ListWidget::refit()
{
    // With rows of 40 and 60 and the second one hidden, this is 100 - 60 = 40.
    setFixedHeight(m_totalHeight - m_hiddenHeight);
}

void ListWidget::addWidget(QWidget* row, bool visible)
{
    // A negative index makes the box layout append.
    insertWidget(-1, row, visible);
}

void ListWidget::insertWidget(int index, QWidget* row, bool visible)
{
    if (!row)
        return;
    m_totalHeight += rowHeight(row);
    m_layout->insertWidget(index, row);
    setWidgetVisible(row, visible);
    refit();
}

void ListWidget::setWidgetVisible(QWidget* row, bool visible)
{
    if (!row)
        return;
    row->setVisible(visible);
    if (visible) {
        // m_hidden guards the sum: showing a row that is not listed, or hiding one twice, leaves
        // m_hiddenHeight unchanged.
        if (m_hidden.removeOne(row))
            m_hiddenHeight -= rowHeight(row);
    } else if (!m_hidden.contains(row)) {
        m_hidden.append(row);
        m_hiddenHeight += rowHeight(row);
    }
}

QWidget* ListWidget::takeAt(int index)
{
    if (index < 0 || index >= m_layout->count())
        return nullptr;
    QLayoutItem* item = m_layout->takeAt(index);
    QWidget* row = item ? item->widget() : nullptr;
    // Deletes only the layout's wrapper. The row itself survives, still a child of this list, and
    // the caller decides what becomes of it.
    delete item;
    if (!row)
        return nullptr;
    const int h = rowHeight(row);
    m_totalHeight -= h;
    if (m_hidden.removeOne(row))
        m_hiddenHeight -= h;
    refit();
    return row;
}

void ListWidget::removeAt(int index)
{
    delete takeAt(index);
}

void ListWidget::removeWidget(QWidget* row)
{
    if (!row)
        return;
    const int index = m_layout->indexOf(row);
    if (index >= 0)
        takeAt(index);
}

void ListWidget::removeAll()
{
    // No caller takes the rows back, and a row left with one stayed behind,
    // hidden under the list's next rows: they go with the list's content.
    while (m_layout->count() > 0) {
        QWidget* row = takeAt(0);
        if (!row) {
            // A non-widget item (never added by us); drop it.
            delete m_layout->takeAt(0);
            continue;
        }
        // Deletion waits for the event loop, so the row is hidden first and does not linger on
        // screen until then.
        row->hide();
        row->deleteLater();
    }
    // Adding rows later does not show the list again; a caller has to.
    hide();
}

int ListWidget::indexOf(QWidget* row) const
{
    return m_layout->indexOf(row);
}

QWidget* ListWidget::widgetAt(int index) const
{
    if (index < 0 || index >= m_layout->count())
        return nullptr;
    QLayoutItem* item = m_layout->itemAt(index);
    return item ? item->widget() : nullptr;
}

int ListWidget::count() const
{
    return m_layout->count();
}

void ListWidget::setMargins(int left, int top, int right, int bottom)
{
    setContentsMargins(qMax(0, left), qMax(0, top), qMax(0, right), qMax(0, bottom));
}
