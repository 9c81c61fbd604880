#include "DGroupDeviceListWidget.h"
#include "ListSideSlider.h"

#include "ClientSession.h"
#include "DGroupDevInfo.h"
#include "DGroupDevInfoList.h"
#include "DGroupDeviceDelegate.h"
#include "DGroupListFrame.h"
#include "DGroupProcessor.h"
#include "GroupDevInfoTable.h"
#include "GroupDeviceModel.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "RequestWait.h"
#include "RetiredListRegistry.h"
#include "ScreenPara.h"
#include "StyleConstants.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMutexLocker>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QSlider>
#include <QThread>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>

DGroupDeviceListWidget::DGroupDeviceListWidget(QWidget* parent, quint64 groupId)
    : QWidget(parent), m_host(parent ? parent : this), m_groupId(groupId)
{
    initUi();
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
    delete m_menu.data();
    delete m_loading.data();
    m_model->setList(QList<DGroupDevInfo*>());
    m_searchRows.clear();
    qDeleteAll(m_rows);
    m_rows.clear();
}

void DGroupDeviceListWidget::initUi()
{
    ScreenPara* screen = ScreenPara::instance();
    const int H = screen->screenHeight();
    m_iconScale = DGroupListFrame::iconScale();
    m_rowHeight = screen->scaleFactor() * 60;

    m_title = DGroupListFrame::caption(this, true);
    m_searchButton = DGroupListFrame::searchButton(this, m_iconScale);
    connect(m_searchButton, &QPushButton::clicked, this, &DGroupDeviceListWidget::on_searchBtn_clicked);
    QHBoxLayout* top = DGroupListFrame::row({m_title, m_searchButton});

    m_model = new GroupDeviceModel(this);
    m_delegate = new DGroupDeviceDelegate(this);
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

void DGroupDeviceListWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_startTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    killTimer(m_startTimerId);
    m_startTimerId = 0;
    reload();
}

void DGroupDeviceListWidget::reload()
{
    exitSearch();
    if (m_list)
        m_list->updateList();
}

bool DGroupDeviceListWidget::lessDeviceByOnlineAndName(const DGroupDevInfo* a, const DGroupDevInfo* b)
{
    const bool aOn = a->online == 1;
    const bool bOn = b->online == 1;
    if (aOn != bOn)
        return aOn;
    return a->deviceName.toLower() < b->deviceName.toLower();
}

void DGroupDeviceListWidget::slot_updateWidget()
{
    slot_loadMoreWidget();
    updateTitle();
}

void DGroupDeviceListWidget::slot_loadMoreWidget()
{
    if (isLocalMode() || !m_list)
        return;
    m_model->setList(QList<DGroupDevInfo*>());
    m_searchRows.clear();
    qDeleteAll(m_rows);
    m_rows.clear();
    m_searchText.clear();
    m_list->getDeviceList(m_rows, m_list->getCount());
    std::sort(m_rows.begin(), m_rows.end(), &DGroupDeviceListWidget::lessDeviceByOnlineAndName);
    m_model->setList(m_rows);
    setSearchMode(false);
}

void DGroupDeviceListWidget::updateTitle()
{
    if (m_menu)
        m_menu->hide();
    m_slider->hide();
    const QList<DGroupDevInfo*>* follows = &m_rows;
    if (m_rows.isEmpty()) {
        m_title->setText(tr("Devices(%1/%2)").arg(0).arg(0));
        return;
    }
    if (m_searchMode) {
        m_title->setText(tr("Search: %1").arg(m_searchText));
        follows = &m_searchRows;
    } else {
        int online = 0;
        for (const DGroupDevInfo* d : qAsConst(m_rows))
            online += d->online == 1 ? 1 : 0;
        m_title->setText(tr("Devices(%1/%2)").arg(online).arg(m_rows.size()));
    }
    m_side->fit(follows->size(), m_rowHeight);
}

// --- search -----------------------------------------------------------------

void DGroupDeviceListWidget::setSearchMode(bool on)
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

void DGroupDeviceListWidget::on_searchBtn_clicked()
{
    m_searchRows.clear();
    if (m_searchMode)
        exitSearch();
    else
        promptSearch();
}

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

void DGroupDeviceListWidget::on_hintMsgPage(bool)
{
    if (!m_searchPage)
        return;
    m_searchText = m_searchPage->inputLine()->text();
    m_searchRows.clear();
    for (DGroupDevInfo* d : qAsConst(m_rows)) {
        if (d->deviceName.contains(m_searchText, Qt::CaseInsensitive))
            m_searchRows.append(d);
    }
    m_model->setList(m_searchRows);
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
    m_searchText.clear();
    m_searchRows.clear();
    m_model->setList(m_rows);
    setSearchMode(false);
}

