#include "DGroupUserListWidget.h"
#include "ListSideSlider.h"

#include "ClientSession.h"
#include "DGroupListFrame.h"
#include "DGroupSearchUserPage.h"
#include "DGroupUserDelegate.h"
#include "DGroupUserInfo.h"
#include "DGroupUserInfoList.h"
#include "DGroupUserModel.h"
#include "GroupUserInfoTable.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "RequestWait.h"
#include "RetiredListRegistry.h"
#include "ScreenPara.h"
#include "StyleConstants.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QSlider>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kAdditionBlue = QStringLiteral(":/Img_Common/Images/General/additionBlue.png");
const QString kAddSheet = QStringLiteral(
    "border-width:0px;border-top-width:1px;border-style:solid;border-left-width:0px;border-right-width:0px;"
    "border-top-left-radius:0px;border-bottom-left-radius:0px;border-color:#e4e4e4;color:#8c8c8c;");
} // namespace

DGroupUserListWidget::DGroupUserListWidget(QWidget* parent, quint64 groupId)
    : QWidget(parent), m_host(parent), m_groupId(groupId)
{
    m_hint = new HintMsgPage(m_host ? m_host : this, 0x10);
    m_hint->hide();
    initUi();
    m_list = new DGroupUserInfoList(groupId, nullptr);
    connect(m_list, &DGroupUserInfoList::signal_updateList_finished, this, &DGroupUserListWidget::slot_updateList);
    setSearchMode(false);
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
    m_model->setList(QList<DGroupUserInfo*>());
    m_searchRows.clear();
    qDeleteAll(m_rows);
    m_rows.clear();
}

void DGroupUserListWidget::initUi()
{
    ScreenPara* screen = ScreenPara::instance();
    const int H = screen->screenHeight();
    const int W = screen->screenWidth();
    m_iconScale = DGroupListFrame::iconScale();
    m_rowHeight = screen->scaleFactor() * 60;

    m_title = DGroupListFrame::caption(this, true);
    m_searchButton = DGroupListFrame::searchButton(this, m_iconScale);
    m_addButton = new QPushButton(this);
    m_addButton->setFocusPolicy(Qt::NoFocus);
    m_addButton->setIcon(DGroupListFrame::scaledIcon(kAdditionBlue, m_iconScale));
    m_addButton->setIconSize(QSize(int(H * 0.03), int(H * 0.03)));
    m_addButton->setFixedSize(int(W * 0.15), int(H * 0.05));
    m_addButton->setStyleSheet(kAddSheet);
    connect(m_searchButton, &QPushButton::clicked, this, &DGroupUserListWidget::on_searchBtn_clicked);
    connect(m_addButton, &QPushButton::clicked, this, &DGroupUserListWidget::on_addBtn_clicked);
    QHBoxLayout* top = DGroupListFrame::row({m_title, m_searchButton, m_addButton});

    m_model = new DGroupUserModel(this);
    m_delegate = new DGroupUserDelegate(this);
    m_view = DGroupListFrame::listView(this, m_model, m_delegate, H * 14 / 568);
    connect(m_delegate, SIGNAL(signal_listItemClick(const QModelIndex&)), this,
            SLOT(on_listItem_clicked(const QModelIndex&)));
    connect(m_delegate, SIGNAL(longPressEventTriggered(const QModelIndex&)), this,
            SLOT(on_listItem_showMenu(const QModelIndex&)));

    m_side = new ListSideSlider(m_view, this);
    m_slider = m_side->slider();
    m_scrollBar = m_side->scrollBar();
    DGroupListFrame::stack(this, top, m_side);
}

void DGroupUserListWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_startTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    killTimer(m_startTimerId);
    m_startTimerId = 0;
    m_list->updateList();
}

void DGroupUserListWidget::setAddButtonVisible(bool visible)
{
    if (!visible)
        m_addButton->hide();
}

void DGroupUserListWidget::reload()
{
    exitSearch();
    m_list->updateList();
}

bool DGroupUserListWidget::lessMemberByOnlineAndName(const DGroupUserInfo* a, const DGroupUserInfo* b)
{
    const bool aOn = a->online == 1;
    const bool bOn = b->online == 1;
    if (aOn != bOn)
        return aOn;
    return a->userName.toLower() < b->userName.toLower();
}

void DGroupUserListWidget::slot_updateList()
{
    slot_loadMoreWidget();
    updateTitle();
}

