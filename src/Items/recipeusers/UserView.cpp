/*
 * Shows the user model as a table whose visible rows depend on who is logged on. Every row but the
 * last is a user; the last one is the place to log on or to add a user, so loops over users stop
 * before it. Views enter themselves in a registry, and refreshAll, also handed to UserTables as a
 * callback, updates them together. They share one editor dialog, which is created on first use and
 * hidden on each refresh.
 */
#include "UserView.h"

#include "RuntimeGlobals.h"
#include "ScrollBar.h"
#include "UserDialog.h"
#include "UserModel.h"
#include "UserTables.h"
#include "WindowsStyle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>

namespace {
// Has no parent widget, so it is freed by hand in the view's destructor.
UserDialog *sharedEditor = nullptr;
} // namespace

QList<UserView *> &UserView::registry()
{
    // A local static is built on first use, so the list exists however early a view asks for it.
    static QList<UserView *> views;
    return views;
}

UserDialog *UserView::editor()
{
    return sharedEditor;
}

bool UserView::isTouchPanel()
{
    return isTouchDevice() || getHMIDeviceType() == 10;
}

UserView::UserView(QWidget *parent)
    : QTableView(parent)
{
    UserTables::setRefreshViews(&UserView::refreshAll);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    setTabKeyNavigation(false);
    setHorizontalScrollBar(new ScrollBar(Qt::Horizontal, this));
    setVerticalScrollBar(new ScrollBar(Qt::Vertical, this));
    setModel(getUserModel());
    setColumnHidden(0, true);
    setColumnHidden(5, true);
    // Registered before the refresh, so that refreshAll reaches this view as well.
    registry().append(this);
    refreshAll();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::doubleClicked, this, &UserView::slot_showUserDialog);
    if (isTouchPanel())
        connect(this, &QAbstractItemView::clicked, this, &UserView::slot_itemClicked);
    for (QWidget *w : findChildren<QWidget *>())
        w->setStyle(getWindowsStyle());
}

// Leaves the registry first, so refreshAll never meets a dead view. The editor goes with any view
// that is destroyed; the pointer is cleared so that a remaining view builds a new one when needed.
UserView::~UserView()
{
    registry().removeAll(this);
    delete sharedEditor;
    sharedEditor = nullptr;
}

void UserView::refreshAll()
{
    for (UserView *v : registry())
        v->refreshRows();
    if (sharedEditor && sharedEditor->isVisible())
        sharedEditor->hide();
}

// Sets row visibility by rights. With nobody logged on only the last row shows; with the
// administration right the users show, administrators among them only for a member of the
// administrators group; otherwise users see just their own row.
void UserView::refreshRows()
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    const int last = m->rowCount() - 1;
    // The loops below skip the last row, so a hidden state it may still carry is cleared here.
    if (last >= 0)
        setRowHidden(last, false);
    const int user = currentRuntimeUserId();
    if (user == 0) {
        for (int r = 0; r < last; ++r)
            setRowHidden(r, true);
        const QModelIndex current = currentIndex();
        if (m->rowCount() >= 2 && current.isValid() && current.column() >= 1) {
            // The current cell may be in a row that was just hidden, so it moves to the last row
            // in the same column.
            setCurrentIndex(m->index(last, current.column()));
            if (!hasFocus())
                clearSelection();
        }
        return;
    }
    if (hasUserAdministrationRight()) {
        const bool administrators = currentRuntimeGroupNumber() == UserTables::AdministratorsGroup;
        for (int r = 0; r < last; ++r) {
            const int id = m->index(r, 0).data(Qt::DisplayRole).toInt();
            setRowHidden(r, !administrators && isAdministratorUser(id));
        }
        return;
    }
    const bool plc = isPlcUserLoggedOn();
    for (int r = 0; r < last; ++r) {
        const int id = m->index(r, 0).data(Qt::DisplayRole).toInt();
        // The built-in user's row is shown as well while a PLC user is logged on.
        setRowHidden(r, !(id == user || (plc && id == UserTables::BuiltInUserId)));
    }
}

