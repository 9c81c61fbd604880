#include "MyDeviceListWidget.h"

#include "CppSQLite3Query.h"
#include "LocalDBOperator.h"
#include "RemotePrgPortTable.h"

#include "ClickedLabel.h"
#include "ClientSession.h"
#include "DGroupProcessor.h"
#include "HintMsgPage.h"
#include "InputPacket.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "MyDeviceDelegate.h"
#include "MyDeviceInfo.h"
#include "MyDeviceInfoList.h"
#include "LocalAddresses.h"
#include "MacAddress.h"
#include "MyDeviceModel.h"
#include "RemoteProgramPrcss.h"
#include "RequestWait.h"
#include "RetiredListRegistry.h"
#include "ScreenPara.h"
#include "SettingsWriter.h"
#include "StyleConstants.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QSettings>
#include <QSet>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kRpMark = QStringLiteral("(rp:");

QIcon scaledIcon(const QString& path, double scale)
{
    QPixmap pixmap(path);
    pixmap.setDevicePixelRatio(1.0 / scale);
    return QIcon(pixmap);
}
} // namespace

bool remoteProgramRunning = false;

MyDeviceInfoList* MyDeviceListWidget::s_list = nullptr;

QMutex& MyDeviceListWidget::listMutex()
{
    static QMutex mutex;
    return mutex;
}

MyDeviceListWidget::MyDeviceListWidget(QWidget* parent, int height) : QWidget(parent), m_parentPage(parent)
{
    initUi(height);
    createDeviceInfoList();
    updateTitle();
}

MyDeviceListWidget::~MyDeviceListWidget()
{
    stopAllRemoteProgram();
    qDeleteAll(m_rpDevices);
    m_rpDevices.clear();
    RetiredListRegistry::retire(s_list);
    s_list = nullptr;
    delete m_loading.data();
    delete m_menu.data();
    m_model->setList(QList<MyDeviceInfo*>());
    m_search.clear();
    qDeleteAll(m_devices);
    m_devices.clear();
}

void MyDeviceListWidget::initUi(int height)
{
    ScreenPara* screen = ScreenPara::instance();
    const int H = screen->screenHeight();
    const int W = screen->screenWidth();
    const int s = H / 568;
    m_iconScale = s > 1 ? s / 1.6 : 1.0;
    if (height > 0)
        setFixedHeight(height);

    m_panel = new HintMsgPage(m_parentPage ? m_parentPage : this, 16);
    m_panel->hide();
    connect(m_panel, &HintMsgPage::submitClicked, this, &MyDeviceListWidget::on_hintMsgPage);
    connect(m_panel, &HintMsgPage::cancelClicked, this, &MyDeviceListWidget::on_hintMsgPage_cancel);

    m_title = new ClickedLabel(this);
    m_title->setFixedHeight(int(0.06 * H));
    m_title->setContentsMargins(int(0.03 * W), 0, 0, 0);
    m_title->setStyleSheet(QSS_LIST_CAPTION.sheet());
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(QSS_LIST_CAPTION.pixelSize());
    m_title->setFont(titleFont);

    const QSize iconSize(int(0.03 * H), int(0.03 * H));
    auto makeButton = [&](const QString& icon) {
        auto* b = new QPushButton(this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(int(0.15 * W), int(0.06 * H));
        b->setIcon(scaledIcon(icon, m_iconScale));
        b->setIconSize(iconSize);
        b->setStyleSheet(QSS_LIST_SEARCH_BUTTON.sheet());
        return b;
    };
    m_offlineButton = makeButton(IMG_OFFLINE_AD);
    m_offlineButton->hide();
    m_offlineButton->setEnabled(false);
    m_startAllButton = makeButton(IMG_RP_START);
    m_searchButton = makeButton(IMG_SEARCH_BLACK);
    m_searchButton->setFixedWidth(int(0.15 * W * m_iconScale));
    QFont buttonFont = m_searchButton->font();
    buttonFont.setPixelSize(QSS_LIST_SEARCH_BUTTON.pixelSize());
    m_searchButton->setFont(buttonFont);
    connectQueued(m_offlineButton, SIGNAL(clicked()), this, SLOT(closeDevOfflineAudio()));
    connectQueued(m_searchButton, SIGNAL(clicked()), this, SLOT(on_searchBtn_clicked()));
    connectQueued(m_startAllButton, SIGNAL(clicked()), this, SLOT(on_rpAllBtn_clicked()));
    connectQueued(m_title, SIGNAL(clicked()), this, SLOT(on_Label_clicked()));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(m_title, 1);
    top->addWidget(m_offlineButton);
    top->addWidget(m_startAllButton);
    top->addWidget(m_searchButton);

    m_model = new MyDeviceModel(this);
    m_delegate = new MyDeviceDelegate(this);
    m_view = new QListView(this);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_view, QScroller::LeftMouseButtonGesture);
    QFont listFont = m_view->font();
    listFont.setPixelSize(H * 12 / 568);
    m_view->setFont(listFont);
    m_view->setStyleSheet(QSS_DEVICE_LIST_VIEW.sheet());
    m_rowHeight = QSS_DEVICE_LIST_VIEW.scaledRowHeight();
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    connectQueued(m_delegate, SIGNAL(signal_listItemClick(const QModelIndex&)), this,
                  SLOT(on_listItem_clicked(const QModelIndex&)));
    connectQueued(m_delegate, SIGNAL(longPressEventTriggered(const QModelIndex&)), this,
                  SLOT(on_listItem_showMenu(const QModelIndex&)));

    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setRange(0, 200);
    m_slider->setValue(200);
    m_slider->setSingleStep(6);
    m_slider->hide();
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setRange(0, 200);
    m_view->setVerticalScrollBar(m_scrollBar);
    connect(m_slider, &QSlider::valueChanged, this, &MyDeviceListWidget::setScrollValue);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &MyDeviceListWidget::setListViewValue);

    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->setSpacing(0);
    listRow->addWidget(m_view);
    listRow->addWidget(m_slider);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addLayout(top);
    box->addLayout(listRow);
}

void MyDeviceListWidget::createDeviceInfoList()
{
    if (s_list)
        return;
    s_list = new MyDeviceInfoList(nullptr);
    connect(s_list, &MyDeviceInfoList::signal_updateList_finished, this, &MyDeviceListWidget::slot_updateList);
}

bool MyDeviceListWidget::myDeviceLessThan(const MyDeviceInfo* a, const MyDeviceInfo* b)
{
    const bool aOn = a->online == 1;
    const bool bOn = b->online == 1;
    if (aOn != bOn)
        return aOn;
    if (a->groupName != b->groupName)
        return a->groupName < b->groupName;
    return a->deviceName.toLower() < b->deviceName.toLower();
}

