/*
 * Ties the table's selection to its focus and turns a double click, Return or Enter into
 * updateTime. Both routes read the row through currentTimeText, which gives an empty string when
 * there is no current row or no model, and nothing is emitted then. The current index outlives the
 * selection, which is what lets the row come back selected with the focus.
 */
#include "RecordTableView.h"

#include "RecordItemDelegate.h"
#include "ScrollBar.h"

#include <QHeaderView>
#include <QKeyEvent>

RecordTableView::RecordTableView(QWidget *parent) : QTableView(parent)
{
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    setHorizontalScrollBar(new ScrollBar(Qt::Horizontal, this));
    auto *vertical = new ScrollBar(Qt::Vertical, this);
    // Rows move when the slider is let go, not while it is dragged.
    vertical->setTracking(false);
    vertical->setSliderDown(false);
    setVerticalScrollBar(vertical);
    setItemDelegate(new RecordItemDelegate(this));
    setCurrentIndex(rootIndex());
}

QString RecordTableView::currentTimeText() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model())
        return QString();
    return model()->index(current.row(), DateTimeColumn).data(Qt::DisplayRole).toString();
}

void RecordTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A press makes the row current; nothing opens for editing.
    QAbstractItemView::mousePressEvent(event);
    // Read after the press, which may just have moved the current index to another row.
    const QString text = currentTimeText();
    if (!text.isEmpty())
        emit updateTime(text);
}

void RecordTableView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QString text = currentTimeText();
        if (!text.isEmpty())
            emit updateTime(text);
        break;
    }
    case Qt::Key_Home:
        selectRow(0);
        break;
    case Qt::Key_End:
        if (model() && model()->rowCount() > 0)
            selectRow(model()->rowCount() - 1);
        break;
    default:
        break;
    }
    // Each key goes on to the base class, so Home and End have already changed the row when it
    // handles them.
    QTableView::keyPressEvent(event);
}

void RecordTableView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    if (currentIndex().isValid())
        selectRow(currentIndex().row());
}

void RecordTableView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    if (selectionModel())
        clearSelection();
}