// Acts on the current row: a user's row opens the editor, while the last row adds a user if the
// right is there and asks for a logon otherwise.
void UserView::activateCurrentRow()
{
    QAbstractItemModel *m = model();
    const QModelIndex current = currentIndex();
    if (!m || !current.isValid())
        return;
    const int last = m->rowCount() - 1;
    if (current.row() != last) {
        slot_showUserDialog(current);
        return;
    }
    const bool loggedOn = currentRuntimeUserId() != 0 || currentRuntimeGroupNumber() != 0;
    if (loggedOn && hasUserAdministrationRight()) {
        if (!addDefaultUser())
            return;
        // The new user is expected just above the last row: if 4 rows become 5, the last is row 4
        // and the new one row 3, which is 5 - 2.
        setCurrentIndex(m->index(m->rowCount() - 2, 1));
        return;
    }
    UserTables::promptLogon();
    // Read again because the prompt may have changed the user; 0 means that nobody logged on.
    // Otherwise the selection goes to that user's row.
    const int user = currentRuntimeUserId();
    if (user == 0)
        return;
    for (int r = 0; r < m->rowCount() - 1; ++r) {
        if (m->index(r, 0).data(Qt::DisplayRole).toInt() == user) {
            setCurrentIndex(m->index(r, 1));
            return;
        }
    }
}

void UserView::slot_showUserDialog(QModelIndex tempIdex)
{
    QAbstractItemModel *m = model();
    if (!m || !tempIdex.isValid() || tempIdex.row() == m->rowCount() - 1)
        return;
    // The flags are those of the given cell, so a cell that is not editable does not open the
    // editor.
    if (!(m->flags(tempIdex) & Qt::ItemIsEditable))
        return;
    // One dialog serves every view; loadUser points it to the chosen row on each call.
    if (!sharedEditor)
        sharedEditor = new UserDialog(m);
    sharedEditor->loadUser(tempIdex.row());
    sharedEditor->show();
}

void UserView::slot_itemClicked(QModelIndex)
{
    activateCurrentRow();
}

void UserView::keyPressEvent(QKeyEvent *event)
{
    QAbstractItemModel *m = model();
    const int key = event->key();
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        if (!currentIndex().isValid() || !m)
            setCurrentIndex(QModelIndex());
        else if (key == Qt::Key_Home)
            setCurrentIndex(m->index(0, 1));
        else
            setCurrentIndex(m->index(m->rowCount() - 1, 0));
        return;
    }
    // Digits are swallowed here, before the base class could use them for its keyboard search.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return;
    QTableView::keyPressEvent(event);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        activateCurrentRow();
    } else if (key == Qt::Key_Delete && m) {
        const QModelIndex current = currentIndex();
        // After a removal the same row number holds the row that followed, so the selection stays
        // in place. The last row cannot be deleted.
        if (current.isValid() && current.row() != m->rowCount() - 1 && removeUserAtRow(current.row()))
            setCurrentIndex(m->index(current.row(), current.column()));
    }
}

void UserView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()) {
        // Selects the current cell alone, which brings back the highlight that focusOutEvent
        // removed; the current index itself outlives the loss of focus.
        selectionModel()->clearSelection();
        selectionModel()->select(current, QItemSelectionModel::Select);
    }
}

void UserView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    if (selectionModel())
        selectionModel()->clearSelection();
}

void UserView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() != QEvent::LanguageChange || !model())
        return;
    const char *const texts[] = {"Name", "Password", "Group", "Logoff Time"};
    // Column c takes texts[c - 1]; columns 0 and 5 are hidden and need no title.
    for (int c = 1; c <= 4; ++c)
        model()->setHeaderData(c, Qt::Horizontal, QCoreApplication::translate("UserView", texts[c - 1]), Qt::EditRole);
    if (sharedEditor)
        sharedEditor->retranslateUi();
}