void MyDeviceListWidget::sortDevices(QList<MyDeviceInfo*>& list)
{
    std::sort(list.begin(), list.end(), &MyDeviceListWidget::myDeviceLessThan);
}

bool MyDeviceListWidget::containsDevice(quint64 deviceId)
{
    return s_list && s_list->getDeviceHash().contains(deviceId);
}

MyDeviceInfoList* MyDeviceListWidget::deviceInfoList()
{
    return s_list;
}

void MyDeviceListWidget::fetchDeviceList()
{
    // Without an account there is nothing to fetch, and nothing is pending.
    if (isLocalMode()) {
        m_loaded = true;
        return;
    }
    m_loaded = false;
    createDeviceInfoList();
    MyDeviceInfoList* list = s_list;
    QPointer<MyDeviceListWidget> self(this);
    QPointer<MyDeviceInfoList> guard(list);
    list->updateList();
    if (!self || !guard || guard != s_list)
        return;
    // A fetch that failed brings no reload; the shown list stays, and the
    // load counts as ended so that later refetches are not put off for good.
    if (list->isIdle() && list->lastResult() != 1)
        m_loaded = true;
}

void MyDeviceListWidget::slot_updateList()
{
    slot_loadMoreWidget();
    updateTitle();
    scrollToTop();
}

void MyDeviceListWidget::deleteShown()
{
    m_model->setList(QList<MyDeviceInfo*>());
    m_search.clear();
    qDeleteAll(m_devices);
    m_devices.clear();
}

void MyDeviceListWidget::slot_loadMoreWidget()
{
    if (isLocalMode() || !s_list)
        return;
    {
        QMutexLocker lock(&listMutex());
        deleteShown();
    }
    s_list->getDeviceList(m_devices, s_list->getCount());
    // Sessions carry over to the new records; a device now offline loses
    // its session until it returns within the resume time.
    // (Taking a session over re-sorts the list: walk a copy.)
    const QList<MyDeviceInfo*> records = m_devices;
    for (MyDeviceInfo* d : records) {
        for (const ResumeEntry& e : qAsConst(m_resume)) {
            if (e.deviceId != d->deviceId || d->online != 1)
                continue;
            const quint16 port = e.port;
            takeResumeEntry(d->deviceId);
            if (!m_sessions.contains(d->deviceId))
                resumeSession(d, port);
            break;
        }
    }
    for (MyDeviceInfo* d : qAsConst(m_devices)) {
        RemoteProgramPrcss* session = m_sessions.value(d->deviceId);
        if (!session)
            continue;
        if (d->online == 1) {
            if (MyDeviceInfo* copy = session->device()) {
                const quint16 port = session->localPort();
                copy->copy(d);
                copy->rpPort = port;
            }
        } else {
            addResumeEntry(d->deviceId, session->localPort());
            d->rpPort = 0;
            endSession(d->deviceId);
        }
    }
    if (m_sessions.isEmpty())
        stopAllRemoteProgram();
    for (RemoteProgramPrcss* session : qAsConst(m_sessions)) {
        if (MyDeviceInfo* d = shownRecord(session->deviceId())) {
            setMark(d, markFor(session, false));
            d->rpPort = session->localPort();
        }
    }
    m_searchText.clear();
    m_searchMode = false;
    {
        QMutexLocker lock(&listMutex());
        sortDevices(m_devices);
        m_model->setList(m_devices);
    }
    setSearchMode(false);
    m_loaded = true;
    m_autoRunTries = 0;
}

void MyDeviceListWidget::updateTitle()
{
    const QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    const QString autoRun = settings.value(QStringLiteral("RpAutoRun"), 0).toInt() == 1
        ? tr("Auto Run: YES (Click me)")
        : tr("Auto Run: NO (Click me)");
    m_slider->hide();
    const QList<MyDeviceInfo*>* follows = nullptr;
    if (m_devices.isEmpty()) {
        m_title->setText(tr("No Devices"));
    } else if (m_searchMode) {
        m_title->setText(tr("Search: %1").arg(m_searchText));
        follows = &m_search;
    } else if (!s_list) {
        m_title->setText(tr("My Devices"));
    } else {
        int online = 0;
        for (const MyDeviceInfo* d : qAsConst(m_devices))
            online += d->online == 1 ? 1 : 0;
        m_title->setText(tr("My Devices(%1/%2)").arg(online).arg(m_devices.size()) + QStringLiteral("\r\n")
                         + autoRun);
        follows = &m_devices;
    }
    if (follows && follows->size() > 6) {
        const int n = follows->size();
        m_slider->blockSignals(true);
        m_slider->setRange(0, n);
        m_slider->setValue(n);
        m_slider->setSingleStep(6);
        m_slider->blockSignals(false);
        m_scrollBar->setRange(0, qMax(0, n * m_rowHeight - m_view->height()));
        m_slider->show();
    }
}

void MyDeviceListWidget::scrollToTop()
{
    m_view->scrollToTop();
}

void MyDeviceListWidget::retranslateUi() {}

void MyDeviceListWidget::retranslate()
{
    m_panel->retranslateUi();
    if (m_searchMode)
        m_searchButton->setText(tr("Clear"));
}

void MyDeviceListWidget::setScrollValue(int value)
{
    m_slider->blockSignals(true);
    const int sliderMax = m_slider->maximum();
    const float m = float(m_scrollBar->maximum());
    m_scrollBar->setValue(sliderMax == 0 ? m_scrollBar->minimum() : int(m - value / float(sliderMax) * m));
    m_slider->blockSignals(false);
}

void MyDeviceListWidget::setListViewValue(int value)
{
    m_slider->blockSignals(true);
    const int barMax = m_scrollBar->maximum();
    const float s = float(m_slider->maximum());
    m_slider->setValue(barMax == 0 ? m_slider->minimum() : int(s - value / float(barMax) * s));
    m_slider->blockSignals(false);
}

// --- search -----------------------------------------------------------------

void MyDeviceListWidget::on_searchBtn_clicked()
{
    if (m_searchMode)
        cancelSearch();
    else
        openSearchInput();
}

void MyDeviceListWidget::openSearchInput()
{
    if (m_devices.isEmpty())
        return;
    m_panelAsksSearch = true;
    m_panel->presetText.clear();
    m_panel->showMsg(tr("Input device's name"), false, 0x1);
}

