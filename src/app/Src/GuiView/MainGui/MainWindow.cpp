/*
 * Runs the main window: four tab pages above a tab bar, with one page at a time in the layout. The
 * scene, device and notify tabs may be made late, so the accessors and tab buttons go through
 * buildDeferredTabs, which also wires the pages to each other. Pages steer the window with numeric
 * codes handled in processLocalMsg. Signing in or out pairs setAccount or clearAccount with
 * setLocalMode, and accountId has to stay in step with the shared current user id. Closing ends in
 * quitCleanup, which does its work once.
 */
#include "MainWindow.h"

#include "Autoupdate.h"
#include "ClientSession.h"
#include "DevicePage.h"
#include "EmptyTabPage.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "HintToolButton.h"
#include "HmiProjectInfo.h"
#include "HomePage.h"
#include "MorePage.h"
#include "SceneFolder.h"
#include "SoftwareAboutPage.h"
#include "NetworkState.h"
#include "ProjectPage.h"
#include "ReconnectPage.h"
#include "StyleConstants.h"
#include "SystemTrayIcon.h"
#include "TcpToServer.h"
#include "UserLoginProcessor.h"

#include "GroupDevInfoTable.h"
#include "GroupInfoTable.h"
#include "GroupNotifyRow.h"
#include "GroupUserInfoTable.h"
#include "LocalDBOperator.h"
#include "LoginInfoTable.h"
#include "MyDeviceInfoTable.h"
#include "RemotePrgPortTable.h"
#include "SummaryNotifyRow.h"
#include "TransferDevInfoRow.h"
#include "TransferDevNotifyRow.h"
#include "UserInfoTable.h"

#ifdef ORVO_HAVE_NOTIFY_PAGE
#include "NotifyInfoIncludeHeader.h"
#include "NotifyPage.h"
#include "PushIntake.h"
#endif

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLibraryInfo>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

namespace {
// One row per tab, in the order of tabButtons(); column 0 is the normal icon, column 1 the
// selected one. updateTabBar indexes it by tab number.
const char* const kIcons[4][2] = {
    {":/Img_Common/Images/General/homeNormal.png", ":/Img_Common/Images/General/homePressed.png"},
    {":/Img_Common/Images/General/deviceNormal.png", ":/Img_Common/Images/General/devicePressed.png"},
    {":/Img_Common/Images/General/devMessageNormal.png", ":/Img_Common/Images/General/devMessagePressed.png"},
    {":/Img_Common/Images/General/settingNormal.png", ":/Img_Common/Images/General/settingPressed.png"}};

const char* const kSceneTitle = QT_TRANSLATE_NOOP("MainWindow", "Scene");
const char* const kSceneEmpty = QT_TRANSLATE_NOOP("EmptyTabPage", "No scenes yet");
#ifndef ORVO_HAVE_NOTIFY_PAGE
// The contexts must match those EmptyTabPage looks the strings up in, MainWindow for the title and
// EmptyTabPage for the text, or they stay untranslated.
const char* const kNotifyTitle = QT_TRANSLATE_NOOP("MainWindow", "Notify");
const char* const kNotifyEmpty = QT_TRANSLATE_NOOP("EmptyTabPage", "No notifications");
#endif

// QSettings cannot be copied; returning the temporary by value relies on the guaranteed copy
// elision of C++17.
QSettings userSettings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

void styleButton(QToolButton* button, const StyleRecord& style)
{
    button->setStyleSheet(style.sheet());
    QFont f = button->font();
    f.setPixelSize(style.pixelSize());
    button->setFont(f);
}
} // namespace

