/*
 * Fetches a group's members and turns them into sorted rows, which the model, the title and the
 * search share through one row store. Construction only starts a timer; the fetch starts from the
 * event loop, and its finished signal rebuilds the rows. Later role, online and removal changes
 * are applied to the rows in place, then sorted and shown again. Clicks and menu choices leave as
 * signals, since the host acts on them.
 */
#include "DGroupUserListWidget.h"

#include "ClientSession.h"
#include "DGroupListFrame.h"
#include "DGroupSearchUserPage.h"
#include "DGroupUserDelegate.h"
#include "DGroupUserInfoList.h"
#include "DGroupUserModel.h"
#include "GroupUserInfoTable.h"
#include "HintMsgPage.h"
#include "RequestWait.h"
#include "RetiredListRegistry.h"
#include "ScreenPara.h"

#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimerEvent>

namespace {
const QString kAdditionBlue = QStringLiteral(":/Img_Common/Images/General/additionBlue.png");
const QString kAddSheet = QStringLiteral(
    "border-width:0px;border-top-width:1px;border-style:solid;border-left-width:0px;border-right-width:0px;"
    "border-top-left-radius:0px;border-bottom-left-radius:0px;border-color:#e4e4e4;color:#8c8c8c;");
} // namespace

DGroupUserListWidget::DGroupUserListWidget(QWidget* parent, quint64 groupId)
    : QWidget(parent), m_host(parent), m_groupId(groupId)
{
    // The prompt is a child of the host where there is one, so it can cover more than this widget.
    // It serves both the search input and the limit message.
    m_hint = new HintMsgPage(m_host ? m_host : this, 0x10);
    m_hint->hide();
    ScreenPara* screen = ScreenPara::instance();
    const int H = screen->screenHeight();
    const int W = screen->screenWidth();
    m_model = new DGroupUserModel(this);
    m_delegate = new DGroupUserDelegate(this);
    m_frame = new DGroupListFrame(this, m_model, m_delegate, H * 14 / 568, true);
    m_addButton = new QPushButton(this);
    m_addButton->setFocusPolicy(Qt::NoFocus);
    m_addButton->setIcon(DGroupListFrame::scaledIcon(kAdditionBlue, m_frame->iconScale()));
    m_addButton->setIconSize(QSize(int(H * 0.03), int(H * 0.03)));
    m_addButton->setFixedSize(int(W * 0.15), int(H * 0.05));
    m_addButton->setStyleSheet(kAddSheet);
    m_frame->addCaptionButton(m_addButton);
    connect(m_frame->searchButton(), &QPushButton::clicked, this, &DGroupUserListWidget::on_searchBtn_clicked);
    connect(m_addButton, &QPushButton::clicked, this, &DGroupUserListWidget::on_addBtn_clicked);
    connect(m_delegate, SIGNAL(signal_listItemClick(const QModelIndex&)), this,
            SLOT(on_listItem_clicked(const QModelIndex&)));
    connect(m_delegate, SIGNAL(longPressEventTriggered(const QModelIndex&)), this,
            SLOT(on_listItem_showMenu(const QModelIndex&)));
    // Created without a parent: the destructor hands it to the registry instead of letting the
    // widget's children take it along.
    m_list = new DGroupUserInfoList(groupId, nullptr);
    connect(m_list, &DGroupUserInfoList::signal_updateList_finished, this, &DGroupUserListWidget::slot_updateList);
    setSearchMode(false);
    // The first fetch waits for the event loop, which lets the creator set the viewer role, list
    // mode and title flag before rows are built from them.
    m_startTimerId = startTimer(10, Qt::CoarseTimer);
}

DGroupUserListWidget::~DGroupUserListWidget()
{
    // An invite page made as this widget's child dies after it.
    for (QObject* child : children())
        disconnect(child, &QObject::destroyed, this, nullptr);
    // A list whose fetch still waits is parked for the Device tab's sweep.
    RetiredListRegistry::retire(m_list);
    m_list = nullptr;
    delete m_menu.data();
    // The model is a child and is destroyed only after this body and the members, so it must let
    // go of the rows while they still exist.
    m_rows.clear(m_model);
}

void DGroupUserListWidget::timerEvent(QTimerEvent* event)
{
    if (DGroupListFrame::endStartTimer(this, &m_startTimerId, event))
        m_list->updateList();
    else
        QWidget::timerEvent(event);
}

void DGroupUserListWidget::setAddButtonVisible(bool visible)
{
    // Only hides: passing true leaves the button in the state it has.
    if (!visible)
        m_addButton->hide();
}

void DGroupUserListWidget::reload()
{
    // The search is left before fetching, so the full list shows while the answer is awaited.
    exitSearch();
    m_list->updateList();
}

bool DGroupUserListWidget::lessMemberByOnlineAndName(const DGroupUserInfo* a, const DGroupUserInfo* b)
{
    return DGroupListRows<DGroupUserInfo>::onlineThenName(a, b, &DGroupUserInfo::userName);
}