void MyDeviceListWidget::on_hintMsgPage(bool)
{
    m_panel->hide();
    if (!m_panelAsksSearch)
        return;
    m_panelAsksSearch = false;
    if (!s_list)
        return;
    m_searchText = m_panel->inputLine()->text();
    m_search.clear();
    for (MyDeviceInfo* d : qAsConst(m_devices)) {
        if (d->deviceName.contains(m_searchText, Qt::CaseInsensitive))
            m_search.append(d);
    }
    {
        QMutexLocker lock(&listMutex());
        m_model->setList(m_search);
    }
    setSearchMode(true);
}

void MyDeviceListWidget::on_hintMsgPage_cancel()
{
    m_panelAsksSearch = false;
    m_panel->hide();
}

void MyDeviceListWidget::cancelSearch()
{
    m_searchText.clear();
    {
        QMutexLocker lock(&listMutex());
        m_model->setList(m_devices);
    }
    setSearchMode(false);
}

void MyDeviceListWidget::setSearchMode(bool on)
{
    m_searchMode = on;
    const int W = ScreenPara::instance()->screenWidth();
    if (on) {
        m_startAllButton->hide();
        m_searchButton->setText(tr("Clear"));
        m_searchButton->setFixedWidth(int(0.3 * W * m_iconScale));
    } else {
        m_startAllButton->show();
        m_searchButton->setText(QString());
        m_searchButton->setFixedWidth(int(0.15 * W * m_iconScale));
    }
    updateTitle();
}

// --- rows and menu ----------------------------------------------------------

QMenu* MyDeviceListWidget::contextMenu() const
{
    return m_menu.data();
}

MyDeviceInfo* MyDeviceListWidget::recordOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != m_model)
        return nullptr;
    return qobject_cast<MyDeviceInfo*>(m_model->data(index, Qt::UserRole).value<QObject*>());
}

MyDeviceInfo* MyDeviceListWidget::shownRecord(quint64 deviceId) const
{
    for (MyDeviceInfo* d : m_devices) {
        if (d->deviceId == deviceId)
            return d;
    }
    return nullptr;
}

void MyDeviceListWidget::on_listItem_clicked(const QModelIndex& index)
{
    if (MyDeviceInfo* record = recordOf(index))
        emit readyViewMyDeviceInfo(record);
}

void MyDeviceListWidget::on_listItem_showMenu(const QModelIndex& index)
{
    MyDeviceInfo* record = recordOf(index);
    if (!record)
        return;
    m_menuDeviceId = record->deviceId;
    const QStringList texts = {tr("Information"),
                               record->rpPort ? tr("End Remote Prg(%1)").arg(record->rpPort)
                                              : tr("Start Remote Program"),
                               tr("Remove"), tr("Batch removal")};
    // One menu for the list's life, its entries retitled at each opening: a
    // menu made per opening left a set of actions behind every time.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setStyleSheet(QStringLiteral("QMenu{background-color:#3f3f3f; color:white;}"
                                             "QMenu::item:selected{background-color:#5f5f5f;}"));
        for (int i = 0; i < texts.size(); ++i)
            m_menu->addAction(QString());
        connectQueued(m_menu, SIGNAL(triggered(QAction*)), this, SLOT(on_contextMenuTriggered(QAction*)));
    }
    const QList<QAction*> entries = m_menu->actions();
    for (int i = 0; i < texts.size(); ++i)
        entries.at(i)->setText(texts.at(i));
    m_menu->popup(QCursor::pos());
}

void MyDeviceListWidget::on_contextMenuTriggered(QAction* action)
{
    MyDeviceInfo* record = shownRecord(m_menuDeviceId);
    if (!record || !action)
        return;
    const QString text = action->text();
    if (text == tr("Information")) {
        emit readyViewMyDeviceInfo(record);
    } else if (text == tr("Remove")) {
        requestRemoveDevice(record);
    } else if (text == tr("Batch removal")) {
        // No relay session runs yet, so nothing keeps the batch removal.
        emit readyMyDeviceRemove(record);
    } else {
        toggleRemoteProgram();
    }
}

// --- removal ----------------------------------------------------------------

void MyDeviceListWidget::requestRemoveDevice(MyDeviceInfo* record)
{
    m_panelAsksSearch = false;
    m_panel->setButtonMode(0x10);
    if (record->rpPort) {
        m_panel->showMsg(tr("You should stop the device's remote programming first."), false, 0x10);
        return;
    }
    if (m_loading)
        return;
    const quint64 id = record->deviceId;
    m_loading = new LoadingPage(m_parentPage ? m_parentPage : this, QString());
    m_loading->raise();
    m_loading->show();
    QPointer<MyDeviceListWidget> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return;
    const QPair<quint8, QList<quint64>> reply = removeMyDevice(QList<quint64>{id});
    if (!self)
        return;
    QThread::msleep(20);
    if (reply.first == 1) {
        stopOfflineAlarms(reply.second);
        if (!self)
            return;
        removeDevices(QList<quint64>{id});
        m_panel->showMsg(tr("Remove successfully."), false, 0x10);
        m_searchText.clear();
        if (m_searchMode) {
            QMutexLocker lock(&listMutex());
            m_model->setList(m_devices);
        }
        setSearchMode(false);
    } else {
        m_panel->showMsg(resultCodeText(reply.first), false, 0x10);
    }
    delete m_loading.data();
}

void MyDeviceListWidget::removeDevice(quint64 deviceId)
{
    if (m_sessions.contains(deviceId)) {
        endSession(deviceId);
        if (m_sessions.isEmpty())
            stopAllRemoteProgram();
    }
    for (int i = m_devices.size() - 1; i >= 0; --i) {
        if (m_devices.at(i)->deviceId == deviceId) {
            MyDeviceInfo* d = m_devices.takeAt(i);
            m_search.removeAll(d);
            delete d;
        }
    }
    if (s_list)
        s_list->removeDevice(deviceId);
}

void MyDeviceListWidget::removeDevices(const QList<quint64>& ids)
{
    {
        QMutexLocker lock(&listMutex());
        // The view lets go of the rows before any record goes.
        m_model->setList(QList<MyDeviceInfo*>());
        for (quint64 id : ids)
            removeDevice(id);
        sortDevices(m_devices);
        m_model->setList(m_searchMode ? m_search : m_devices);
    }
    updateTitle();
}

void MyDeviceListWidget::removeDevicesOfGroup(quint64 groupId)
{
    {
        QMutexLocker lock(&listMutex());
        m_model->setList(QList<MyDeviceInfo*>());
        for (int i = m_devices.size() - 1; i >= 0; --i) {
            if (m_devices.at(i)->groupId != groupId)
                continue;
            MyDeviceInfo* d = m_devices.takeAt(i);
            m_search.removeAll(d);
            if (s_list)
                s_list->removeDevice(d->deviceId);
            if (m_sessions.contains(d->deviceId)) {
                endSession(d->deviceId);
                if (m_sessions.isEmpty())
                    stopAllRemoteProgram();
            }
            delete d;
        }
        sortDevices(m_devices);
        m_model->setList(m_searchMode ? m_search : m_devices);
    }
    updateTitle();
}