// settingsFirst counts only together with deferTabs; without it all tabs are made at once and the
// window opens on the scene tab.
MainWindow::MainWindow(SystemTrayIcon* tray, quint64 id, bool createTablesNow, bool deferTabs, bool settingsFirst)
    : BaseWidget(nullptr), accountId(id), trayIcon(tray), opensOnSettings(deferTabs && settingsFirst)
{
    // mkpath also makes missing parents and is content when the folder already exists.
    QDir().mkpath(SceneFolder::projectsDir() + QStringLiteral("Local"));

    // Made before setupUi, whose closing retranslateUi call already uses the panel.
    hintPage = new HintMsgPage(this, 0x10);
    connect(hintPage, &HintMsgPage::submitClicked, this, &MainWindow::hintMsgPageClosed);
    hintPage->hide();

    pageWidth = refWidth();
    pageHeight = refHeight();
    setFocusPolicy(Qt::StrongFocus);
    // The fraction is cut off: a page height of 800 gives 69.6 and so a bar of 69 pixels.
    tabBarHeight = int(pageHeight * 0.087);

    const int language = userSettings().value(QStringLiteral("language"), 1).toInt();
    translator.load(QStringLiteral(":/Language/Multilingual/orvo_zh_CN.qm"));
    // Qt's own dialogs and buttons (Debian's qttranslations5-l10n).
    qtTranslator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    // Installed before setupUi so the first texts already come out translated. Qt asks the
    // translator installed last first, so the client's own texts win over Qt's. An unset language
    // counts as 1.
    if (language == 1 && !translator.isEmpty()) {
        QApplication::installTranslator(&qtTranslator);
        translatorInstalled = QApplication::installTranslator(&translator);
    }

    if (createTablesNow)
        createAccountTables(accountId);
    setupUi();
    if (!deferTabs)
        buildDeferredTabs();
    // Changing window flags hides a visible window, so this belongs before the first show.
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);

    // A signal emitted inside the constructor would find no receiver yet; the delay gives the
    // creator time to connect to languageChanged.
    if (language == 1)
        QTimer::singleShot(100, this, &MainWindow::changeLanguageLoginPage);

    autoupdate = new Autoupdate(false, this);
    connect(autoupdate, &Autoupdate::updateFinished, this, &MainWindow::closeOrvo);
    connect(autoupdate, &Autoupdate::newVersionChecked, this, &MainWindow::showSystemTray);
    // morePage exists since setupUi; this connection cannot move above that call.
    connect(autoupdate, &Autoupdate::onlineUpdateStatus, morePage, &MorePage::on_BtnUpdateOnline_clicked);
    QTimer::singleShot(1000, this, &MainWindow::startUpdateCheck);
}

// Once per start, unless the user turned automatic updates off.
void MainWindow::startUpdateCheck()
{
    // A missing setting counts as 1, so updates are on by default. Without a network the check is
    // dropped, not put off.
    if (userSettings().value(QStringLiteral("UpdateOnline"), 1).toInt() == 1 && isNetworkValid())
        autoupdate->run();
}

MainWindow::~MainWindow()
{
    if (translatorInstalled)
        QApplication::removeTranslator(&translator);
    // Needs no flag of its own: removing a translator that is not installed does nothing.
    QApplication::removeTranslator(&qtTranslator);
}

// Makes the tables for the given id without touching accountId.
void MainWindow::createCacheTables(quint64 id)
{
    createAccountTables(id);
}

namespace {
// Can run twice for the same id when a commit fails, so each creator has to accept a table that
// already exists. The two calls without an id make tables that do not depend on the account.
void createEachAccountTable(quint64 id)
{
    createSummaryNotifyTable(id);
    createGroupInfoTable(id);
    createMyDeviceInfoTable(id);
    createGroupDevInfoTable(id);
    createTransferDevInfoTable(id);
    createGroupUserInfoTable(id);
    createGroupNotifyTable(id);
    createTransferDevNotifyTable(id);
    createRemotePrgPortInfoTable();
    createUserInfoTable(id);
    createLoginInfoTable();
}
} // namespace

void createAccountTables(quint64 id)
{
    // One open of the file and one transaction for all of them, at start
    // before the window shows; when that commit fails they are made one by
    // one as before.
    LocalDBOperator* db = LocalDBOperator::getInstance();
    // If the transaction cannot be started, the tables are still made, each statement on its own,
    // and no commit follows.
    const bool together = db->beginTransaction() == 1;
    createEachAccountTable(id);
    if (together && db->commitTransaction() != 1)
        createEachAccountTable(id);
}

void MainWindow::makeHomePage()
{
    homePage = new HomePage(this);
    // Queued, so the window acts on a message only after the page's own code has returned to the
    // event loop. That matters for codes which close the window or change the account.
    connectQueued(homePage, SIGNAL(sendLocalMsg(quint16, QByteArray)), this,
                  SLOT(processLocalMsg(quint16, QByteArray)));
}