void DGroupUserListWidget::slot_updateList()
{
    slot_loadMoreWidget();
    updateTitle();
}

void DGroupUserListWidget::slot_loadMoreWidget()
{
    // Local mode keeps the rows already shown instead of emptying the list.
    if (isLocalMode())
        return;
    m_rows.clear(m_model);
    QList<DGroupUserInfo*> copies;
    m_list->getUserList(copies, m_list->getCount());
    m_rows.adopt(copies);
    // The mode is copied into the rows here, so a mode set later reaches them only at the next
    // load.
    for (DGroupUserInfo* row : m_rows.all())
        row->viewMode = m_listMode;
    // In ownership transfer only managers remain. Dropping them from the store, not just from
    // view, makes the title count and the search cover the same people: with 2 managers among 30
    // members, 2 rows are left.
    if (m_listMode == 2)
        m_rows.dropIf([](const DGroupUserInfo* row) { return row->userRole != GroupRoleManager; });
    m_rows.sort();
    m_model->setList(m_rows.all());
    setSearchMode(false);
}

void DGroupUserListWidget::updateTitle()
{
    // The pointer is still null when the constructor sets the first title. Later, an open menu is
    // hidden here, because a changed title usually comes with changed rows beneath it.
    if (m_menu)
        m_menu->hide();
    m_rows.showTitle(m_frame, managersTitle ? tr("Managers(%1/%2)") : tr("Users(%1/%2)"), tr("Search: %1"));
}

// --- search -----------------------------------------------------------------

void DGroupUserListWidget::setSearchMode(bool on)
{
    // The row store must know the mode before the title is written, as it chooses between the
    // count and the search text.
    m_rows.setSearching(on);
    m_frame->setSearching(on, tr("Clear"));
    updateTitle();
}

void DGroupUserListWidget::connectPrompt(bool on)
{
    // Guards against connecting twice, since each search prompt asks for the connection; a doubled
    // one would run the search twice for one OK.
    if (on == m_promptConnected)
        return;
    m_promptConnected = on;
    if (on) {
        connect(m_hint, &HintMsgPage::submitClicked, this, &DGroupUserListWidget::on_hintMsgPage);
        connect(m_hint, &HintMsgPage::cancelClicked, this, &DGroupUserListWidget::on_hintMsgPage_cancel);
    } else {
        disconnect(m_hint, &HintMsgPage::submitClicked, this, &DGroupUserListWidget::on_hintMsgPage);
        disconnect(m_hint, &HintMsgPage::cancelClicked, this, &DGroupUserListWidget::on_hintMsgPage_cancel);
    }
}

void DGroupUserListWidget::on_searchBtn_clicked()
{
    // Old hits are dropped in both cases, as the same button starts a search and, labelled Clear,
    // ends one.
    m_rows.clearFound();
    if (m_rows.isSearching())
        exitSearch();
    else
        promptSearch();
}

void DGroupUserListWidget::promptSearch()
{
    // With no members there is nothing to search, so no prompt appears.
    if (m_rows.all().isEmpty())
        return;
    // The limit message may have cut the connection since the last search.
    connectPrompt(true);
    m_hint->presetText.clear();
    m_hint->showMsg(tr("Input user's name"), false, 0x1);
}

void DGroupUserListWidget::on_hintMsgPage(bool)
{
    m_hint->hide();
    m_rows.find(m_hint->inputLine()->text());
    // The hits become the shown list even when there are none; search mode then stays on until the
    // button clears it or the rows are reloaded.
    m_model->setList(m_rows.found());
    setSearchMode(true);
}

void DGroupUserListWidget::on_hintMsgPage_cancel()
{
    m_hint->hide();
}

void DGroupUserListWidget::exitSearch()
{
    m_rows.endSearch(m_model);
    setSearchMode(false);
}

void DGroupUserListWidget::on_addBtn_clicked()
{
    // The limit is reached at 500 rows: with 499 the invitation still opens, with 500 the message
    // appears instead.
    if (m_rows.all().size() > 499) {
        // OK on the limit message must not run a search.
        connectPrompt(false);
        m_hint->showMsg(resultCodeText(27), false, 0x10);
        return;
    }
    // The former page goes before the new one is stored. Its destroyed signal runs
    // on_deleteSubPages, which would otherwise clear the pointer to the new page.
    delete m_invitePage.data();
    m_invitePage = new DGroupSearchUserPage(m_host ? m_host : this, m_groupId);
    m_invitePage->show();
    connect(m_invitePage.data(), &QObject::destroyed, this, &DGroupUserListWidget::on_deleteSubPages);
}

void DGroupUserListWidget::on_deleteSubPages()
{
    m_invitePage = nullptr;
}

// --- changes from the hosts ---------------------------------------------------