void MyDeviceListWidget::setDeviceOnlineState(quint64 deviceId, quint8 state)
{
    for (MyDeviceInfo* d : qAsConst(m_devices)) {
        if (d->deviceId == deviceId)
            d->online = state;
    }
    if (state != 1) {
        endSession(deviceId);
        if (MyDeviceInfo* d = shownRecord(deviceId)) {
            if (removeMark(d))
                d->rpPort = 0;
        }
        if (m_sessions.isEmpty())
            stopAllRemoteProgram();
    }
    if (s_list)
        s_list->setDeviceState(deviceId, state);
    {
        QMutexLocker lock(&listMutex());
        sortDevices(m_devices);
        m_model->setList(m_searchMode ? m_search : m_devices);
    }
    updateTitle();
}

void MyDeviceListWidget::setDeviceName(quint64 deviceId, const QString& name)
{
    if (MyDeviceInfo* d = shownRecord(deviceId)) {
        const int mark = d->deviceName.indexOf(kRpMark);
        d->deviceName = mark >= 0 ? name + d->deviceName.mid(mark) : name;
        RemoteProgramPrcss* session = m_sessions.value(deviceId);
        if (session && d->online == 1)
            setMark(d, markFor(session, false));
    }
    {
        QMutexLocker lock(&listMutex());
        sortDevices(m_devices);
        m_model->setList(m_searchMode ? m_search : m_devices);
    }
    updateTitle();
}

void MyDeviceListWidget::refreshGroupNames()
{
    bool changed = false;
    for (MyDeviceInfo* d : qAsConst(m_devices)) {
        const QString before = d->groupName;
        d->updateGroupName(d->groupId);
        changed = changed || d->groupName != before;
    }
    if (!changed)
        return;
    QMutexLocker lock(&listMutex());
    sortDevices(m_devices);
    m_model->setList(m_searchMode ? m_search : m_devices);
}

void MyDeviceListWidget::clearDevices()
{
    // Sessions come back after an offline spell only for the same sign-in.
    for (quint64 id : resumableDevices())
        takeResumeEntry(id);
    RetiredListRegistry::retire(s_list);
    s_list = nullptr;
    {
        QMutexLocker lock(&listMutex());
        deleteShown();
        m_offlineButton->setEnabled(false);
    }
    updateTitle();
    if (m_searchMode)
        cancelSearch();
}

void MyDeviceListWidget::stopOfflineAlarms(const QList<quint64>& ids)
{
    m_alarmsStopped = false;
    QPointer<MyDeviceListWidget> self(this);
    emit stopAlarmWithNoDev(ids);
    for (int i = 0; i < 1000 && self && !m_alarmsStopped; ++i) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
}

void MyDeviceListWidget::closeDevOfflineAudio()
{
    // The list's own alarm sound is never started; only its button goes.
    m_offlineButton->setEnabled(false);
}

// --- remote programming -------------------------------------------------------

namespace {
const quint16 kFirstRpPort = 20000;
const int kRpPortSpan = 45530;  // 20000 + 45530 = 65530, the last port tried
const quint16 kLowestTakenPort = 1024;
MyDeviceListWidget::RpTiming g_rpTiming;
} // namespace

void MyDeviceListWidget::setMark(MyDeviceInfo* record, const QString& mark)
{
    removeMark(record);
    record->deviceName += mark;
}

bool MyDeviceListWidget::removeMark(MyDeviceInfo* record)
{
    const int at = record->deviceName.indexOf(kRpMark);
    if (at < 0)
        return false;
    record->deviceName.truncate(at);
    return true;
}

QString MyDeviceListWidget::markFor(RemoteProgramPrcss* session, bool withSerialSlot) const
{
    const bool serial = session->mode == RemoteProgramPrcss::SerialBridge && session->isSerialOpen();
    if (serial || withSerialSlot)
        return QStringLiteral("(rp:%1 %2)").arg(session->localPort()).arg(serial ? session->serialPortName() : QString());
    return QStringLiteral("(rp:%1)").arg(session->localPort());
}

void MyDeviceListWidget::handOverSorted()
{
    QMutexLocker lock(&listMutex());
    if (m_searchMode) {
        sortDevices(m_search);
        m_model->setList(m_search);
    } else {
        sortDevices(m_devices);
        m_model->setList(m_devices);
    }
}

void MyDeviceListWidget::releaseSession(MyDeviceInfo* copy, RemoteProgramPrcss* session)
{
    if (session) {
        if (session->isListening())
            session->stopRemoteProgram();
        session->deleteWhenStopped();
    }
    if (copy && m_rpDevices.removeAll(copy))
        delete copy;
}

void MyDeviceListWidget::endSession(quint64 deviceId)
{
    RemoteProgramPrcss* session = m_sessions.take(deviceId);
    if (!session)
        return;
    session->stopRemoteProgram();
    session->deleteWhenStopped();
    for (int i = m_rpDevices.size() - 1; i >= 0; --i) {
        if (m_rpDevices.at(i)->deviceId == deviceId)
            delete m_rpDevices.takeAt(i);
    }
}

void MyDeviceListWidget::stopAllRemoteProgram()
{
    if (m_startAllButton)
        m_startAllButton->setIcon(QIcon(IMG_RP_START));
    for (quint64 id : m_sessions.keys())
        endSession(id);
    m_sessions.clear();
    remoteProgramRunning = false;
    m_startAll = false;
    closeSearchSocket();
}

void MyDeviceListWidget::clearRemoteProgramMarks()
{
    for (MyDeviceInfo* d : qAsConst(m_devices)) {
        removeMark(d);
        d->rpPort = 0;
    }
    QMutexLocker lock(&listMutex());
    sortDevices(m_devices);
    m_model->setList(m_searchMode ? m_search : m_devices);
}

void MyDeviceListWidget::dispatchRelayData(const QByteArray& data, const QHostAddress& sender, quint16 port)
{
    // Only the session of the frame's source device can keep it (it checks
    // the relay, account and key itself); one lookup rather than asking
    // every session.
    InputPacket header;
    if (!header.readHeader(data.constData(), data.size()))
        return;
    if (RemoteProgramPrcss* session = m_sessions.value(header.getSrcID()))
        session->processRelayDatagram(data, sender, port);
}