void DGroupUserListWidget::slot_loadMoreWidget()
{
    if (isLocalMode())
        return;
    m_model->setList(QList<DGroupUserInfo*>());
    m_searchRows.clear();
    qDeleteAll(m_rows);
    m_rows.clear();
    m_searchText.clear();
    m_searchMode = false;
    m_list->getUserList(m_rows, m_list->getCount());
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        (*it)->viewMode = m_listMode;
        if (m_listMode == 2 && (*it)->userRole != GroupRoleManager) {
            delete *it;
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(m_rows.begin(), m_rows.end(), &DGroupUserListWidget::lessMemberByOnlineAndName);
    m_model->setList(m_rows);
    setSearchMode(false);
}

void DGroupUserListWidget::updateTitle()
{
    if (m_menu)
        m_menu->hide();
    m_slider->hide();
    const QString pattern = managersTitle ? tr("Managers(%1/%2)") : tr("Users(%1/%2)");
    const QList<DGroupUserInfo*>* follows = &m_rows;
    if (m_rows.isEmpty()) {
        m_title->setText(pattern.arg(0).arg(0));
        return;
    }
    if (m_searchMode) {
        m_title->setText(tr("Search: %1").arg(m_searchText));
        follows = &m_searchRows;
    } else {
        int online = 0;
        for (const DGroupUserInfo* u : qAsConst(m_rows))
            online += u->online == 1 ? 1 : 0;
        m_title->setText(pattern.arg(online).arg(m_rows.size()));
    }
    m_side->fit(follows->size(), m_rowHeight);
}

// --- search -----------------------------------------------------------------

void DGroupUserListWidget::setSearchMode(bool on)
{
    m_searchMode = on;
    const int W = ScreenPara::instance()->screenWidth();
    if (on) {
        m_searchButton->setFixedWidth(int(W * 0.3 * m_iconScale));
        m_searchButton->setText(tr("Clear"));
    } else {
        m_searchButton->setFixedWidth(int(W * 0.15 * m_iconScale));
        m_searchButton->setText(QString());
    }
    updateTitle();
}

void DGroupUserListWidget::connectPrompt(bool on)
{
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
    m_searchRows.clear();
    if (m_searchMode)
        exitSearch();
    else
        promptSearch();
}

void DGroupUserListWidget::promptSearch()
{
    if (m_rows.isEmpty())
        return;
    connectPrompt(true);
    m_hint->presetText.clear();
    m_hint->showMsg(tr("Input user's name"), false, 0x1);
}

void DGroupUserListWidget::on_hintMsgPage(bool)
{
    m_hint->hide();
    m_searchText = m_hint->inputLine()->text();
    m_searchRows.clear();
    for (DGroupUserInfo* u : qAsConst(m_rows)) {
        if (u->userName.contains(m_searchText, Qt::CaseInsensitive))
            m_searchRows.append(u);
    }
    m_model->setList(m_searchRows);
    setSearchMode(true);
}

void DGroupUserListWidget::on_hintMsgPage_cancel()
{
    m_hint->hide();
}

void DGroupUserListWidget::exitSearch()
{
    m_searchText.clear();
    m_searchRows.clear();
    m_model->setList(m_rows);
    setSearchMode(false);
}

void DGroupUserListWidget::on_addBtn_clicked()
{
    if (m_rows.size() > 499) {
        // OK on the limit message must not run a search.
        connectPrompt(false);
        m_hint->showMsg(resultCodeText(27), false, 0x10);
        return;
    }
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

DGroupUserInfo* DGroupUserListWidget::rowOf(quint64 userId) const
{
    for (DGroupUserInfo* u : m_rows) {
        if (u->userId == userId)
            return u;
    }
    return nullptr;
}

void DGroupUserListWidget::resortAndShow()
{
    std::sort(m_rows.begin(), m_rows.end(), &DGroupUserListWidget::lessMemberByOnlineAndName);
    if (m_searchMode) {
        std::sort(m_searchRows.begin(), m_searchRows.end(), &DGroupUserListWidget::lessMemberByOnlineAndName);
        m_model->setList(m_searchRows);
    } else {
        m_model->setList(m_rows);
    }
}

void DGroupUserListWidget::setUserRole(quint64 userId, quint8 role)
{
    if (DGroupUserInfo* row = rowOf(userId)) {
        row->userRole = groupRoleFromValue(role);
        if (m_list)
            m_list->updateUser(row);
    }
    resortAndShow();
    updateTitle();
}

void DGroupUserListWidget::setUserRoleAt(qint64 position, const DGroupUserInfo* info)
{
    const QList<DGroupUserInfo*>& shown = shownRows();
    if (!info || position < 0 || position >= shown.size())
        return;
    shown.at(int(position))->userRole = info->userRole;
    resortAndShow();
    updateTitle();
}

void DGroupUserListWidget::updateRoleFromNotify(quint64 groupId, quint64 userId, const DGroupUserInfo* info)
{
    DGroupUserInfo* row = rowOf(userId);
    if (!row || !info || row->groupId != groupId)
        return;
    row->userRole = info->userRole;
    GroupUserInfoRow cached;
    cached.groupID = qint64(groupId);
    cached.userID = qint64(userId);
    cached.userRole = quint8(info->userRole);
    updateGroupUserRole(cached);
    resortAndShow();
}

void DGroupUserListWidget::setOnlineState(quint64 userId, quint8 state)
{
    setOnlineStates(QList<QPair<quint64, quint8>>() << qMakePair(userId, state));
}

void DGroupUserListWidget::setOnlineStates(const QList<QPair<quint64, quint8>>& entries)
{
    for (const auto& entry : entries) {
        DGroupUserInfo* row = rowOf(entry.first);
        if (!row)
            continue;
        row->online = entry.second;
        if (m_list)
            m_list->updateUser(row);
    }
    resortAndShow();
    updateTitle();
}

void DGroupUserListWidget::removeUser(quint64 groupId, quint64 userId)
{
    DGroupUserInfo* row = rowOf(userId);
    if (!row || row->groupId != groupId)
        return;
    m_searchRows.removeAll(row);
    m_rows.removeAll(row);
    m_model->setList(QList<DGroupUserInfo*>());
    delete row;
    deleteGroupUserInfo(groupId, userId);
    resortAndShow();
    updateTitle();
}

// --- rows and menu ----------------------------------------------------------

DGroupUserInfo* DGroupUserListWidget::recordOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != m_model)
        return nullptr;
    return qobject_cast<DGroupUserInfo*>(m_model->data(index, Qt::UserRole).value<QObject*>());
}