void MainWindow::setupUi()
{
    // Opened on the settings tab, the window paints first and makes the
    // hidden scene tab after.
    if (!opensOnSettings)
        makeHomePage();
    morePage = new MorePage(this, 1);
    if (opensOnSettings) {
        currentPage = morePage;
        // 3 is the place of the settings tab in tabButtons(); updateTabBar compares against it to
        // find the buttons to restyle.
        selectedTab = 3;
    } else {
        morePage->hide();
        currentPage = homePage;
    }

    setFixedSize(pageWidth, pageHeight);

    tabBar = new QFrame(this);
    tabBar->setFixedSize(pageWidth, tabBarHeight);
    tabBar->setStyleSheet(QSS_TOP_LINE);

    btnHomePage = new QToolButton(this);
    btnDevicePage = new QToolButton(this);
    btnNotifyPage = new HintToolButton(this);
    btnMorePage = new QToolButton(this);
    // A click on a tab button leaves the keyboard focus where it was.
    for (QToolButton* b : tabButtons())
        b->setFocusPolicy(Qt::NoFocus);

    setTabButton(btnHomePage, QLatin1String(kIcons[0][opensOnSettings ? 0 : 1]), !opensOnSettings);
    setTabButton(btnDevicePage, QLatin1String(kIcons[1][0]));
    setTabButton(btnNotifyPage, QLatin1String(kIcons[2][0]));
    setTabButton(btnMorePage, QLatin1String(kIcons[3][opensOnSettings ? 1 : 0]), opensOnSettings);

    connect(btnHomePage, &QToolButton::clicked, this, &MainWindow::on_btnHomePage_Clicked);
    connect(btnDevicePage, &QToolButton::clicked, this, &MainWindow::on_btnDevicePage_Clicked);
    connect(btnNotifyPage, &QToolButton::clicked, this, &MainWindow::on_btnNotifyPage_Clicked);
    connect(btnMorePage, &QToolButton::clicked, this, &MainWindow::on_btnMorePage_Clicked);

    auto* barLayout = new QHBoxLayout(tabBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    for (QToolButton* b : tabButtons()) {
        // Whole pixels only: a page width of 375 gives four buttons of 93 and leaves 3 over.
        b->setFixedWidth(pageWidth / 4);
        barLayout->addWidget(b);
    }

    mainLayout = new QVBoxLayout(this);
    mainLayout->addWidget(currentPage, 0);
    mainLayout->addWidget(tabBar, 1);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setAlignment(Qt::AlignTop);
    mainLayout->setSpacing(0);

    // The scene tab gets this connection in makeHomePage, the device and notify tabs in
    // buildDeferredTabs.
    connectQueued(morePage, SIGNAL(sendLocalMsg(quint16, QByteArray)), this,
                  SLOT(processLocalMsg(quint16, QByteArray)));
    retranslateUi();
}

// devicePage doubles as the mark that this has run, so the accessors and click slots can call it
// freely. It is set before the wiring below, so a nested call returns at once.
void MainWindow::buildDeferredTabs()
{
    if (devicePage)
        return;
    if (!homePage) {
        makeHomePage();
        homePage->hide();
        // Beneath the settings tab, where the constructor makes it.
        homePage->stackUnder(morePage);
    }
    devicePage = new DevicePage(this, 1);
#ifdef ORVO_HAVE_NOTIFY_PAGE
    notifyPage = new NotifyPage(this, 1);
#else
    notifyPage = new EmptyTabPage(this, kNotifyTitle, kNotifyEmpty);
#endif
    devicePage->hide();
    notifyPage->hide();
    // Made late, they would lie over the tab bar and the overlays: they go
    // where the constructor used to make them, between the scene and
    // settings tabs.
    devicePage->stackUnder(morePage);
    notifyPage->stackUnder(morePage);
    // The casts give the braced list a single element type; the two page classes differ and could
    // not be deduced together.
    for (BasePage* page : {static_cast<BasePage*>(devicePage), static_cast<BasePage*>(notifyPage)})
        connectQueued(page, SIGNAL(sendLocalMsg(quint16, QByteArray)), this,
                      SLOT(processLocalMsg(quint16, QByteArray)));
    // The scene and settings tabs are hooked up here as well, though made elsewhere, so all four
    // follow a login mode change from this point on.
    for (BasePage* page : {static_cast<BasePage*>(homePage), static_cast<BasePage*>(devicePage),
                           static_cast<BasePage*>(notifyPage), static_cast<BasePage*>(morePage)}) {
        connectQueued(this, SIGNAL(signal_loginModeChange()), page, SLOT(on_loginModeChange()));
    }
#ifdef ORVO_HAVE_NOTIFY_PAGE
    // The intake's signals go straight to the tabs they concern; the
    // Notify tab adds only the role changes its review page makes.
    connect(notifyPage, SIGNAL(getUnreadNotifyNum(quint16)), this, SLOT(updateUnreadNotifyNum(quint16)));
    connectQueued(notifyPage->intake(), SIGNAL(userLoginInElse(quint64)), this, SLOT(on_userLoginInElse(quint64)));
    // Queued delivery finds argument types by their spelled name, so one type is registered under
    // both spellings.
    qRegisterMetaType<QList<QPair<quint64, quint8>>>("QList< QPair<quint64, quint8> >");
    qRegisterMetaType<QList<QPair<quint64, quint8>>>("QList<QPair<quint64,quint8>>");
    connect(notifyPage->intake(), &PushIntake::dvcListOnlineChanged, devicePage,
            &DevicePage::on_np_dvcListOnlineChanged, Qt::QueuedConnection);
    connect(notifyPage->intake(), &PushIntake::userListOnlineChanged, devicePage,
            &DevicePage::on_np_userListOnlineChanged, Qt::QueuedConnection);
    connect(notifyPage->intake(), &PushIntake::groupDeleted, devicePage, &DevicePage::on_groupDeleted,
            Qt::QueuedConnection);
    connect(notifyPage->intake(), &PushIntake::curUserRemoved, devicePage, &DevicePage::on_np_curUserRemoved,
            Qt::QueuedConnection);
    connect(notifyPage->intake(), &PushIntake::userInOutGroup, devicePage, &DevicePage::on_np_userInOutGroup,
            Qt::QueuedConnection);
    connect(notifyPage->intake(), &PushIntake::dvcListInOutGroup, devicePage, &DevicePage::on_np_dvcListInOutGroup,
            Qt::QueuedConnection);
    connect(notifyPage->intake(), &PushIntake::deviceNameChanged, devicePage, &DevicePage::on_np_deviceNameChanged,
            Qt::QueuedConnection);
    connect(notifyPage->intake(), &PushIntake::userAuthorizeChanged, devicePage,
            &DevicePage::on_np_userAuthorizeChanged, Qt::QueuedConnection);
    connect(notifyPage, &NotifyPage::curUserRoleChanged, devicePage, &DevicePage::on_np_curUserRoleChanged,
            Qt::QueuedConnection);
    qRegisterMetaType<QList<quint64>>("QList<quint64>");
    connect(notifyPage->intake(), &PushIntake::deviceAuthChanged, devicePage, &DevicePage::on_np_deviceAuthChanged,
            Qt::QueuedConnection);
    // The claim result comes by reference; the device tab gets its own copy
    // on the next turn of the event loop, as with the other queued signals.
    connect(notifyPage->intake(), &PushIntake::getDeviceClaimRslt, devicePage, [this](NotifyInfoIncludeHeader& notify) {
        DevicePage* page = devicePage;
        NotifyInfoIncludeHeader copy(notify);
        // The call is posted to the page and falls away if the page is destroyed first. mutable
        // lets the slot work on the captured copy, which would otherwise be const.
        QMetaObject::invokeMethod(
            page, [page, copy]() mutable { page->on_np_getDeviceClaimRslt(copy); }, Qt::QueuedConnection);
    });
    // Signal to signal: the device tab passes the list on as its own stopAlarmWithNoDev, which
    // connectSceneTab ties to the scene tab.
    connect(notifyPage->intake(), SIGNAL(stopAlarmSceneIdList(QList<quint64>)), devicePage,
            SIGNAL(stopAlarmWithNoDev(QList<quint64>)));
#endif
    connect(morePage, &MorePage::languageChanged, this, &MainWindow::on_languageChanged);
    connectSceneTab();

    // retranslateUi skips tabs that do not exist yet, so a language change before this point
    // reaches them here.
    devicePage->retranslateUi();
    notifyPage->retranslateUi();
}

void MainWindow::connectSceneTab()
{
    // Logouts of every tab count against the scene tab's limit, which then
    // refuses them on every tab.
    connect(devicePage, &DevicePage::deviceLogout, homePage, &HomePage::countLogout);
    connect(morePage, &MorePage::moreLogout, homePage, &HomePage::countLogout);
    connect(homePage, &HomePage::logoutStatusChange, devicePage, &DevicePage::setLogoutLimited);
    connect(homePage, &HomePage::logoutStatusChange, morePage, &MorePage::setLogoutLimited);
    // The two tabs share one alarm sound: the device tab's playGroupAudio brings up the scene
    // tab's stop button, and the scene tab's stopDevOfflineAudio comes back to stopAlarmSound.
    connect(devicePage, &DevicePage::playGroupAudio, homePage, &HomePage::showStopSoundButton);
    connect(homePage, &HomePage::stopDevOfflineAudio, devicePage, &DevicePage::stopAlarmSound);
    connect(devicePage, &DevicePage::stopAlarmWithNoDev, homePage, &HomePage::stopSceneOfDeviceshaveRemoved);
    connect(homePage, &HomePage::stopAlarmSuc, devicePage, &DevicePage::on_setAlarmDevDone);
    // Passed on as initHomePage, the signal setLocalMode also emits after going online.
    connect(homePage, &HomePage::initLoginHomePage, this, &MainWindow::initHomePage);
#ifdef ORVO_HAVE_NOTIFY_PAGE
    connect(notifyPage, &NotifyPage::notifyLogout, homePage, &HomePage::countLogout);
    connect(homePage, &HomePage::logoutStatusChange, notifyPage, &NotifyPage::setLogoutLimited);
    connect(notifyPage->intake(), &PushIntake::sceneAccessInfoChanged, homePage, &HomePage::on_np_sceneAccessInfoChanged);
    connect(notifyPage->intake(), &PushIntake::updateSceneListByTransfer, homePage, &HomePage::removeSharedScene);
#endif
}

// Returns plain values, so the caller holds no pointer into the scene tab's list.
QList<MainWindow::SceneListEntry> MainWindow::sceneList() const
{
    QList<SceneListEntry> out;
    for (HmiProjectInfo* info : homeTab()->sceneList())
        out.append({info->key, info->displayName, quint32(info->kind)});
    return out;
}

// The order is the tab number. kIcons and the page list in updateTabBar must keep the same order,
// or buttons and pages no longer match.
QList<QToolButton*> MainWindow::tabButtons() const
{
    return {btnHomePage, btnDevicePage, btnNotifyPage, btnMorePage};
}

BasePage* MainWindow::sceneTab() const
{
    return homeTab();
}

// Making the tabs on demand changes members, hence the const_cast. Asking for the scene tab also
// builds the device and notify tabs, even if the scene page itself is already there.
HomePage* MainWindow::homeTab() const
{
    const_cast<MainWindow*>(this)->buildDeferredTabs();
    return homePage;
}

DevicePage* MainWindow::deviceTab() const
{
    const_cast<MainWindow*>(this)->buildDeferredTabs();
    return devicePage;
}

NotifyTab* MainWindow::notifyTab() const
{
    const_cast<MainWindow*>(this)->buildDeferredTabs();
    return notifyPage;
}

void MainWindow::setTabButton(QToolButton* button, const QString& iconPath, bool selected)
{
    button->setIcon(QIcon(QPixmap(iconPath)));
    // Icons take a twentieth of the page height: 800 gives 40 pixels a side.
    const int side = int(pageHeight * 0.05);
    button->setIconSize(QSize(side, side));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // One style sheet per button: each one set polishes the button again.
    styleButton(button, selected ? QSS_TAB_TEXT_SELECTED : QSS_TAB_TEXT);
}

// The page goes in at index 0, above the tab bar. removeWidget only takes the old page out of the
// layout; it stays a hidden child of the window and keeps its state. updateTabBar has to follow,
// as the buttons are not touched here.
void MainWindow::switchPage(QWidget* page)
{
    currentPage->hide();
    mainLayout->removeWidget(currentPage);
    mainLayout->insertWidget(0, page);
    currentPage = page;
    page->show();
}

void MainWindow::updateTabBar()
{
    // Tabs not made yet are null here and never match, since currentPage is set from setupUi on.
    const QList<QWidget*> pages = {homePage, devicePage, notifyPage, morePage};
    const QList<QToolButton*> buttons = tabButtons();
    const int selected = pages.indexOf(currentPage);
    // Only the buttons that change are restyled.
    for (int i = 0; i < 4; ++i) {
        // Going from tab 0 to tab 3, the two sides differ for i = 0 and i = 3 only; buttons 1 and
        // 2 keep their style.
        if ((i == selected) != (i == selectedTab))
            setTabButton(buttons.at(i), QLatin1String(kIcons[i][i == selected ? 1 : 0]), i == selected);
    }
    selectedTab = selected;
    // A tab change also brings the window itself forward, even if it was hidden.
    raise();
    show();
}

void MainWindow::retranslateUi()
{
    btnHomePage->setText(tr("Scene"));
    btnDevicePage->setText(tr("Device"));
    btnNotifyPage->setText(tr("Notify"));
    btnMorePage->setText(tr("Settings"));
    if (homePage)
        homePage->retranslateUi();
    // notifyPage is made together with devicePage, so one test covers both.
    if (devicePage) {
        devicePage->retranslateUi();
        notifyPage->retranslateUi();
    }
    morePage->retranslateUi();
    hintPage->retranslateUi();
}

// Only records who is signed in; going online is left to setLocalMode(false).
void MainWindow::setAccount(quint64 id, const QString& name)
{
    setCurrentUserId(id);
    setCurrentUserName(name);
    accountId = id;
}

// Also empties the password, which setAccount does not set.
void MainWindow::clearAccount()
{
    setCurrentUserId(0);
    setCurrentUserName(QString());
    setCurrentPassword(QString());
    accountId = 0;
}

void MainWindow::setLocalMode(bool local)
{
    if (local) {
        loginReplyIds.clear();
        enterLocalMode();
        tabBar->show();
        hintPage->quitLoop();
    } else {
        // Handed over before the mode changes, so the device tab has the ids when
        // signal_loginModeChange arrives. deviceTab() also makes missing tabs, which connects them
        // to that signal in time.
        deviceTab()->setLoginIdList(loginReplyIds);
        tabBar->hide();
        enterOnlineMode();
        on_btnHomePage_Clicked();
        // The scene tab announces its readiness once its start-up checks are
        // done; without scenes there is nothing to check.
        QTimer::singleShot(0, this, [this]() {
            // Asked again because the account may have been signed out between the call and this
            // turn of the event loop.
            if (isOnlineMode()) {
                tabBar->show();
                emit initHomePage();
            }
        });
    }
    // Sent for both directions and without an argument: receivers have to ask for the current mode
    // themselves.
    emit signal_loginModeChange();
}

void MainWindow::dispatchPushNotify(NotifyInfoIncludeHeader& notify)
{
#ifdef ORVO_HAVE_NOTIFY_PAGE
    notifyTab()->enqueueNotify(notify);
#else
    Q_UNUSED(notify);
#endif
}

void MainWindow::dispatchDeviceDatagram(QByteArray& data, QHostAddress& sender, quint16 port)
{
    // The device tab gets each datagram first, a running scene after it.
    deviceTab()->dispatchRelayData(data, sender, port);
    if (ProjectPage::runningPage())
        ProjectPage::dispatchDeviceDatagram(data, sender, port);
}

void MainWindow::showReconnectPage()
{
    // One overlay per loss: a second report replaces a still visible one.
    if (reconnectPage)
        reconnectPage->deleteLater();
    homeTab()->prepareReconnect();
    reconnectPage = new ReconnectPage(this, true);
    connect(reconnectPage, &ReconnectPage::reconnectCancel, this, &MainWindow::exitReconnectServer);
    reconnectPage->raise();
    reconnectPage->show();
}

void MainWindow::hideReconnectPage()
{
    // Without an overlay nothing happens, so a repeated call does not start the scene a second
    // time.
    if (reconnectPage) {
        delete reconnectPage.data();
        reconnectPage = nullptr;
        // homeTab() is the timer's context object: if the page goes away within the 200 ms, the
        // call is dropped.
        QTimer::singleShot(200, homeTab(), &HomePage::rerunProject);
    }
}

void MainWindow::openScene(const QString& name)
{
    homeTab()->startProject(name);
}

bool MainWindow::isMyDeviceListLoaded() const
{
    return deviceTab()->isMyDeviceListLoaded();
}

const QList<MyDeviceInfo*>& MainWindow::myDevices() const
{
    return deviceTab()->myDevices();
}

void MainWindow::startRemoteProgramForDevices(const QList<quint64>& ids)
{
    deviceTab()->startRemoteProgramForDevices(ids);
}

void MainWindow::stopRemoteProgramForDevices(const QList<quint64>& ids)
{
    deviceTab()->stopRemoteProgramForDevices(ids);
}

void MainWindow::showFirstStartAbout()
{
    // click() runs the slot at once. If the settings tab is already open, the slot returns early
    // and only the about row's click follows.
    btnMorePage->click();
    QTimer::singleShot(20, this, [this]() {
        morePage->aboutRow()->click();
        // A greeting over the tabs, not a step away from them: the tab bar
        // stays, whether the scene tab's start-up check showed it before the
        // page hid it or only after. The page's hiding is queued; this
        // comes after it.
        QMetaObject::invokeMethod(
            this,
            [this]() {
                if (currentPage == morePage && morePage->aboutPage()->isVisible())
                    tabBar->show();
            },
            Qt::QueuedConnection);
    });
}

// Codes 5 and 26 are handed on to the window's own listeners; a code without a case is dropped
// silently.
void MainWindow::processLocalMsg(quint16 code, const QByteArray& data)
{
    switch (code) {
    case 3:
        tabBar->show();
        break;
    case 4:
        tabBar->hide();
        break;
    case 5:
    case 26:
        emit sendLocalMsg(code, data);
        break;
    case 7: {
        // Must be set before the tray's quit slot and close() run, because closeEvent reads it to
        // skip the question.
        quitWithoutAsking = true;
        QPointer<SystemTrayIcon> tray = trayIcon;
        if (tray) {
            tray->quitRequested = true;
            tray->on_quit_clicked();
        }
        close();
        QCoreApplication::exit(0);
        break;
    }
    case 11:
        // The account is cleared first, so whoever reacts to the mode change already finds user id
        // 0.
        clearAccount();
        setLocalMode(true);
        break;
    case 12:
        clearAccount();
        setLocalMode(true);
        // Comes after setLocalMode, which calls quitLoop on this same panel.
        hintPage->showMsg(tr("<p><b>Offline notifications</b></p><p align=\"left\">The network has been disconnected. Please login again.</p>"),
                          false, 0x10);
        break;
    case 29:
        // The tab opens in either mode, but on_autoStartRpAll returns without starting anything
        // unless online.
        on_btnDevicePage_Clicked();
        on_autoStartRpAll();
        break;
    default:
        break;
    }
}

void MainWindow::on_btnHomePage_Clicked()
{
    // Must come before the comparison, since homePage may still be null. As in the device and
    // notify slots, a click on the open tab scrolls to the top instead of switching.
    buildDeferredTabs();
    if (currentPage == homePage) {
        homePage->scrollToTop();
        return;
    }
    switchPage(homePage);
    updateTabBar();
}

void MainWindow::on_btnDevicePage_Clicked()
{
    buildDeferredTabs();
    if (currentPage == devicePage) {
        devicePage->scrollListsToTop();
        return;
    }
    switchPage(devicePage);
    // Only on arrival from another tab; a second click keeps the section and just scrolls.
    devicePage->showDefaultSection();
    updateTabBar();
}

void MainWindow::on_btnNotifyPage_Clicked()
{
    buildDeferredTabs();
    if (currentPage == notifyPage) {
        notifyPage->scrollToTop();
        return;
    }
    switchPage(notifyPage);
    updateTabBar();
}

void MainWindow::on_btnMorePage_Clicked()
{
    // Needs no buildDeferredTabs: setupUi always makes this page, so opening it does not force the
    // others into being.
    if (currentPage == morePage)
        return;
    switchPage(morePage);
    updateTabBar();
}

void MainWindow::updateUnreadNotifyNum(quint16 count)
{
    btnNotifyPage->setHintNum(count);
}

void MainWindow::on_userLoginInElse(quint64 userId)
{
    // The notice is queued and can arrive after a sign-out, when accountId is 0, or after a change
    // of account; it must not throw out the wrong user.
    if (userId != accountId)
        return;
    TcpToServer::getInstance()->stopHeartBeat();
    clearAccount();
    setLocalMode(true);
    hintPage->showMsg(tr("<p><b>Offline notifications</b></p><p align=\"left\">The current account is logged on at other locations and you are forced offline.</p>"),
                      false, 0x10);
}

void MainWindow::on_languageChanged(int lang)
{
    // Any value but 0 turns the translation on. translatorInstalled keeps a repeated choice from
    // installing the translators twice.
    if (lang != 0) {
        if (!translatorInstalled && !translator.isEmpty()) {
            QApplication::installTranslator(&qtTranslator);
            translatorInstalled = QApplication::installTranslator(&translator);
        }
    } else if (translatorInstalled) {
        QApplication::removeTranslator(&translator);
        QApplication::removeTranslator(&qtTranslator);
        translatorInstalled = false;
    }
    // The window's own texts change before languageChanged goes out, which happens even if the
    // language stayed the same.
    retranslateUi();
    emit languageChanged(lang);
}

void MainWindow::changeLanguageLoginPage()
{
    // Only announces the language; the constructor has already tried to install the translators.
    emit languageChanged(1);
}

void MainWindow::hintMsgPageClosed(bool)
{
    hintPage->hide();
}

void MainWindow::closeOrvo()
{
    // Called directly, not queued as from a page, so the quit starts within the updater's signal.
    processLocalMsg(7, QByteArray());
}

void MainWindow::showSystemTray()
{
    emit sendLocalMsg(23, QByteArray());
    if (trayIcon)
        trayIcon->showIcon();
}

void MainWindow::on_autoStartRpAll()
{
    if (!isOnlineMode())
        return;
    deviceTab()->autoStartRemoteProgramAll();
}

void MainWindow::releaseTray()
{
    // The tray's own quit slot may still be on the stack below this close.
    if (trayIcon)
        trayIcon->deleteLater();
    // Cleared by hand because the object lives on until the event loop deletes it; nothing here
    // should use the tray in between.
    trayIcon = nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const QVariant ask = userSettings().value(QStringLiteral("askWhenQuit"));
    if (!isHidden())
        hide();
    // Whether it was hidden or minimised, the window ends up shown at normal size, so the question
    // below has a visible parent.
    showNormal();
    const bool asks = !quitWithoutAsking && !quitDone
        && (!ask.isValid() || ask.toString() == QLatin1String("yes"));
    if (asks) {
        // Withdrawn before asking, so a quit the user cancels leaves no request standing on the
        // tray.
        if (trayIcon)
            trayIcon->quitRequested = false;
        // Only OK confirms: a panel closed from outside is no answer.
        if (HintMsgPage::question(this, tr("Sure to quit?")) != HintMsgPage::Ok) {
            // Nothing has been cleaned up at this point, so the window carries on with the account
            // still signed in.
            event->ignore();
            return;
        }
    }
    quitCleanup();
    releaseTray();
    setQuitting(true);
    event->accept();
}

void MainWindow::quitCleanup()
{
    // The quit path can reach the window twice; the account is signed out
    // and its rows removed once.
    if (quitDone)
        return;
    quitDone = true;
    ++quitCleanups;
    // deviceTab() makes the deferred tabs if they were never needed until now.
    deviceTab()->resetRemoteProgramMarks();
    // Needs the current user id, which clearAccount sets to 0; that call therefore stays last.
    userLogout(currentUserId());
    enterLocalMode();
    clearGroupInfoTable();
    clearMyDeviceInfoTable();
    clearGroupDevInfoTable();
    clearTransferDevInfoTable();
    clearGroupUserInfoTable();
    clearUserInfoTable();
    clearAccount();
}