MyDeviceInfo* MyDeviceListWidget::newSessionCopy(MyDeviceInfo* record, RemoteProgramPrcss** session)
{
    auto* copy = new MyDeviceInfo(record->deviceId);
    copy->copy(record);
    *session = new RemoteProgramPrcss(copy);
    m_rpDevices.append(copy);
    return copy;
}

void MyDeviceListWidget::enterSession(MyDeviceInfo* record, MyDeviceInfo* copy, RemoteProgramPrcss* session,
                                      quint16 port)
{
    record->rpPort = port;
    copy->rpPort = port;
    m_sessions.insert(record->deviceId, session);
    setMark(record, QStringLiteral("(rp:%1)").arg(port));
    remoteProgramRunning = true;
}

void MyDeviceListWidget::showNoValidPort()
{
    m_panel->setButtonMode(0x10);
    m_panel->showMsg(tr("No valid port."), false, 0x10);
}

quint16 MyDeviceListWidget::startOnFreePort(MyDeviceInfo* record, bool* startOver)
{
    RemoteProgramPrcss* session = nullptr;
    MyDeviceInfo* copy = newSessionCopy(record, &session);
    // The ports this list's own sessions hold cannot be bound: they are
    // passed over without a socket made and refused for each.
    QSet<quint16> held;
    for (RemoteProgramPrcss* s : qAsConst(m_sessions))
        if (s->isListening())
            held.insert(s->localPort());
    int j = 0;
    quint16 port = 0;
    for (;;) {
        if (j > kRpPortSpan) {
            if (!*startOver)
                break;
            *startOver = false;
            j = 0;
        }
        const quint16 candidate = quint16(kFirstRpPort + j);
        if (!held.contains(candidate) && session->startOnPort(candidate) > kLowestTakenPort) {
            port = candidate;
            break;
        }
        ++j;
    }
    if (port == 0) {
        showNoValidPort();
        releaseSession(copy, session);
        return 0;
    }
    *startOver = true;
    enterSession(record, copy, session, port);
    return port;
}

void MyDeviceListWidget::startRemoteProgramForDevices(const QList<quint64>& ids)
{
    if (ids.isEmpty())
        return;
    const bool running = !m_listedQueue.isEmpty();
    m_listedQueue += ids;
    if (running)
        return;
    if (!m_loading) {
        m_loading = new LoadingPage(m_parentPage ? m_parentPage : this, QString());
        m_loading->raise();
        m_loading->show();
    }
    m_listedStartOver = true;
    runTimer();
    // Devices follow each other on a timer, so the window keeps painting;
    // a start of every device that runs goes first.
    if (!m_allRun.active)
        m_listedTimer->start(0);
}

void MyDeviceListWidget::startNextListed()
{
    if (m_listedQueue.isEmpty())
        return;
    const quint64 id = m_listedQueue.first();
    bool tried = false;
    bool full = false;
    for (MyDeviceInfo* d : qAsConst(m_devices)) {
        if (d->deviceId != id)
            continue;
        if (m_sessions.size() > MaxSessions - 1) {
            full = true;
            break;
        }
        if (d->online != 1 || m_sessions.contains(id))
            continue;
        startOnFreePort(d, &m_listedStartOver);
        tried = true;
    }
    m_listedQueue.removeFirst();
    if (full)
        m_listedQueue.clear();
    if (!m_listedQueue.isEmpty()) {
        m_listedTimer->start(tried ? g_rpTiming.devicePause : 0);
        return;
    }
    if (!full)
        handOverSorted();
    delete m_loading.data();
}

void MyDeviceListWidget::stopRemoteProgramForDevices(const QList<quint64>& ids)
{
    bool marksGone = false;
    for (quint64 id : ids)
        endSession(id);
    if (m_sessions.isEmpty())
        stopAllRemoteProgram();
    for (quint64 id : ids) {
        if (MyDeviceInfo* d = shownRecord(id)) {
            d->rpPort = 0;
            marksGone = removeMark(d) || marksGone;
        }
    }
    if (marksGone)
        handOverSorted();
}

void MyDeviceListWidget::toggleRemoteProgram()
{
    MyDeviceInfo* record = shownRecord(m_menuDeviceId);
    if (!record)
        return;
    m_panel->setButtonMode(0x10);
    if (record->rpPort == 0) {
        if (m_sessions.size() >= MaxSessions) {
            m_panel->showMsg(tr("%1 devices are allowed to start remote programming at most.").arg(MaxSessions),
                             false, 0x10);
            return;
        }
        if (record->online != 1) {
            m_panel->showMsg(tr("An offline device can not start remote programming."), false, 0x10);
            return;
        }
        auto* copy = new MyDeviceInfo(record->deviceId);
        copy->copy(record);
        auto* session = new RemoteProgramPrcss(copy);
        m_rpDevices.append(copy);
        emit readyStartRemoteProgram(copy, session);
        return;
    }
    endSession(record->deviceId);
    if (m_sessions.isEmpty())
        stopAllRemoteProgram();
    record->rpPort = 0;
    removeMark(record);
    handOverSorted();
}

void MyDeviceListWidget::setRemoteProgramPort(MyDeviceInfo* copy, RemoteProgramPrcss* session, quint16 port)
{
    if (!copy)
        return;
    if (port <= 1023) {
        releaseSession(copy, session);
        return;
    }
    if (!openSearchSocket()) {
        session->stopRemoteProgram();
        releaseSession(copy, session);
        return;
    }
    m_searchText.clear();
    setSearchMode(false);
    copy->rpPort = port;
    m_sessions.insert(copy->deviceId, session);
    remoteProgramRunning = true;
    const int i = m_devices.indexOf(shownRecord(m_menuDeviceId));
    if (i >= 0) {
        MyDeviceInfo* record = m_devices.at(i);
        record->rpPort = port;
        setMark(record, markFor(session, true));
    }
    handOverSorted();
    if (i >= 0 && m_view && m_model) {
        const int rows = m_model->rowCount();
        m_view->setCurrentIndex(m_model->index(i + 5 < rows ? i + 2 : i, 0));
    }
    int online = 0;
    for (MyDeviceInfo* d : qAsConst(m_devices))
        online += d->online == 1 ? 1 : 0;
    if (online == m_sessions.size()) {
        m_startAllButton->setIcon(QIcon(IMG_RP_END));
        m_startAll = true;
    }
}

// --- start of every online device ----------------------------------------------

namespace {
const QString kLastRpPortKey = QStringLiteral("last rp port");
const QString kRpAutoRunKey = QStringLiteral("RpAutoRun");
const int kLastRpPort = 65530;
const int kFirstTypedPort = 1025;

QSettings clientSettings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

quint16 lastRpPort()
{
    const int port = clientSettings().value(kLastRpPortKey, int(kFirstRpPort)).toInt();
    return port > 0 && port <= 0xFFFF ? quint16(port) : kFirstRpPort;
}
} // namespace