void DGroupUserListWidget::on_listItem_clicked(const QModelIndex& index)
{
    if (DGroupUserInfo* row = recordOf(index))
        emit signal_listButton_clicked(row);
}

void DGroupUserListWidget::on_listItem_showMenu(const QModelIndex& index)
{
    const DGroupUserInfo* row = recordOf(index);
    if (!row)
        return;
    menuRow = index.row();
    m_menuUserId = row->userId;
    const int r = m_viewerRole;
    const int q = row->userRole;
    const int m = m_listMode;
    QStringList entries;
    if (r == 1 || r == 2)
        entries << tr("Authorize") << tr("Deauthorize");
    if (m == 1 && q == 2 && r == 1)
        entries << tr("Revoke Manager") << tr("Remove From Group");
    else if (m == 1 && q == 3 && r == 1)
        entries << tr("Set Manager") << tr("Remove From Group");
    else if (m == 1 && q == 3 && r == 2)
        entries << tr("Remove From Group");
    delete m_menu.data();
    if (entries.isEmpty())
        return;
    m_menu = new QMenu;
    connect(m_menu.data(), &QMenu::triggered, this, &DGroupUserListWidget::on_contextMenuTriggered);
    const int s = qMax(1, ScreenPara::instance()->screenHeight() / 568);
    m_menu->setStyleSheet(QStringLiteral("QMenu{background: #3f3f3f; margin: %4px;}"
                                         "QMenu::item{background: #3f3f3f; color: white; margin: %2px;"
                                         " margin-right: %3px; font: %1px \"Microsoft YaHei\";}")
                              .arg(s * 16)
                              .arg(s * 15)
                              .arg(s * 36)
                              .arg(s == 1 ? 1 : int(s * 8)));
    for (const QString& text : qAsConst(entries))
        m_menu->addAction(new QAction(text, m_menu.data()));
    m_menu->popup(QCursor::pos());
}

void DGroupUserListWidget::on_contextMenuTriggered(QAction* action)
{
    emit contextMenuTriggered(action, m_groupId, m_menuUserId);
}
