/*
 * Shows the entries as a table and holds the functions that the list uses too. A click on a value
 * passes the checks in openEntryKeypad, which makes the cell current and attaches the view to a
 * keypad. Text coming back through the view's text property lands in the current cell. The
 * header's signal only changes the cursor.
 */
#include "RecipeTable.h"

#include "EntryTableModel.h"
#include "KeypadSeam.h"
#include "RecipeHeaderView.h"
#include "RecipeView.h"
#include "RuntimeGlobals.h"
#include "ScrollBar.h"

#include <QFocusEvent>

namespace {
EntryTableModel *entriesOf(const QAbstractItemView *view)
{
    // Null when the view has no model or one of another type; both callers test for that.
    return qobject_cast<EntryTableModel *>(view->model());
}

} // namespace

QString entryViewText(const QAbstractItemView *view)
{
    return view->currentIndex().data(Qt::DisplayRole).toString();
}

void setEntryViewText(QAbstractItemView *view, const QString &text)
{
    // The target is whatever cell is current now, so the current index must not move between
    // opening the keypad and its answer. Without a valid one the text is dropped.
    if (EntryTableModel *m = entriesOf(view)) {
        if (view->currentIndex().isValid())
            m->setEntryText(view->currentIndex(), text);
    }
}

namespace {
RecipeView *owningRecipeView(const QWidget *w)
{
    // Climbs the whole parent chain, so the view need not be a direct child of the RecipeView. A
    // view used outside one gets null, and openEntryKeypad then skips the permission test.
    for (QObject *p = w->parent(); p; p = p->parent()) {
        if (auto *v = qobject_cast<RecipeView *>(p))
            return v;
    }
    return nullptr;
}

} // namespace

void selectOnlyIndex(QAbstractItemView *view, const QModelIndex &index)
{
    if (!view->selectionModel())
        return;
    // clearSelection leaves the current index alone, which the text property depends on.
    view->selectionModel()->clearSelection();
    view->selectionModel()->select(index, QItemSelectionModel::Select);
}

void openEntryKeypad(QAbstractItemView *view, const QModelIndex &index)
{
    if (!index.isValid() || index.column() != 1)
        return;
    EntryTableModel *m = entriesOf(view);
    if (!m || !(m->flags(index) & Qt::ItemIsEditable))
        return;
    RecipeView *owner = owningRecipeView(view);
    if (owner && !owner->isEditAllowed())
        return;
    KeypadSeam *seam = KeypadSeam::current();
    if (!seam)
        return;
    // Must come before the field is attached: the keypad reads and writes the view's text, and
    // that is the text of the current cell.
    view->setCurrentIndex(index);
    const KeypadSeam::Keypad pad = m->entryKind(index.row()) ? KeypadSeam::Numeric : KeypadSeam::Character;
    if (!seam->instance(pad))
        return;
    seam->attachInputField(pad, view);
    seam->setValidator(pad, m->validatorForRow(index.row()));
    seam->setText(pad, index.data(Qt::DisplayRole).toString());
    if (pad == KeypadSeam::Numeric)
        seam->setNumberBase(10);
    seam->showKeypad(pad);
}

RecipeTable::RecipeTable(QWidget *parent)
    : QTableView(parent)
{
    setHorizontalScrollBar(new ScrollBar(Qt::Horizontal, this));
    setVerticalScrollBar(new ScrollBar(Qt::Vertical, this));
    auto *header = new RecipeHeaderView(Qt::Horizontal, this);
    setHorizontalHeader(header);
    connect(header, &RecipeHeaderView::signal_sectionHandleClicked, this, &RecipeTable::slot_sectionHandleClicked);
    header->setHighlightSections(false);
    // Queued, so the click is fully handled before the keypad appears.
    if (isTouchDevice())
        connect(this, &QAbstractItemView::clicked, this, &RecipeTable::slot_itemClicked, Qt::QueuedConnection);
}

QString RecipeTable::text() const
{
    return entryViewText(this);
}

void RecipeTable::setText(const QString &text)
{
    setEntryViewText(this, text);
}

void RecipeTable::slot_itemClicked(const QModelIndex &index)
{
    openEntryKeypad(this, index);
}

void RecipeTable::slot_sectionHandleClicked(int logicalIndex)
{
    // -1 comes from a release and from a press away from every handle; both give the normal cursor
    // back.
    if (logicalIndex == -1)
        unsetCursor();
    else
        setCursor(Qt::SplitHCursor);
}

void RecipeTable::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    const QModelIndex current = currentIndex();
    if (current.isValid() && model())
        selectOnlyIndex(this, current);
}

void RecipeTable::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    if (selectionModel())
        selectionModel()->clearSelection();
}