void MyDeviceListWidget::setRpTiming(const RpTiming& timing) { g_rpTiming = timing; }
MyDeviceListWidget::RpTiming MyDeviceListWidget::rpTiming() { return g_rpTiming; }

QTimer* MyDeviceListWidget::runTimer()
{
    if (!m_listedTimer) {
        m_listedTimer = new QTimer(this);
        m_listedTimer->setSingleShot(true);
        connect(m_listedTimer, &QTimer::timeout, this, &MyDeviceListWidget::startNextDevice);
    }
    return m_listedTimer;
}

void MyDeviceListWidget::startNextDevice()
{
    if (m_allRun.active)
        startNextOfAll();
    else
        startNextListed();
}

bool MyDeviceListWidget::firstRecordOffline() const
{
    // The list is sorted online first: an offline first row means none is
    // online.
    return m_devices.isEmpty() || m_devices.first()->online != 1;
}

void MyDeviceListWidget::on_rpAllBtn_clicked()
{
    if (m_devices.isEmpty() || m_allRun.active)
        return;
    if (m_searchMode)
        cancelSearch();
    m_panelAsksSearch = false;
    m_panel->setButtonMode(0x10);
    if (firstRecordOffline()) {
        m_panel->showMsg(tr("No device online to start remote programming."), false, 0x10);
        return;
    }
    if (m_startAll) {
        QPointer<MyDeviceListWidget> self(this);
        const int answer = HintMsgPage::question(m_parentPage ? m_parentPage : this,
                                                 tr("Be sure to stop remote programming of all online devices?"));
        if (!self || answer != HintMsgPage::Ok)
            return;
        stopAllRemoteProgram();
        for (MyDeviceInfo* d : qAsConst(m_devices)) {
            d->rpPort = 0;
            removeMark(d);
        }
        handOverSorted();
        m_startAll = false;
        return;
    }
    if (isLocalMode())
        return;
    if (!m_portPanel) {
        m_portPanel = new HintMsgPage(m_parentPage ? m_parentPage : this, 16);
        m_portPanel->hide();
        m_portPanel->setInputValidator(QStringLiteral("[0-9]{4,5}"), tr("digits"));
        connect(m_portPanel, &HintMsgPage::submitClicked, this, &MyDeviceListWidget::on_startRpAll);
    }
    m_portPanel->presetText = QString::number(lastRpPort());
    m_portPanel->showMsg(tr("Be sure to start remote programming of all online devices?\n Input Local Port:"), false,
                         0x1);
}

void MyDeviceListWidget::on_startRpAll(bool)
{
    if (m_portPanel)
        m_portPanel->hide();
    m_panel->setButtonMode(0x10);
    if (m_devices.isEmpty() || isLocalMode() || m_allRun.active)
        return;
    if (firstRecordOffline()) {
        m_panel->showMsg(tr("No device online to start remote programming."), false, 0x10);
        return;
    }
    const quint16 last = lastRpPort();
    bool ok = false;
    const quint16 typed = m_portPanel ? m_portPanel->inputLine()->text().toUShort(&ok, 10) : 0;
    if (!openSearchSocket())
        return;
    if (!ok || typed < kFirstTypedPort || typed > kLastRpPort) {
        m_panel->showMsg(tr("The valid port is between %1 and %2.").arg(kFirstTypedPort).arg(kLastRpPort), false,
                         0x10);
        return;
    }
    if (typed == last)
        startAllFromSavedPorts(last);
    else
        startAllFromPort(typed);
}

void MyDeviceListWidget::on_Label_clicked()
{
    if (m_searchMode || m_devices.isEmpty() || !s_list)
        return;
    QSettings settings = clientSettings();
    SettingsWriter::change(settings, {{kRpAutoRunKey, settings.value(kRpAutoRunKey, 0).toInt() == 1 ? 0 : 1}});
    updateTitle();
}

void MyDeviceListWidget::on_autoStartRpAll()
{
    if (m_autoRunTries > 10)
        return;
    if (m_loaded)
        AllRpStart();
    else
        QTimer::singleShot(g_rpTiming.autoRunRetry, this, &MyDeviceListWidget::on_autoStartRpAll);
    ++m_autoRunTries;
}

void MyDeviceListWidget::AllRpStart()
{
    m_autoRunTries = 0;
    if (m_devices.isEmpty() || firstRecordOffline() || m_allRun.active)
        return;
    if (m_searchMode)
        cancelSearch();
    if (isLocalMode() || !openSearchSocket())
        return;
    m_autoRun = true;
    startAllFromSavedPorts(lastRpPort());
    if (m_allRun.active)
        m_allRun.automatic = true;
    else
        m_autoRun = false;
}

void MyDeviceListWidget::startAllFromPort(quint16 base)
{
    beginAllRun(base, false);
}

void MyDeviceListWidget::startAllFromSavedPorts(quint16 base)
{
    beginAllRun(base, true);
    if (!m_allRun.active)
        return;
    CppSQLite3Query query;
    selectRemotePrgPortInfo(query, currentUserId());
    while (!query.eof()) {
        RemotePrgPortRow row;
        readRemotePrgPortInfo(query, row);
        if (row.rpPort > 0) {
            m_allRun.saved.insert(row.deviceId, row.rpPort);
            m_allRun.savedPorts.append(row.rpPort);
        }
        LocalDBOperator::nextRow(query);
    }
    query.finalize();
    LocalDBOperator::getInstance()->finishQuery();
}

void MyDeviceListWidget::beginAllRun(quint16 base, bool fromSaved)
{
    if (m_allRun.active || isStartingListed())
        return;
    m_allRun = AllRun();
    m_allRun.active = true;
    m_allRun.fromSaved = fromSaved;
    m_allRun.requested = base;
    m_allRun.base = base;
    for (MyDeviceInfo* d : qAsConst(m_devices))
        m_allRun.queue.append(d->deviceId);
    m_startAllButton->setIcon(QIcon(IMG_RP_END));
    if (!m_loading) {
        m_loading = new LoadingPage(m_parentPage ? m_parentPage : this, QString());
        m_loading->raise();
        m_loading->show();
    }
    // Devices follow each other on a timer, so the window keeps painting.
    runTimer()->start(0);
}

