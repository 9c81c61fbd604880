/*
 * Shows the entry values as a grid that fills downwards and then wraps, leaving text, keypad and
 * selection to the functions it shares with the table. Gaining focus selects the current value
 * cell; losing it clears the selection but keeps the current index.
 */
#include "RecipeList.h"

#include "RecipeTable.h"
#include "RuntimeGlobals.h"
#include "ScrollBar.h"

#include <QFocusEvent>

RecipeList::RecipeList(QWidget *parent)
    : QListView(parent)
{
    setWrapping(true);
    setUniformItemSizes(true);
    setFlow(QListView::TopToBottom);
    setGridSize(QSize(80, 32));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBar(new ScrollBar(Qt::Horizontal, this));
    setVerticalScrollBar(new ScrollBar(Qt::Vertical, this));
    // Queued, so the keypad opens only after the double click has been handled.
    if (isTouchDevice())
        connect(this, &QAbstractItemView::doubleClicked, this, &RecipeList::slot_itemClicked, Qt::QueuedConnection);
}

QString RecipeList::text() const
{
    return entryViewText(this);
}

void RecipeList::setText(const QString &text)
{
    setEntryViewText(this, text);
}

void RecipeList::slot_itemClicked(const QModelIndex &index)
{
    openEntryKeypad(this, index);
}

void RecipeList::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    QModelIndex current = currentIndex();
    if (!current.isValid() || !model())
        return;
    // Column 0 holds the name. The keypad opens for column 1 only, so the current index moves to
    // the value beside it.
    if (current.column() == 0) {
        current = current.sibling(current.row(), 1);
        setCurrentIndex(current);
    }
    selectOnlyIndex(this, current);
}

void RecipeList::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    if (selectionModel())
        selectionModel()->clearSelection();
}