void DGroupUserListWidget::setUserRole(quint64 userId, quint8 role)
{
    // A user who is not in the list changes no row, yet the view and title are still refreshed.
    if (DGroupUserInfo* row = m_rows.rowOf(userId)) {
        row->userRole = groupRoleFromValue(role);
        // The fetched list is told as well, because a later load builds its rows from that list.
        if (m_list)
            m_list->updateUser(row);
    }
    m_rows.resortAndShow(m_model);
    updateTitle();
}

void DGroupUserListWidget::setUserRoleAt(qint64 position, const DGroupUserInfo* info)
{
    // The position counts within what is on screen, so during a search it is a place among the
    // hits, as menuRow is.
    const QList<DGroupUserInfo*>& shown = shownRows();
    // The bounds are checked on the 64-bit value, before it is narrowed to int.
    if (!info || position < 0 || position >= shown.size())
        return;
    shown.at(int(position))->userRole = info->userRole;
    m_rows.resortAndShow(m_model);
    updateTitle();
}

void DGroupUserListWidget::updateRoleFromNotify(quint64 groupId, quint64 userId, const DGroupUserInfo* info)
{
    DGroupUserInfo* row = m_rows.rowOf(userId);
    // A user id can occur in several groups, so a notification for another group must not change
    // this row.
    if (!row || !info || row->groupId != groupId)
        return;
    row->userRole = info->userRole;
    GroupUserInfoRow cached;
    cached.groupID = qint64(groupId);
    cached.userID = qint64(userId);
    cached.userRole = quint8(info->userRole);
    // The cached member record gets the new role too, not only the row on screen.
    updateGroupUserRole(cached);
    m_rows.resortAndShow(m_model);
}

void DGroupUserListWidget::setOnlineState(quint64 userId, quint8 state)
{
    // Wraps the single change as a list of one, so both ways share the same steps.
    setOnlineStates(QList<QPair<quint64, quint8>>() << qMakePair(userId, state));
}

void DGroupUserListWidget::setOnlineStates(const QList<QPair<quint64, quint8>>& entries)
{
    for (const auto& entry : entries) {
        DGroupUserInfo* row = m_rows.rowOf(entry.first);
        // Entries for users outside this list are skipped and the rest still apply.
        if (!row)
            continue;
        row->online = entry.second;
        if (m_list)
            m_list->updateUser(row);
    }
    // Sorting waits until the whole batch is in, so many changes cost one sort. It is needed
    // because the online state decides the order.
    m_rows.resortAndShow(m_model);
    updateTitle();
}

void DGroupUserListWidget::removeUser(quint64 groupId, quint64 userId)
{
    DGroupUserInfo* row = m_rows.rowOf(userId);
    if (!row || row->groupId != groupId)
        return;
    // From here on only the ids are used, not the row pointer.
    m_rows.remove(row, m_model);
    deleteGroupUserInfo(groupId, userId);
    m_rows.resortAndShow(m_model);
    updateTitle();
}

// --- rows and menu ----------------------------------------------------------

void DGroupUserListWidget::on_listItem_clicked(const QModelIndex& index)
{
    // Nothing is emitted for an index that yields no record.
    if (DGroupUserInfo* row = DGroupListRows<DGroupUserInfo>::recordAt(m_model, index))
        emit signal_listButton_clicked(row);
}

void DGroupUserListWidget::on_listItem_showMenu(const QModelIndex& index)
{
    const DGroupUserInfo* row = DGroupListRows<DGroupUserInfo>::recordAt(m_model, index);
    if (!row)
        return;
    menuRow = index.row();
    // The id is kept rather than the record, since the rows may be rebuilt while the menu is open.
    m_menuUserId = row->userId;
    const int r = m_viewerRole;
    const int q = row->userRole;
    const int m = m_listMode;
    QStringList entries;
    // For example, viewer role 1 on a row of role 3 in mode 1 gets Authorize, Deauthorize, Set
    // Manager and Remove From Group. Viewer role 2 on the same row gets no Set Manager, and on a
    // row of role 2 only the first two. Viewer role 3 gets no entries.
    if (r == 1 || r == 2)
        entries << tr("Authorize") << tr("Deauthorize");
    if (m == 1 && q == 2 && r == 1)
        entries << tr("Revoke Manager") << tr("Remove From Group");
    else if (m == 1 && q == 3 && r == 1)
        entries << tr("Set Manager") << tr("Remove From Group");
    else if (m == 1 && q == 3 && r == 2)
        entries << tr("Remove From Group");
    // The former menu goes even if the new row has no entries, so it cannot linger for another
    // member.
    delete m_menu.data();
    if (entries.isEmpty())
        return;
    m_menu = DGroupListFrame::rowMenu(entries);
    connect(m_menu.data(), &QMenu::triggered, this, &DGroupUserListWidget::on_contextMenuTriggered);
    // popup() returns at once, so the menu has to live on in the member, and the choice comes
    // later through triggered.
    m_menu->popup(QCursor::pos());
}

void DGroupUserListWidget::on_contextMenuTriggered(QAction* action)
{
    // Passes on the id stored when the menu opened, not the row now at that place.
    emit contextMenuTriggered(action, m_groupId, m_menuUserId);
}