quint16 MyDeviceListWidget::startOnTypedPorts(RemoteProgramPrcss* session)
{
    AllRun& r = m_allRun;
    if (r.base + r.j > kLastRpPort) {
        r.base = kFirstRpPort;
        r.j = 0;
    }
    for (;;) {
        if (r.base + r.j > kLastRpPort) {
            if (!r.startOver)
                return 0;
            r.startOver = false;
            r.base = kFirstRpPort;
            r.j = 0;
        }
        const quint16 port = quint16(r.base + r.j);
        ++r.j;
        if (session->startOnPort(port) > kLowestTakenPort) {
            r.startOver = true;
            return port;
        }
    }
}

quint16 MyDeviceListWidget::startOnSavedPort(MyDeviceInfo* record, RemoteProgramPrcss* session, bool* failMark)
{
    AllRun& r = m_allRun;
    *failMark = false;
    if (r.saved.contains(record->deviceId)) {
        const quint16 port = r.saved.value(record->deviceId);
        if (port > kLowestTakenPort && session->startOnPort(port) > kLowestTakenPort)
            return port;
        *failMark = true;
        return 0;
    }
    // Ports another device of the account saved stay free for it.
    for (; kFirstRpPort + r.j <= kLastRpPort; ++r.j) {
        const quint16 port = quint16(kFirstRpPort + r.j);
        if (r.savedPorts.contains(port))
            continue;
        if (session->startOnPort(port) > kLowestTakenPort) {
            ++r.j;
            return port;
        }
    }
    return 0;
}

void MyDeviceListWidget::startNextOfAll()
{
    AllRun& r = m_allRun;
    while (!r.queue.isEmpty()) {
        if (m_sessions.size() > MaxSessions - 1) {
            finishAllRun(true);
            return;
        }
        const quint64 id = r.queue.takeFirst();
        MyDeviceInfo* record = shownRecord(id);
        if (!record || record->online != 1 || m_sessions.contains(id))
            continue;
        RemoteProgramPrcss* session = nullptr;
        MyDeviceInfo* copy = newSessionCopy(record, &session);
        bool failMark = false;
        const quint16 port = r.fromSaved ? startOnSavedPort(record, session, &failMark) : startOnTypedPorts(session);
        if (port) {
            enterSession(record, copy, session, port);
        } else {
            if (failMark)
                record->deviceName += QStringLiteral("(rp:%1, fail.)").arg(r.saved.value(id));
            else
                showNoValidPort();
            releaseSession(copy, session);
        }
        runTimer()->start(g_rpTiming.devicePause);
        return;
    }
    finishAllRun(false);
}

void MyDeviceListWidget::finishAllRun(bool full)
{
    const AllRun r = m_allRun;
    m_allRun = AllRun();
    if (!full) {
        // The saved rows are rewritten in one transaction: either all of
        // them change or none.
        const quint64 account = currentUserId();
        beginRemotePrgPortTransaction();
        if (r.fromSaved) {
            for (RemoteProgramPrcss* s : qAsConst(m_sessions))
                deleteRemotePrgPortInfo(account, 0, s->localPort(), 0);
        } else {
            deleteRemotePrgPortInfo(account, 0, 0, 1);
        }
        for (auto it = m_sessions.constBegin(); it != m_sessions.constEnd(); ++it)
            saveRemotePrgPortInfo(account, it.key(), it.value()->localPort());
        commitRemotePrgPortTransaction();
        handOverSorted();
        if (!r.fromSaved || !r.automatic) {
            QSettings settings = clientSettings();
            SettingsWriter::change(settings, {{kLastRpPortKey, int(r.requested)}});
        }
    }
    m_startAll = true;
    if (r.automatic)
        m_autoRun = false;
    if (!m_listedQueue.isEmpty()) {
        runTimer()->start(0);
        return;
    }
    delete m_loading.data();
}

// --- offline resume ---------------------------------------------------------------

QList<quint64> MyDeviceListWidget::resumableDevices() const
{
    QList<quint64> ids;
    for (const ResumeEntry& e : m_resume)
        ids << e.deviceId;
    return ids;
}

void MyDeviceListWidget::addResumeEntry(quint64 deviceId, quint16 port)
{
    takeResumeEntry(deviceId);
    ResumeEntry e;
    e.deviceId = deviceId;
    e.port = port;
    e.timer = new QTimer(this);
    e.timer->setSingleShot(true);
    connect(e.timer, &QTimer::timeout, this, [this, deviceId]() {
        qDebug() << "remote programming of" << deviceId << "not resumed: offline too long";
        takeResumeEntry(deviceId);
    });
    e.timer->start(g_rpTiming.offlineResume);
    m_resume.append(e);
}

void MyDeviceListWidget::takeResumeEntry(quint64 deviceId)
{
    for (int i = m_resume.size() - 1; i >= 0; --i) {
        if (m_resume.at(i).deviceId != deviceId)
            continue;
        QTimer* t = m_resume.takeAt(i).timer;
        t->stop();
        t->deleteLater();
    }
}

void MyDeviceListWidget::resumeSession(MyDeviceInfo* record, quint16 port)
{
    RemoteProgramPrcss* session = nullptr;
    MyDeviceInfo* copy = newSessionCopy(record, &session);
    if (port > kLowestTakenPort && session->startOnPort(port) > kLowestTakenPort) {
        const quint64 account = currentUserId();
        beginRemotePrgPortTransaction();
        deleteRemotePrgPortInfo(account, 0, port, 0);
        saveRemotePrgPortInfo(account, record->deviceId, port);
        commitRemotePrgPortTransaction();
        m_menuDeviceId = record->deviceId;
        setRemoteProgramPort(copy, session, port);
    } else {
        releaseSession(copy, session);
    }
}

// --- programming software search -------------------------------------------------

namespace {
QHostAddress g_searchAddress(QHostAddress::Any);
int g_searchWatchdogMs = 5000;
const int kRecordsPerPacket = 8;
const int kPacketPauseMs = 25;
const int kMaxNameBytes = 255;
} // namespace

QByteArray uint16ToByteArray(quint16 value)
{
    QByteArray b(2, '\0');
    b[0] = char(value >> 8);
    b[1] = char(value & 0xFF);
    return b;
}

QByteArray uint32ToByteArray(quint32 value)
{
    return uint16ToByteArray(quint16(value >> 16)) + uint16ToByteArray(quint16(value & 0xFFFF));
}

void MyDeviceListWidget::setSearchAddress(const QHostAddress& address) { g_searchAddress = address; }
void MyDeviceListWidget::setSearchWatchdogInterval(int ms) { g_searchWatchdogMs = ms; }

