/*
 * Shows the user's groups by name, with a search and a long-press menu. One static group list does
 * the fetching and outlives the widget, while the widget owns a row object per group and keeps the
 * search hits as pointers to those rows. A finished fetch deletes the rows and builds them again
 * from the static list; single changes update both. Since the model holds row pointers too, rows
 * are taken from the model and the hits before they are deleted.
 */
#include "MyDGroupListWidget.h"
#include "ListSideSlider.h"

#include "ClientSession.h"
#include "DGroupDevInfoList.h"
#include "DGroupInfo.h"
#include "DGroupInfoList.h"
#include "DGroupUserInfo.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "MyDGroupDelegate.h"
#include "MyDGroupModel.h"
#include "RetiredListRegistry.h"
#include "ScreenPara.h"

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
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kAdditionBlue = QStringLiteral(":/Img_Common/Images/General/additionBlue.png");
const QString kStopOfflineAd = QStringLiteral(":/Img_DevicePage/Images/DevicePage/stopOfflineAd.png");
const QString kButtonSheet = QStringLiteral(
    "border-width:0px;border-top-width:1px;border-style:solid;border-color:#e4e4e4;color:#8c8c8c;");

// Enlarges through the pixel ratio, not by resampling: at scale 1.25 the ratio is 0.8, and a
// pixmap 40 pixels wide counts as 50.
QIcon scaledIcon(const QString& path, double scale)
{
    QPixmap pixmap(path);
    pixmap.setDevicePixelRatio(1.0 / scale);
    return QIcon(pixmap);
}
} // namespace

// Shared by all instances; null before the first widget and after clear(), until the next
// createGroupList().
DGroupInfoList* MyDGroupListWidget::s_list = nullptr;

MyDGroupListWidget::MyDGroupListWidget(QWidget* parent, int height) : QWidget(parent), m_parentWidget(parent)
{
    if (height > 0)
        setFixedHeight(height);
    // The widgets come first, because the finished signal connected by the next call leads to
    // slots that use them.
    initUi();
    createGroupList();
}

MyDGroupListWidget::~MyDGroupListWidget()
{
    // The global list and the menu outlive the widget; the rows do not.
    m_model->setList(QList<DGroupInfo*>());
    // The hits point to rows owned by m_groups, so they are only forgotten here, never deleted.
    m_hits.clear();
    qDeleteAll(m_groups);
    m_groups.clear();
}

DGroupInfoList* MyDGroupListWidget::groupList()
{
    return s_list;
}

