/*
 * Shows the devices of a group with search, a context menu and removal of a single device. A short
 * timer starts the first fetch; when the fetch list reports that it is finished, its records are
 * copied into m_rows, sorted and given to the model. Online states, names and removals change
 * those copies in place, after which rows and title are shown anew. The hint pages and the loading
 * overlay are placed on the host widget. Code that waits for a fetch or a request checks
 * afterwards that the widget still exists.
 */
#include "DGroupDeviceListWidget.h"

#include "ClientSession.h"
#include "DGroupDevInfoList.h"
#include "DGroupDeviceDelegate.h"
#include "DGroupListFrame.h"
#include "DGroupProcessor.h"
#include "GroupDevInfoTable.h"
#include "GroupDeviceModel.h"
#include "HintMsgPage.h"
#include "LoadingPage.h"
#include "RequestWait.h"
#include "RetiredListRegistry.h"
#include "ScreenPara.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimerEvent>

// Without a parent the widget is its own host for hint pages and the overlay. setSearchMode needs
// m_frame, so it comes after the frame is built. The fetch itself waits for timerEvent, when the
// constructor has long returned.
DGroupDeviceListWidget::DGroupDeviceListWidget(QWidget* parent, quint64 groupId)
    : QWidget(parent), m_host(parent ? parent : this), m_groupId(groupId)
{
    m_model = new GroupDeviceModel(this);
    m_delegate = new DGroupDeviceDelegate(this);
    m_frame = new DGroupListFrame(this, m_model, m_delegate, ScreenPara::instance()->screenHeight() * 14 / 568, true);
    connect(m_frame->searchButton(), &QPushButton::clicked, this, &DGroupDeviceListWidget::on_searchBtn_clicked);
    connect(m_delegate, SIGNAL(signal_listItemClick(const QModelIndex&)), this,
            SLOT(on_listItem_clicked(const QModelIndex&)));
    connect(m_delegate, SIGNAL(longPressEventTriggered(const QModelIndex&)), this,
            SLOT(on_listItem_showMenu(const QModelIndex&)));
    setSearchMode(false);
    m_list = new DGroupDevInfoList(groupId, nullptr);
    connect(m_list, &DGroupDevInfoList::signal_updateList_finished, this, &DGroupDeviceListWidget::slot_updateWidget);
    m_startTimerId = startTimer(10, Qt::CoarseTimer);
}

DGroupDeviceListWidget::~DGroupDeviceListWidget()
{
    // A list whose fetch still waits is parked for the Device tab's sweep.
    RetiredListRegistry::retire(m_list);
    m_list = nullptr;
    // The menu is made without a parent and the overlay sits on m_host, which can outlive this
    // widget, so both are deleted by hand. The rows are cleared while m_model, a child, still
    // exists.
    delete m_menu.data();
    delete m_loading.data();
    m_rows.clear(m_model);
}

void DGroupDeviceListWidget::timerEvent(QTimerEvent* event)
{
    if (DGroupListFrame::endStartTimer(this, &m_startTimerId, event))
        reload();
    else
        QWidget::timerEvent(event);
}

// Leaves the search first, so the new records meet a normal list. updateList comes last because
// the widget can be destroyed while the fetch waits.
void DGroupDeviceListWidget::reload()
{
    exitSearch();
    if (m_list)
        m_list->updateList();
}

bool DGroupDeviceListWidget::lessDeviceByOnlineAndName(const DGroupDevInfo* a, const DGroupDevInfo* b)
{
    return DGroupListRows<DGroupDevInfo>::onlineThenName(a, b, &DGroupDevInfo::deviceName);
}

void DGroupDeviceListWidget::slot_updateWidget()
{
    slot_loadMoreWidget();
    updateTitle();
}

// Builds the rows from fresh copies, so every row pointer taken before this call is stale
// afterwards.
void DGroupDeviceListWidget::slot_loadMoreWidget()
{
    if (isLocalMode() || !m_list)
        return;
    m_rows.clear(m_model);
    QList<DGroupDevInfo*> copies;
    m_list->getDeviceList(copies, m_list->getCount());
    m_rows.adopt(copies);
    m_rows.sort();
    m_model->setList(m_rows.all());
    setSearchMode(false);
}