// --- changes from the host ----------------------------------------------------

DGroupDevInfo* DGroupDeviceListWidget::rowOf(quint64 deviceId) const
{
    for (DGroupDevInfo* d : m_rows) {
        if (d->deviceId == deviceId)
            return d;
    }
    return nullptr;
}

void DGroupDeviceListWidget::resortAndShow()
{
    std::sort(m_rows.begin(), m_rows.end(), &DGroupDeviceListWidget::lessDeviceByOnlineAndName);
    if (m_searchMode) {
        std::sort(m_searchRows.begin(), m_searchRows.end(), &DGroupDeviceListWidget::lessDeviceByOnlineAndName);
        m_model->setList(m_searchRows);
    } else {
        m_model->setList(m_rows);
    }
}

void DGroupDeviceListWidget::setOnlineState(quint64 deviceId, quint8 state)
{
    setOnlineStates(QList<QPair<quint64, quint8>>() << qMakePair(deviceId, state));
}

void DGroupDeviceListWidget::setOnlineStates(const QList<QPair<quint64, quint8>>& entries)
{
    for (const auto& entry : entries) {
        DGroupDevInfo* row = rowOf(entry.first);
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
    resortAndShow();
    updateTitle();
}

void DGroupDeviceListWidget::setDeviceName(quint64 deviceId, const QString& name)
{
    if (DGroupDevInfo* row = rowOf(deviceId)) {
        row->deviceName = name;
        if (m_list)
            m_list->updateDevice(row);
    }
    resortAndShow();
    updateTitle();
}

void DGroupDeviceListWidget::removeDevice(quint64 deviceId)
{
    QMutexLocker lock(&m_mutex);
    DGroupDevInfo* row = rowOf(deviceId);
    if (!row)
        return;
    m_rows.removeAll(row);
    deleteGroupDevInfoByDevice(deviceId);
    m_searchRows.removeAll(row);
    m_model->setList(QList<DGroupDevInfo*>());
    delete row;
    resortAndShow();
    updateTitle();
}

// --- rows and menu ----------------------------------------------------------

DGroupDevInfo* DGroupDeviceListWidget::recordOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != m_model)
        return nullptr;
    return qobject_cast<DGroupDevInfo*>(m_model->data(index, Qt::UserRole).value<QObject*>());
}

void DGroupDeviceListWidget::on_listItem_clicked(const QModelIndex& index)
{
    if (DGroupDevInfo* row = recordOf(index))
        emit signal_listButton_clicked(row);
}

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

void DGroupDeviceListWidget::on_listItem_showMenu(const QModelIndex& index)
{
    const DGroupDevInfo* row = recordOf(index);
    if (!row)
        return;
    m_menuDeviceId = row->deviceId;
    const QStringList entries = menuEntries(m_viewerRole, row->online == 1);
    delete m_menu.data();
    m_menu = new QMenu;
    connect(m_menu.data(), &QMenu::triggered, this, &DGroupDeviceListWidget::on_contextMenuTriggered);
    const int s = qMax(1, ScreenPara::instance()->screenHeight() / 568);
    m_menu->setStyleSheet(QStringLiteral("QMenu{background: #3f3f3f; margin: %4px;}"
                                         "QMenu::item{background: #3f3f3f; color: white; margin: %2px;"
                                         " margin-right: %3px; font: %1px \"Microsoft YaHei\";}")
                              .arg(s * 16)
                              .arg(s * 15)
                              .arg(s * 36)
                              .arg(s == 1 ? 1 : int(s * 8)));
    for (const QString& text : entries)
        m_menu->addAction(new QAction(text, m_menu.data()));
    m_menu->popup(QCursor::pos());
}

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
    QCoreApplication::processEvents();
    if (!m_resultPage)
        m_resultPage = new HintMsgPage(m_host, 0x10);
    m_resultPage->setButtonMode(0x10);
    QPointer<DGroupDeviceListWidget> self(this);
    const quint8 r = removeDeviceFromGroup(groupId, QList<quint64>() << deviceId);
    if (!self)
        return;
    delete m_loading.data();
    QString text;
    if (r == 1) {
        removeDevice(deviceId);
        text = tr("Remove successfully.The device to be added to the system can only be re-registered or "
                  "transferred.");
    } else {
        text = resultCodeText(r);
    }
    if (m_resultPage)
        m_resultPage->showMsg(text, false, 0x10);
}