void MyDGroupListWidget::initUi()
{
    ScreenPara* screen = ScreenPara::instance();
    const int H = screen->screenHeight();
    const int W = screen->screenWidth();
    // Whole-number division: a height of 1136 gives 2 and a scale of 1.25, while 1135 gives 1 and
    // stays at 1.0, as does a height below 568, which gives 0.
    const int k = H / 568;
    m_iconScale = k > 1 ? k / 1.6 : 1.0;
    m_rowHeight = 60 * screen->scaleFactor();

    m_title = new QLabel(this);
    m_title->setFixedHeight(int(0.05 * H));
    m_title->setFixedWidth(W);
    m_title->setContentsMargins(int(0.03 * W), 0, 0, 0);
    m_title->setStyleSheet(QStringLiteral("color:#505050;border-width:0px;border-top-width:1px;"
                                          "border-style:solid;border-color:#e4e4e4;"));
    QFont titleFont(QStringLiteral("Microsoft YaHei"));
    titleFont.setPixelSize(12 * H / 568);
    m_title->setFont(titleFont);

    const QSize iconSize(int(0.03 * H), int(0.03 * H));
    auto makeButton = [&](const QString& icon) {
        auto* b = new QPushButton(this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(int(0.15 * W), int(0.05 * H));
        b->setIcon(scaledIcon(icon, m_iconScale));
        b->setIconSize(iconSize);
        b->setStyleSheet(kButtonSheet);
        return b;
    };
    m_searchButton = makeButton(IMG_SEARCH_BLACK);
    QFont searchFont(QStringLiteral("Microsoft YaHei"));
    searchFont.setPixelSize(14 * H / 568);
    m_searchButton->setFont(searchFont);
    m_addButton = makeButton(kAdditionBlue);
    m_stopButton = makeButton(kStopOfflineAd);
    m_stopButton->hide();
    connectQueued(m_searchButton, SIGNAL(clicked()), this, SLOT(on_searchBtn_clicked()));
    connectQueued(m_addButton, SIGNAL(clicked()), this, SLOT(on_addBtn_clicked()));
    connect(m_stopButton, &QPushButton::clicked, this, &MyDGroupListWidget::stopAudioClicked);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(m_title);
    top->addWidget(m_searchButton);
    top->addWidget(m_addButton);
    top->addWidget(m_stopButton);

    m_model = new MyDGroupModel(this);
    m_delegate = new MyDGroupDelegate(this);
    m_view = new QListView(this);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    connectQueued(m_delegate, SIGNAL(signal_listItemClick(const QModelIndex&)), this,
                  SLOT(on_listItem_clicked(const QModelIndex&)));
    connectQueued(m_delegate, SIGNAL(longPressEventTriggered(const QModelIndex&)), this,
                  SLOT(on_listItem_showMenu(const QModelIndex&)));
    // The item height must equal the m_rowHeight passed to fit(), or the scroll range would not
    // match the real length of the list.
    m_view->setStyleSheet(QStringLiteral("QListView{background:#ececec;background-attachment:fixed;}"
                                         "QListView::item{height:%1px;width:%2px;}")
                              .arg(m_rowHeight)
                              .arg(W));
    QFont listFont = m_view->font();
    listFont.setPixelSize(14 * H / 568);
    m_view->setFont(listFont);
    m_view->setSelectionRectVisible(true);
    // The side slider works out the bar's range in pixels, so the view has to scroll by pixels and
    // not by rows.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_view, QScroller::LeftMouseButtonGesture);

    // Replaces the view's scroll bar with its own, so m_scrollBar is valid only from here on.
    m_side = new ListSideSlider(m_view, this);
    m_slider = m_side->slider();
    m_scrollBar = m_side->scrollBar();

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addLayout(top);
    box->addLayout(m_side->row());
    // Stands last, because it writes the title and through that uses the slider and the side
    // object.
    setSearchMode(false);
}

void MyDGroupListWidget::createGroupList()
{
    // An existing list keeps its connection. Calling this again before a fetch therefore adds no
    // second one, which would handle a single answer twice.
    if (s_list)
        return;
    s_list = new DGroupInfoList(nullptr);
    DGroupInfoList::setShared(s_list);
    connect(s_list, &DGroupInfoList::signal_updateList_finished, this, &MyDGroupListWidget::slot_updateList);
}

void MyDGroupListWidget::fetchGroupList()
{
    // Makes the list again if clear() has dropped it, so a fetch works after that too.
    createGroupList();
    s_list->updateList();
}

void MyDGroupListWidget::clear()
{
    DGroupInfoList* list = s_list;
    // Both shared pointers are reset before the list is retired, so nothing called from there on
    // finds it through them.
    s_list = nullptr;
    DGroupInfoList::setShared(nullptr);
    // A list whose fetch still waits is parked, not pulled from under it.
    RetiredListRegistry::retire(list);
    deleteRows();
    updateTitle();
    // Ends a search if one is on. Otherwise it does nothing, since promptSearch() returns when
    // there are no groups, and none are left at this point.
    on_searchBtn_clicked();
}

void MyDGroupListWidget::deleteRows()
{
    // The model lets go first, as it would otherwise hold pointers to deleted rows.
    m_model->setList(QList<DGroupInfo*>());
    m_hits.clear();
    qDeleteAll(m_groups);
    m_groups.clear();
}

bool MyDGroupListWidget::lessByGroupName(const DGroupInfo* a, const DGroupInfo* b)
{
    // Ignores case, so "alpha" comes before "Beta". Names that differ only in case count as equal,
    // and std::sort promises no order between them.
    return a->groupName.toLower() < b->groupName.toLower();
}

void MyDGroupListWidget::sortGroups(QList<DGroupInfo*>& list)
{
    std::sort(list.begin(), list.end(), &MyDGroupListWidget::lessByGroupName);
}

void MyDGroupListWidget::slot_updateList()
{
    slot_loadMoreWidget(10);
    updateTitle();
    // Sent last, so receivers find the new rows and title in place.
    emit groupListUpdated();
}

void MyDGroupListWidget::slot_loadMoreWidget(int)
{
    // The number is ignored: the whole list is loaded, whatever is passed.
    slot_loadMoreWidget();
}

void MyDGroupListWidget::slot_loadMoreWidget()
{
    // In local mode, or without the shared list, the current rows stay.
    if (isLocalMode() || !s_list)
        return;
    deleteRows();
    // A reload ends the search, because its hits pointed to the rows just deleted.
    if (m_searchMode) {
        m_searchText.clear();
        setSearchMode(false);
    }
    // The filled-in records become this widget's property and are deleted by deleteRows().
    s_list->getGroupList(m_groups, s_list->getCount());
    sortGroups(m_groups);
    m_model->setList(m_groups);
    updateTitle();
    scrollToTop();
}

void MyDGroupListWidget::updateTitle()
{
    // fit() can show the slider but not hide it, so it starts hidden. A search with 3 hits among
    // 20 groups thus ends without a slider, and the early returns below rely on this too.
    m_slider->hide();
    const QList<DGroupInfo*>* counted = nullptr;
    if (m_groups.isEmpty()) {
        m_title->setText(tr("No Groups"));
        return;
    }
    if (m_searchMode) {
        m_title->setText(tr("Search: %1").arg(m_searchText));
        counted = &m_hits;
    } else if (!s_list) {
        m_title->setText(tr("My Groups"));
        return;
    } else {
        m_title->setText(tr("My Groups(%1)").arg(m_groups.size()));
        counted = &m_groups;
    }
    // Measures what is on screen: the hits during a search, otherwise the groups.
    m_side->fit(counted->size(), m_rowHeight);
}

void MyDGroupListWidget::retranslateUi()
{
    if (m_prompt)
        m_prompt->retranslateUi();
    // Only search mode puts text on the button; outside it the button shows just its icon.
    if (m_searchMode)
        m_searchButton->setText(tr("Clear"));
}

void MyDGroupListWidget::closePopup()
{
    // Does no harm without a menu: the guarded pointer is then null, and deleting null has no
    // effect.
    delete m_menu.data();
}

void MyDGroupListWidget::scrollToTop()
{
    m_view->scrollToTop();
}

void MyDGroupListWidget::setStopAudioButtonVisible(bool visible)
{
    m_stopButton->setVisible(visible);
}

// --- search -----------------------------------------------------------------

void MyDGroupListWidget::setSearchMode(bool on)
{
    m_searchMode = on;
    const int W = ScreenPara::instance()->screenWidth();
    if (on) {
        // Twice the normal width, to make room for the word: on a screen 400 wide at scale 1.0
        // about 120 instead of 60.
        m_searchButton->setFixedWidth(int(0.3 * W * m_iconScale));
        m_searchButton->setText(tr("Clear"));
    } else {
        m_searchButton->setFixedWidth(int(0.15 * W * m_iconScale));
        m_searchButton->setText(QString());
    }
    updateTitle();
}

void MyDGroupListWidget::on_searchBtn_clicked()
{
    if (m_searchMode)
        exitSearch();
    else
        promptSearch();
}

void MyDGroupListWidget::promptSearch()
{
    if (m_groups.isEmpty())
        return;
    // Made at the first search and reused, so its signals are connected once and one OK runs one
    // search.
    if (!m_prompt) {
        m_prompt = new HintMsgPage(m_parentWidget ? m_parentWidget : this, 0x10);
        connect(m_prompt, &HintMsgPage::submitClicked, this, &MyDGroupListWidget::on_hintMsgPage);
        connect(m_prompt, &HintMsgPage::cancelClicked, this, &MyDGroupListWidget::on_hintMsgPage_cancel);
    }
    m_prompt->presetText.clear();
    m_prompt->showMsg(tr("Input group's name"), false, 0x1);
}

void MyDGroupListWidget::on_hintMsgPage(bool)
{
    if (!m_prompt)
        return;
    m_prompt->hide();
    // The list may have been cleared while the prompt was open. The prompt is then dropped with
    // deleteLater(), as it is the sender of the signal being handled and must survive until the
    // handler returns.
    if (!s_list) {
        m_prompt->deleteLater();
        m_prompt = nullptr;
        return;
    }
    m_searchText = m_prompt->inputLine()->text();
    m_hits.clear();
    for (DGroupInfo* g : qAsConst(m_groups)) {
        // Matches any part of the name without regard to case, so "ops" finds "DevOps". An empty
        // input is contained in every name and lists all groups.
        if (g->groupName.contains(m_searchText, Qt::CaseInsensitive))
            m_hits.append(g);
    }
    m_model->setList(m_hits);
    setSearchMode(true);
}

void MyDGroupListWidget::on_hintMsgPage_cancel()
{
    if (m_prompt)
        m_prompt->hide();
}

void MyDGroupListWidget::exitSearch()
{
    m_searchText.clear();
    m_hits.clear();
    // The full list goes back into the model before the mode changes the title and slider.
    m_model->setList(m_groups);
    setSearchMode(false);
}

void MyDGroupListWidget::on_addBtn_clicked()
{
    emit signal_createAddGroupPage();
    if (m_searchMode)
        exitSearch();
}

// --- changes from the Device tab ---------------------------------------------

DGroupInfo* MyDGroupListWidget::rowOf(quint64 groupId) const
{
    for (DGroupInfo* g : m_groups) {
        if (g->groupId == groupId)
            return g;
    }
    return nullptr;
}

void MyDGroupListWidget::addOrUpdateGroup(DGroupInfo* group)
{
    if (!group)
        return;
    // The shared list is updated first, whether or not the group has a row; a later reload builds
    // the rows from it.
    if (s_list)
        s_list->updateGroup(group);
    DGroupInfo* row = rowOf(group->groupId);
    if (!row) {
        // The row is an object of the widget's own that takes the fields over, so the passed group
        // stays with the caller and is not kept.
        row = new DGroupInfo(group->groupId);
        m_groups.append(row);
    }
    row->groupName = group->groupName;
    row->remarks = group->remarks;
    row->describe = group->describe;
    row->userRole = group->userRole;
    // A new or renamed group can make the hits wrong, so the search is ended instead of being run
    // again.
    m_searchText.clear();
    m_hits.clear();
    m_searchMode = false;
    sortGroups(m_groups);
    m_model->setList(QList<DGroupInfo*>());
    m_model->setList(m_groups);
    setSearchMode(false);
}

void MyDGroupListWidget::removeGroup(quint64 groupId)
{
    // The group is gone whether or not it was shown yet: its cached
    // members and devices go in any case.
    deleteGroupUsersFromCache(groupId);
    DGroupDevInfoList::deleteGroupDevicesFromCache(groupId);
    DGroupInfo* row = rowOf(groupId);
    if (!row)
        return;
    // Hits, groups and model must all let go of the row before it is deleted below.
    m_hits.removeAll(row);
    m_groups.removeAll(row);
    m_model->setList(QList<DGroupInfo*>());
    delete row;
    // Must come before the reload, which would otherwise bring the group back from the shared
    // list.
    if (s_list)
        s_list->removeGroups(QList<quint64>() << groupId);
    slot_loadMoreWidget();
    // True only if the reload returned early, since a full one has already ended the search.
    if (m_searchMode)
        exitSearch();
    // Without a global list the reload did nothing: show what is left.
    if (!s_list || isLocalMode()) {
        m_model->setList(m_groups);
        updateTitle();
    }
}

void MyDGroupListWidget::setGroupRole(quint64 groupId, quint8 role)
{
    if (m_groups.isEmpty())
        return;
    DGroupInfo* row = rowOf(groupId);
    if (row) {
        // Values outside 1 to 3 become no role: 2 is taken as it is, 0 or 7 give GroupRoleNone.
        row->userRole = (role >= 1 && role <= 3) ? GroupRole(role) : GroupRoleNone;
        if (s_list)
            s_list->updateGroup(row);
    }
    // Keeps a running search on screen instead of jumping back to the full list.
    m_model->setList(m_searchMode ? m_hits : m_groups);
    updateTitle();
}

// --- rows and menu ----------------------------------------------------------

DGroupInfo* MyDGroupListWidget::recordOf(const QModelIndex& index) const
{
    // An index from another model, or none at all, gives null, and so does data that is not a
    // DGroupInfo; callers have to check.
    if (!index.isValid() || index.model() != m_model)
        return nullptr;
    return qobject_cast<DGroupInfo*>(m_model->data(index, Qt::UserRole).value<QObject*>());
}

void MyDGroupListWidget::on_listItem_clicked(const QModelIndex& index)
{
    const DGroupInfo* row = recordOf(index);
    if (!row || !s_list)
        return;
    // Receivers get the record held by the shared list, not the row, because rows are deleted at
    // the next reload. A group missing from that list emits nothing.
    if (DGroupInfo* held = s_list->findGroup(row->groupId))
        emit signal_listButton_clicked(held);
}

void MyDGroupListWidget::on_listItem_showMenu(const QModelIndex& index)
{
    const DGroupInfo* row = recordOf(index);
    if (!row)
        return;
    // The id is stored, not the row, as a reload may delete the row while the menu is open.
    m_menuGroupId = row->groupId;
    QStringList entries;
    if (row->userRole == 1) {
        m_menuRole = 1;
        entries << tr("Information") << tr("Authority") << tr("Transfer Group Ownership") << tr("Dissolve Group");
    } else if (row->userRole == 2) {
        m_menuRole = 2;
        entries << tr("Information") << tr("Authority") << tr("Quit Group");
    } else {
        // Any role other than 1 and 2, including none, is reported as 3 and gets the shortest
        // menu.
        m_menuRole = 3;
        entries << tr("Information") << tr("Quit Group");
    }
    delete m_menu.data();
    m_menu = new QMenu;
    connectQueued(m_menu.data(), SIGNAL(triggered(QAction*)), this, SLOT(on_contextMenuTriggered(QAction*)));
    const int k = qMax(1, ScreenPara::instance()->screenHeight() / 568);
    // On a height of 1136, k is 2: the margin is 16, the font 28, the item margin 30 and the right
    // margin 72. The arguments below fill the markers by number, not by their place in the text,
    // so the font size comes first and the menu margin last.
    const int margin = k > 1 ? int(8 * k) : 1;
    m_menu->setStyleSheet(QStringLiteral("QMenu{background: #3f3f3f; margin: %4px;}"
                                         "QMenu::item{background: #3f3f3f; color: white; margin: %2px;"
                                         " margin-right: %3px; font: %1px \"Microsoft YaHei\";}")
                              .arg(14 * k)
                              .arg(15 * k)
                              .arg(36 * k)
                              .arg(margin));
    // One action per entry for the list's life: the device tab reads the
    // one it is handed after the menu may have gone, and a new set per
    // opening stayed behind on the list.
    for (const QString& text : qAsConst(entries)) {
        // Looked up by the translated text, so after a change of language the entries get new
        // actions beside the old ones. They are children of this widget, not of the menu, and
        // survive the menu's deletion.
        QAction*& action = m_menuActions[text];
        if (!action)
            action = new QAction(text, this);
        m_menu->addAction(action);
    }
    // Returns without waiting for a choice, which is why the menu is kept in a member and the
    // choice arrives by signal.
    m_menu->popup(QCursor::pos());
}

void MyDGroupListWidget::on_contextMenuTriggered(QAction* action)
{
    // Sends the group id and role remembered at the long press, so rows changed since then do not
    // alter what the choice refers to.
    emit contextMenuTriggered(action, m_menuGroupId, quint8(m_menuRole));
}