// Also closes an open context menu, since the title is refreshed whenever rows change and the
// menu's row may be gone or altered.
void DGroupDeviceListWidget::updateTitle()
{
    if (m_menu)
        m_menu->hide();
    m_rows.showTitle(m_frame, tr("Devices(%1/%2)"), tr("Search: %1"));
}

// --- search -----------------------------------------------------------------

void DGroupDeviceListWidget::setSearchMode(bool on)
{
    m_rows.setSearching(on);
    m_frame->setSearching(on, tr("Clear"));
    updateTitle();
}

// The button toggles: it ends a running search or asks for a new name. Earlier hits are dropped in
// both cases.
void DGroupDeviceListWidget::on_searchBtn_clicked()
{
    m_rows.clearFound();
    if (m_rows.isSearching())
        exitSearch();
    else
        promptSearch();
}

// An empty device list opens no prompt. A page that was cancelled is only hidden, so it is used
// again here.
void DGroupDeviceListWidget::promptSearch()
{
    if (!m_list || m_list->getCount() == 0)
        return;
    if (!m_searchPage) {
        m_searchPage = new HintMsgPage(m_host, 0x10);
        connect(m_searchPage.data(), &HintMsgPage::submitClicked, this, &DGroupDeviceListWidget::on_hintMsgPage);
        connect(m_searchPage.data(), &HintMsgPage::cancelClicked, this,
                &DGroupDeviceListWidget::on_hintMsgPage_cancel);
    }
    m_searchPage->presetText.clear();
    m_searchPage->showMsg(tr("Input device's name"), false, 0x1);
}

// The text must be read before the page is given up. The page is the sender of this signal, hence
// deleteLater; clearing the pointer makes the next search build a new page.
void DGroupDeviceListWidget::on_hintMsgPage(bool)
{
    if (!m_searchPage)
        return;
    m_rows.find(m_searchPage->inputLine()->text());
    m_model->setList(m_rows.found());
    setSearchMode(true);
    m_searchPage->hide();
    m_searchPage->deleteLater();
    m_searchPage = nullptr;
}

void DGroupDeviceListWidget::on_hintMsgPage_cancel()
{
    if (m_searchPage)
        m_searchPage->hide();
}

void DGroupDeviceListWidget::exitSearch()
{
    m_rows.endSearch(m_model);
    setSearchMode(false);
}

// --- changes from the host ----------------------------------------------------

void DGroupDeviceListWidget::setOnlineState(quint64 deviceId, quint8 state)
{
    setOnlineStates(QList<QPair<quint64, quint8>>() << qMakePair(deviceId, state));
}

// Listed devices are updated in place, and an unlisted one matters only when it comes online. With
// 7 and 8 listed and 9 not, the entries (7,0), (9,1), (8,1) set 7 offline and reload for 9; the
// loop then ends, and 8 takes its state from the fetched list. The rows are sorted again because
// the order depends on the online state.
void DGroupDeviceListWidget::setOnlineStates(const QList<QPair<quint64, quint8>>& entries)
{
    for (const auto& entry : entries) {
        DGroupDevInfo* row = m_rows.rowOf(entry.first);
        if (row) {
            row->online = entry.second;
            continue;
        }
        if (entry.second == 1) {
            // A device that came online and is not listed: fetch again. The
            // widget may go while the fetch waits.
            QPointer<DGroupDeviceListWidget> self(this);
            reload();
            if (!self)
                return;
            break;
        }
    }
    m_rows.resortAndShow(m_model);
    updateTitle();
}

// The row is a copy, so the new name is passed to m_list too; otherwise the next copying of
// records would bring back the old one.
void DGroupDeviceListWidget::setDeviceName(quint64 deviceId, const QString& name)
{
    if (DGroupDevInfo* row = m_rows.rowOf(deviceId)) {
        row->deviceName = name;
        if (m_list)
            m_list->updateDevice(row);
    }
    m_rows.resortAndShow(m_model);
    updateTitle();
}