bool MyDeviceListWidget::openSearchSocket()
{
    if (m_searchSocket)
        return true;
    m_searchSocket = new QUdpSocket;
    if (!m_searchSocket->bind(g_searchAddress, SearchPort, QAbstractSocket::DontShareAddress)) {
        delete m_searchSocket;
        m_searchSocket = nullptr;
        m_panel->setButtonMode(0x10);
        m_panel->showMsg(tr("The port is occupied. Can't start remote programming in two processes at the same time."),
                         false, 0x10);
        stopAllRemoteProgram();
        return false;
    }
    connect(m_searchSocket, &QUdpSocket::readyRead, this, &MyDeviceListWidget::rcvRpSearchMsg);
    if (!m_searchPause) {
        m_searchPause = new QTimer(this);
        m_searchPause->setSingleShot(true);
        connect(m_searchPause, &QTimer::timeout, this, &MyDeviceListWidget::on_searchPauseEnded);
    }
    if (!m_searchWatchdog) {
        m_searchWatchdog = new QTimer(this);
        connect(m_searchWatchdog, &QTimer::timeout, this, &MyDeviceListWidget::on_checkSearchSocketTimeOut);
    }
    m_searchWatchdog->start(g_searchWatchdogMs);
    return true;
}

void MyDeviceListWidget::closeSearchSocket()
{
    if (m_searchWatchdog)
        m_searchWatchdog->stop();
    if (m_searchPause)
        m_searchPause->stop();
    m_searchAnswer = SearchAnswerRun();
    delete m_searchSocket;
    m_searchSocket = nullptr;
}

QList<QByteArray> MyDeviceListWidget::searchAnswer() const
{
    QList<QByteArray> packets;
    int total = m_sessions.size();
    QByteArray records;
    int inPacket = 0;
    auto header = [&](int count) {
        return QByteArray("\xFF\xEC", 2) + uint16ToByteArray(quint16(total)) + uint16ToByteArray(quint16(count))
               + uint16ToByteArray(quint16(packets.size()));
    };
    for (RemoteProgramPrcss* session : m_sessions) {
        MyDeviceInfo* copy = session->device();
        if (!copy) {
            --total;
            qDebug() << "search rp dvc error:dvcInfo is null";
            continue;
        }
        if (copy->rpPort <= 1024) {
            --total;
            qDebug() << "search rp dvc error:port invalid" << session->relayPort() << copy->rpPort;
            continue;
        }
        QString name = copy->deviceName;
        const int mark = name.indexOf(kRpMark);
        if (mark >= 0)
            name.truncate(mark);
        // The length byte counts the bytes that follow.
        QByteArray nameBytes = name.toUtf8();
        if (nameBytes.size() > kMaxNameBytes) {
            int n = kMaxNameBytes;
            while (n > 0 && (quint8(nameBytes.at(n)) & 0xC0) == 0x80)
                --n;
            nameBytes.truncate(n);
        }
        QByteArray r;
        r.append(char(copy->rpPort & 0xFF)).append(char(copy->rpPort >> 8));
        r.append(char(copy->deviceType));
        for (int i = 0; i < 8; ++i)
            r.append(char((copy->deviceId >> (8 * i)) & 0xFF));
        for (int i = 0; i < 8; ++i)
            r.append(char((copy->groupId >> (8 * i)) & 0xFF));
        r.append(macTextToBytes(copy->macAddr));
        r.append(char(nameBytes.size()));
        r.append(nameBytes);
        records += r;
        if (++inPacket == kRecordsPerPacket) {
            packets << header(kRecordsPerPacket) + records;
            records.clear();
            inPacket = 0;
        }
    }
    if (inPacket > 0)
        packets << header(inPacket) + records;
    return packets;
}

void MyDeviceListWidget::rcvRpSearchMsg()
{
    while (!isAnswering() && m_searchSocket && m_searchSocket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_searchSocket->receiveDatagram();
        // Only programs on this PC are answered.
        if (!LocalAddresses::contains(d.senderAddress()))
            continue;
        const QByteArray data = d.data();
        if (data.size() < 2 || quint8(data.at(0)) != 0xFF || quint8(data.at(1)) != 0xEC)
            continue;
        m_searchAnswer.packets = searchAnswer();
        m_searchAnswer.next = 0;
        m_searchAnswer.to = d.senderAddress();
        m_searchAnswer.port = quint16(d.senderPort());
        sendSearchPackets();
    }
}

void MyDeviceListWidget::sendSearchPackets()
{
    while (m_searchAnswer.next < m_searchAnswer.packets.size()) {
        const QByteArray& packet = m_searchAnswer.packets.at(m_searchAnswer.next++);
        if (m_searchSocket) {
            m_searchSocket->writeDatagram(packet, m_searchAnswer.to, m_searchAnswer.port);
            qDebug() << "search rslt:" << packet.left(8).toHex() << packet.size();
        }
        // A full packet is followed by a pause of 25 ms, on a timer.
        const int records = (quint8(packet.at(4)) << 8) | quint8(packet.at(5));
        if (records == kRecordsPerPacket) {
            m_searchPause->start(kPacketPauseMs);
            return;
        }
    }
    m_searchAnswer = SearchAnswerRun();
}

bool MyDeviceListWidget::isAnswering() const { return m_searchPause && m_searchPause->isActive(); }

void MyDeviceListWidget::on_searchPauseEnded()
{
    sendSearchPackets();
    // The answer has gone: the requests that came meanwhile are next.
    if (!isAnswering())
        rcvRpSearchMsg();
}

void MyDeviceListWidget::on_checkSearchSocketTimeOut()
{
    if (!m_searchSocket)
        return;
    QStringList addresses;
    for (const QHostAddress& a : LocalAddresses::list()) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const QString text = a.toString();
        if (!addresses.contains(text))
            addresses << text;
    }
    addresses.removeAll(QStringLiteral("127.0.0.1"));
    for (int i = addresses.size() - 1; i >= 0; --i) {
        if (addresses.at(i).left(8) == QLatin1String("169.254."))
            addresses.removeAt(i);
    }
    if (addresses.isEmpty())
        return;
    const qint64 sent = m_searchSocket->writeDatagram(QByteArray("\x11\x11", 2), QHostAddress(addresses.first()),
                                                      SearchPort);
    // A send buffer full for the moment says nothing of the socket: the next
    // tick tries again. Reopening would restart every session for nothing.
    if (sent > 0 || m_searchSocket->error() == QAbstractSocket::TemporaryError)
        return;
    delete m_searchSocket;
    m_searchSocket = nullptr;
    if (!openSearchSocket())
        return;
    // Sessions rebind their ports one after the other, 10 ms apart.
    int step = 0;
    for (quint64 id : m_sessions.keys()) {
        QTimer::singleShot(g_rpTiming.devicePause * step++, this, [this, id]() {
            if (RemoteProgramPrcss* s = m_sessions.value(id))
                s->restart();
        });
    }
}