// A device that is not listed leaves both the rows and the local table untouched. The row pointer
// is not used after m_rows.remove.
void DGroupDeviceListWidget::removeDevice(quint64 deviceId)
{
    QMutexLocker lock(&m_mutex);
    DGroupDevInfo* row = m_rows.rowOf(deviceId);
    if (!row)
        return;
    deleteGroupDevInfoByDevice(deviceId);
    m_rows.remove(row, m_model);
    m_rows.resortAndShow(m_model);
    updateTitle();
}

// --- rows and menu ----------------------------------------------------------

void DGroupDeviceListWidget::on_listItem_clicked(const QModelIndex& index)
{
    if (DGroupDevInfo* row = DGroupListRows<DGroupDevInfo>::recordAt(m_model, index))
        emit signal_listButton_clicked(row);
}

// For an offline device, role 1 gets Claim Device, Authorize, Deauthorize, Remove and Batch
// Removal; for an online one Remove is left out. Role 2 gets the first three, and other roles only
// Claim Device.
QStringList DGroupDeviceListWidget::menuEntries(quint8 viewerRole, bool online)
{
    QStringList entries{tr("Claim Device")};
    if (viewerRole == 1 || viewerRole == 2)
        entries << tr("Authorize") << tr("Deauthorize");
    if (viewerRole == 1) {
        if (!online)
            entries << tr("Remove");
        entries << tr("Batch Removal");
    }
    return entries;
}

// Keeps the device id and not the row, because rows may be rebuilt while the menu is open. popup
// returns at once, so the choice arrives later in on_contextMenuTriggered.
void DGroupDeviceListWidget::on_listItem_showMenu(const QModelIndex& index)
{
    const DGroupDevInfo* row = DGroupListRows<DGroupDevInfo>::recordAt(m_model, index);
    if (!row)
        return;
    m_menuDeviceId = row->deviceId;
    const QStringList entries = menuEntries(m_viewerRole, row->online == 1);
    delete m_menu.data();
    m_menu = DGroupListFrame::rowMenu(entries);
    connect(m_menu.data(), &QMenu::triggered, this, &DGroupDeviceListWidget::on_contextMenuTriggered);
    m_menu->popup(QCursor::pos());
}

// Entries are told apart by their translated text, so the string here must stay the same as in
// menuEntries. Everything but Remove is passed on to listeners with the group and device ids.
void DGroupDeviceListWidget::on_contextMenuTriggered(QAction* action)
{
    if (action && action->text() == tr("Remove")) {
        requestRemoveDevice(m_groupId, m_menuDeviceId);
        return;
    }
    emit contextMenuTriggered(action, m_groupId, m_menuDeviceId);
}

void DGroupDeviceListWidget::requestRemoveDevice(quint64 groupId, quint64 deviceId)
{
    // One removal at a time: its overlay is the sign that one waits.
    if (m_loading)
        return;
    m_loading = new LoadingPage(m_host, QString());
    m_loading->raise();
    m_loading->show();
    // Paints the overlay before the wait. m_loading is set by now, so a second removal triggered
    // from here is turned away.
    QCoreApplication::processEvents();
    if (!m_resultPage)
        m_resultPage = new HintMsgPage(m_host, 0x10);
    m_resultPage->setButtonMode(0x10);
    QPointer<DGroupDeviceListWidget> self(this);
    const quint8 r = removeDeviceFromGroup(groupId, QList<quint64>() << deviceId);
    if (!self)
        return;
    // Clears the guard, so another removal can start. The row leaves the list only when the result
    // is 1; other results just show their text.
    delete m_loading.data();
    QString text;
    if (r == 1) {
        removeDevice(deviceId);
        text = tr("Remove successfully.The device to be added to the system can only be re-registered or "
                  "transferred.");
    } else {
        text = resultCodeText(r);
    }
    // The result page lives on the host and may have gone during the wait, so it is checked again.
    if (m_resultPage)
        m_resultPage->showMsg(text, false, 0x10);
}
