/*
 * Runs the device tab: three buttons switch one content area between local devices, the account's
 * devices and its groups, and sub-pages open over it. The lists and sub-pages signal to this page,
 * which answers with service calls, list updates or messages through sendLocalMsg. The on_np_
 * slots carry pushed changes to the lists and to an open page that shows the group concerned. The
 * device and group lists are static, so many uses test them for null. Methods that wait for the
 * service can outlast the page and check a QPointer afterwards.
 */
#include "DevicePage.h"

#include "AddDGroupPage.h"
#include "ClientSession.h"
#include "DGroupAddManagerPage.h"
#include "DGroupDeleteVerifyPage.h"
#include "DGroupInfo.h"
#include "DGroupInfoList.h"
#include "DGroupManagementPage.h"
#include "DGroupMemberListPage.h"
#include "DGroupProcessor.h"
#include "DGroupSetManagerPage.h"
#include "DGroupUserListWidget.h"
#include "DGroupDevInfoList.h"
#include "DGroupUserInfo.h"
#include "GroupDevInfoTable.h"
#include "GroupUserInfoTable.h"
#include "HintMsgPage.h"
#include "LocalDeviceInfoPage.h"
#include "LocalDeviceListWidget.h"
#include "LoadingPage.h"
#include "LocalMsgCode.h"
#include "MorePage.h"
#include "MyDGroupListWidget.h"
#include "MyDeviceInfo.h"
#include "MyDeviceInfoPage.h"
#include "MyDeviceListWidget.h"
#include "MyDeviceRemovePage.h"
#include "RemoteProgramPage.h"
#include "RemoteProgramPrcss.h"
#include "NavigationBar.h"
#include "RequestWait.h"
#include "RetiredListRegistry.h"
#include "ScreenPara.h"
#include "StyleConstants.h"
#include "UserLoginProcessor.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QSettings>
#include <QTimerEvent>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Both lists are shared: a constructor creates a list only when its pointer is null, and the
// destructor deletes the list and sets the pointer back to null.
MyDeviceListWidget* DevicePage::myDeviceListWidget = nullptr;
MyDGroupListWidget* DevicePage::groupListWidget = nullptr;

namespace {
// How long a fetch waits for its next try when the device list is still loading.
const int kDelayedFetchMs = 6020;
const int kSweepMs = 5000;
const int kWithdrawDelayMs = 1000;

const char* const kLocalNormal = ":/Img_Common/Images/General/settingLocalDeviceNormal.png";
const char* const kLocalPressed = ":/Img_Common/Images/General/settingLocalDevicePressed.png";
const char* const kMyDeviceNormal = ":/Img_Common/Images/General/myDeviceNormal.png";
const char* const kMyDevicePressed = ":/Img_Common/Images/General/myDevicePressed.png";
const char* const kGroupNormal = ":/Img_Common/Images/General/devGroupNormal.png";
const char* const kGroupPressed = ":/Img_Common/Images/General/devGroupPressed.png";

} // namespace

DevicePage::DevicePage(QWidget* parent, int pageKind) : BasePage(parent, pageKind, true)
{
    // The timer is a member and is destroyed before the QObject base deletes its children, so
    // having a parent does not delete it twice.
    delayFetchTimer.setParent(this);
    delayFetchTimer.setSingleShot(true);
    connect(&delayFetchTimer, &QTimer::timeout, this, &DevicePage::on_delayGetMyDevice);

    hintPanel = new HintMsgPage(this, 0x10);
    hintPanel->hide();
    connect(hintPanel, &HintMsgPage::submitClicked, this, &DevicePage::on_hintMsgPage);
    connect(hintPanel, &HintMsgPage::cancelClicked, this, &DevicePage::on_hintMsgPage_cancel);

    navigationBar = new NavigationBar(this);
    connectQueued(navigationBar, SIGNAL(rightClicked()), this, SLOT(on_btnLoginInOut_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(navigationBar);
    setTitleBarLayout(titleLayout);

    // The buttons start without a parent; they become children of buttonRow when it is given the
    // layout that holds them.
    localButton = new QToolButton;
    groupButton = new QToolButton;
    myDeviceButton = new QToolButton;
    setToolButtonIcon(localButton, QLatin1String(kLocalNormal), QSS_TAB_TEXT);
    setToolButtonIcon(groupButton, QLatin1String(kGroupNormal), QSS_TAB_TEXT);
    setToolButtonIcon(myDeviceButton, QLatin1String(kMyDevicePressed), QSS_TAB_TEXT);
    connect(localButton, &QToolButton::clicked, this, &DevicePage::on_settingLocalDeviceBtn_clicked);
    connect(groupButton, &QToolButton::clicked, this, &DevicePage::on_groupToolBtn_clicked);
    connect(myDeviceButton, &QToolButton::clicked, this, &DevicePage::on_deviceToolBtn_clicked);
    for (QToolButton* b : {localButton, groupButton, myDeviceButton})
        b->setFocusPolicy(Qt::NoFocus);

    const int w = refWidth();
    auto* rowLayout = new QHBoxLayout;
    for (QToolButton* b : {localButton, myDeviceButton, groupButton}) {
        // Three buttons of 0.3 and margins of 0.05 and 0.01 leave 0.04 of the width for the gaps.
        // At a width of 400 that is 120 px for each button, 24 px of margins and 16 px to spare.
        b->setFixedWidth(int(0.3 * w));
        rowLayout->addWidget(b);
    }
    rowLayout->setContentsMargins(int(0.05 * w), 0, int(0.01 * w), 0);
    buttonRow = new QFrame;
    buttonRow->setStyleSheet(QStringLiteral("border:none;"));
    buttonRow->setLayout(rowLayout);
    buttonRow->setFixedHeight(int(0.11 * refHeight()));
    buttonRowHeight = buttonRow->height() + 1;

    // The lists get the height that the button row leaves: with a content height of 500 and a row
    // 55 high, 500 - 56 = 444.
    const int h = contentHeight() - buttonRowHeight;
    localDeviceList = new LocalDeviceListWidget(this, h);
    connect(localDeviceList, &LocalDeviceListWidget::signal_editLocalDevicePage, this,
            &DevicePage::on_btnSettingLocalDevicePage_clicked);
    localDeviceList->hide();
    // The group list may exist already. The connections below are made in either case, so this
    // page hears from an existing list too.
    if (!groupListWidget)
        groupListWidget = new MyDGroupListWidget(this, h);
    groupListWidget->hide();
    connect(groupListWidget, &MyDGroupListWidget::signal_listButton_clicked, this,
            &DevicePage::on_groupListButton_clicked);
    connectQueued(groupListWidget, SIGNAL(signal_createAddGroupPage()), this, SLOT(on_btnAddGroupPage_clicked()));
    connectQueued(groupListWidget, SIGNAL(contextMenuTriggered(QAction*, quint64, quint8)), this,
                  SLOT(on_myGroupCotextMenuTriggered(QAction*, quint64, quint8)));
    connect(groupListWidget, &MyDGroupListWidget::stopAudioClicked, this, &DevicePage::stopAlarmSound);
    const bool listExisted = myDeviceListWidget != nullptr;
    if (!myDeviceListWidget) {
        myDeviceListWidget = new MyDeviceListWidget(this, h);
        connect(myDeviceListWidget, &MyDeviceListWidget::readyViewMyDeviceInfo, this,
                &DevicePage::viewMyDeviceInfo);
        connect(myDeviceListWidget, &MyDeviceListWidget::readyMyDeviceRemove, this, &DevicePage::myDeviceRemove);
        connect(myDeviceListWidget, &MyDeviceListWidget::readyStartRemoteProgram, this,
                &DevicePage::viewRemoteProgramPort);
        connect(myDeviceListWidget, &MyDeviceListWidget::stopAlarmWithNoDev, this, &DevicePage::relayStopAlarm);
    }
    // Device rows show the names of their groups once those are known.
    connect(groupListWidget, &MyDGroupListWidget::groupListUpdated, myDeviceListWidget,
            &MyDeviceListWidget::refreshGroupNames, Qt::UniqueConnection);
    currentSection = myDeviceListWidget;
    // A new list shows with the page. Showing it now would polish its whole
    // tree while the page is still hidden, before the window's first paint.
    if (listExisted)
        currentSection->show();

    contentLayout = new QVBoxLayout;
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->setAlignment(Qt::AlignTop);
    contentLayout->addWidget(buttonRow);
    contentLayout->addWidget(currentSection);
    setContentLayout(contentLayout);
    setVisibleContentHeight(contentHeight());
    // The id is kept because timerEvent receives the ticks of other timers of this object as well
    // and has to tell this one apart.
    sweepTimerId = startTimer(kSweepMs, Qt::CoarseTimer);

    // Must come last: it sets texts on the bar, the buttons, the lists and the hint panel, and all
    // of them have to exist.
    retranslateUi();
}

DevicePage::~DevicePage()
{
    // Sub-pages first, while the page their destruction reports to is whole.
    delete deviceInfoPage.data();
    delete deviceRemovePage.data();
    delete localDeviceInfoPage.data();
    delete memberListPage.data();
    deleteGroupSubPages();
    // Each pointer is set to null after its delete, so that later calls see there is no list and a
    // new page creates one again.
    delete myDeviceListWidget;
    myDeviceListWidget = nullptr;
    delete groupListWidget;
    groupListWidget = nullptr;
}

// Used by the destructor and at sign-out. Cutting the connections also silences the destroyed
// signal from openSubPage, so on_deleteSubPages does not run for these pages.
void DevicePage::deleteGroupSubPages()
{
    // Their destruction must not report to a page that is going.
    for (QObject* page : {static_cast<QObject*>(addGroupPage.data()), static_cast<QObject*>(groupManagementPage.data()),
                          static_cast<QObject*>(deleteVerifyPage.data()), static_cast<QObject*>(setManagerPage.data()),
                          static_cast<QObject*>(addManagerPage.data())}) {
        if (page)
            disconnect(page, nullptr, this, nullptr);
        delete page;
    }
}

void DevicePage::timerEvent(QTimerEvent* event)
{
    // The page's own tick ends here; ticks with other ids go on to the base class.
    if (event->timerId() == sweepTimerId) {
        RetiredListRegistry::sweep();
        return;
    }
    BasePage::timerEvent(event);
}

void DevicePage::setToolButtonIcon(QToolButton* button, const QString& picture, const StyleRecord& style)
{
    QPixmap pixmap(picture);
    const double side = 0.05 * refHeight();
    // A picture that cannot be loaded keeps the plain size.
    double r = pixmap.isNull() ? 1.0 : pixmap.height() / side;
    // A small picture is enlarged through its pixel ratio. With a reference height of 800 the side
    // is 40: a picture 20 high gives r = 0.5 and an icon size of 80, while one 80 high gives r =
    // 2, which is set back to 1, and the size stays 40.
    if (r < 1)
        pixmap.setDevicePixelRatio(r);
    else
        r = 1;
    button->setIcon(QIcon(pixmap));
    const int size = int(side / r);
    button->setIconSize(QSize(size, size));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setStyleSheet(style.sheet());
    QFont f = button->font();
    f.setPixelSize(style.pixelSize());
    button->setFont(f);
}

void DevicePage::showSection(Section section)
{
    QWidget* next = sectionWidget(section);
    // Only one section is in the content layout at a time. The old one is hidden and taken out,
    // not deleted, so it keeps its content for the next switch.
    if (currentSection != next) {
        currentSection->hide();
        contentLayout->removeWidget(currentSection);
        contentLayout->addWidget(next);
        currentSection = next;
    }
    currentSection->show();
    // All three buttons are styled on each call, even when the section stays the same, so exactly
    // one is marked as selected.
    setToolButtonIcon(localButton, QLatin1String(section == LocalSection ? kLocalPressed : kLocalNormal),
                      section == LocalSection ? QSS_TAB_TEXT_SELECTED : QSS_TAB_TEXT);
    setToolButtonIcon(myDeviceButton,
                      QLatin1String(section == MyDeviceSection ? kMyDevicePressed : kMyDeviceNormal),
                      section == MyDeviceSection ? QSS_TAB_TEXT_SELECTED : QSS_TAB_TEXT);
    setToolButtonIcon(groupButton, QLatin1String(section == GroupSection ? kGroupPressed : kGroupNormal),
                      section == GroupSection ? QSS_TAB_TEXT_SELECTED : QSS_TAB_TEXT);
}

DevicePage::Section DevicePage::currentSectionKind() const
{
    if (currentSection == localDeviceList)
        return LocalSection;
    if (currentSection == groupListWidget)
        return GroupSection;
    // Also the answer for a widget not matched above; sectionWidget and sectionButton fall back to
    // the same section.
    return MyDeviceSection;
}

QWidget* DevicePage::sectionWidget(Section section) const
{
    switch (section) {
    case LocalSection: return localDeviceList;
    case GroupSection: return groupListWidget;
    case MyDeviceSection: break;
    }
    return myDeviceListWidget;
}

QToolButton* DevicePage::sectionButton(Section section) const
{
    switch (section) {
    case LocalSection: return localButton;
    case GroupSection: return groupButton;
    case MyDeviceSection: break;
    }
    return myDeviceButton;
}

void DevicePage::on_settingLocalDeviceBtn_clicked() { showSection(LocalSection); }
void DevicePage::on_groupToolBtn_clicked() { showSection(GroupSection); }
void DevicePage::on_deviceToolBtn_clicked() { showSection(MyDeviceSection); }

void DevicePage::showDefaultSection()
{
    // Signed out, the account's lists have been emptied, so the local devices are the section with
    // something to show.
    showSection(isOnlineMode() ? MyDeviceSection : LocalSection);
}

// The texts follow the mode at the time of the call, so this has to run after a change of mode as
// well as after a change of language.
void DevicePage::applyNavigationTexts()
{
    if (isOnlineMode()) {
        m_leftText = MorePage::shortName(tr("%1").arg(currentUserName()));
        m_rightText = tr("Logout");
    } else {
        m_leftText = tr("Hello～");
        m_rightText = tr("Login");
    }
    navigationBar->setLeftText(m_leftText);
    navigationBar->setRightText(m_rightText);
}

void DevicePage::retranslateUi()
{
    navigationBar->setTitle(tr("Device"));
    applyNavigationTexts();
    localButton->setText(tr("Local Devices"));
    groupButton->setText(tr("My Groups"));
    myDeviceButton->setText(tr("My Devices"));
    localDeviceList->retranslate();
    if (groupListWidget) {
        groupListWidget->updateTitle();
        // An open popup still carries the old language. on_myGroupCotextMenuTriggered tells its
        // actions apart by translated text, so an entry from before the change could match
        // nothing.
        groupListWidget->closePopup();
        groupListWidget->retranslateUi();
    }
    if (myDeviceListWidget) {
        myDeviceListWidget->updateTitle();
        myDeviceListWidget->retranslateUi();
        myDeviceListWidget->retranslate();
    }
    hintPanel->retranslateUi();
}

void DevicePage::setLogoutLimited(bool limited, const QTime& since)
{
    logoutLimit.set(limited, since);
}

int DevicePage::logoutLimitRemaining() const
{
    return logoutLimit.remaining();
}

QString DevicePage::logoutLimitText(int remaining)
{
    return LogoutLimit::text(remaining);
}

void DevicePage::on_btnLoginInOut_clicked()
{
    // The question below waits for its answer, and the button can be clicked again meanwhile. The
    // flag drops such clicks, and every path after this point has to reach the line that clears
    // it.
    if (loginButtonBusy)
        return;
    loginButtonBusy = true;
    if (!isOnlineMode()) {
        emit sendLocalMsg(ShowLoginPage, QByteArray());
    } else if (logoutLimit.isLimited()) {
        HintMsgPage::information(this, logoutLimitText(logoutLimitRemaining()), 0x10);
    } else {
        // The mode is tested again together with the answer, because the account can be signed out
        // while the question is open.
        const int answer = HintMsgPage::question(this, tr("Logout?"));
        // Only OK confirms: a panel ended from outside is no answer.
        if (answer == HintMsgPage::Ok && !isLocalMode()) {
            if (myDeviceListWidget)
                myDeviceListWidget->clearDevices();
            if (groupListWidget)
                groupListWidget->clear();
            emit sendLocalMsg(Logout, QByteArray());
            emit deviceLogout();
            // The id is read while the account is still signed in, so this stays ahead of
            // enterLocalMode.
            userLogout(currentUserId());
            enterLocalMode();
            stopAlarmSound();
            // Remote programming runs by itself again after the next sign-in.
            if (myDeviceListWidget)
                myDeviceListWidget->setAutoRun(true);
        }
    }
    loginButtonBusy = false;
}

void DevicePage::closeAllPanels()
{
    // Every message panel under the tab, this page's own and the questions
    // of its buttons alike, ends its wait and goes.
    for (HintMsgPage* panel : findChildren<HintMsgPage*>()) {
        panel->quitLoop();
        panel->hide();
    }
    // An open start form's session ends with its panel.
    if (remoteProgramPage && remoteProgramPage->session())
        remoteProgramPage->session()->stopRemoteProgram();
}

// Expects the mode to have changed already and serves both directions. Signing in empties the
// lists and fetches them again; signing out closes panels and sub-pages, stops the alarm and
// leaves the lists empty.
void DevicePage::on_loginModeChange()
{
    emit sendLocalMsg(ShowTabBar, QByteArray());
    if (isOnlineMode())
        navigationBar->widenLeftButton();
    applyNavigationTexts();
    // Sessions are stopped and their marks cleared in both directions, before the device list they
    // belong to is emptied.
    resetRemoteProgramMarks();
    if (isOnlineMode()) {
        // Emptied before the fetch, so nothing of an earlier account stays on screen while the
        // answer is awaited.
        if (myDeviceListWidget)
            myDeviceListWidget->clearDevices();
        if (groupListWidget) {
            groupListWidget->clear();
            groupListWidget->fetchGroupList();
        }
        if (myDeviceListWidget)
            myDeviceListWidget->fetchDeviceList();
        return;
    }
    // Open questions end their waits before the sub-pages they may belong to are deleted.
    closeAllPanels();
    // Signed out, the alarms of the account's devices are no longer ours.
    stopAlarmSound();
    // Deleting a null pointer does nothing, so pages that are not open need no test.
    delete deviceInfoPage.data();
    delete deviceRemovePage.data();
    delete localDeviceInfoPage.data();
    dropRemoteProgramPage();
    deleteGroupSubPages();
    if (myDeviceListWidget)
        myDeviceListWidget->clearDevices();
    if (groupListWidget)
        groupListWidget->clear();
}

void DevicePage::on_btnSettingLocalDevicePage_clicked(const QString& ip)
{
    // An older page goes first. Its destroyed signal runs on_deleteSubPages, which shows the tab
    // bar, and openSubPage then hides the bar again for the new page; the order matters for that
    // reason.
    delete localDeviceInfoPage.data();
    localDeviceInfoPage = new LocalDeviceInfoPage(QHostAddress(ip), this);
    connect(localDeviceInfoPage.data(), &LocalDeviceInfoPage::refreshDeviceList, this,
            &DevicePage::on_clearLocalDeviceList);
    openSubPage(localDeviceInfoPage);
}

LocalDeviceInfoPage* DevicePage::openLocalDeviceInfoPage() const
{
    return localDeviceInfoPage.data();
}

void DevicePage::on_clearLocalDeviceList()
{
    // Emptied before the search, so a device that no longer answers does not stay in the list.
    localDeviceList->clearDevices();
    localDeviceList->slot_search();
}

void DevicePage::on_hintMsgPage(bool isJump)
{
    hintPanel->hide();
    // The jump to the login page makes sense only while signed out; if the user has signed in
    // since the panel opened, closing the panel is enough.
    if (isJump && isLocalMode())
        emit sendLocalMsg(ShowLoginPage, QByteArray());
}

void DevicePage::on_hintMsgPage_cancel()
{
    hintPanel->hide();
}

// --- the account's lists ---------------------------------------------------
bool DevicePage::hasMyDevice(quint64 deviceId)
{
    // Without a list widget the answer is false, the same as for an unknown device.
    return myDeviceListWidget && MyDeviceListWidget::containsDevice(deviceId);
}

MyDeviceInfoList* DevicePage::myDeviceInfoList()
{
    return myDeviceListWidget ? MyDeviceListWidget::deviceInfoList() : nullptr;
}

bool DevicePage::isMyDeviceListLoaded()
{
    return myDeviceListWidget && myDeviceListWidget->isLoaded();
}

const QList<MyDeviceInfo*>& DevicePage::myDevices()
{
    // The method returns a reference, so the empty list has to outlive the call; a plain local
    // would be gone on return.
    static const QList<MyDeviceInfo*> none;
    return myDeviceListWidget ? myDeviceListWidget->myDevices() : none;
}

void DevicePage::scrollListsToTop()
{
    if (myDeviceListWidget)
        myDeviceListWidget->scrollToTop();
    if (groupListWidget)
        groupListWidget->scrollToTop();
    scrollToTop();
}

// --- sub-pages of the device list -------------------------------------------

MyDeviceInfoPage* DevicePage::openDeviceInfoPage() const
{
    return deviceInfoPage.data();
}

MyDeviceRemovePage* DevicePage::openDeviceRemovePage() const
{
    return deviceRemovePage.data();
}

AddDGroupPage* DevicePage::openAddGroupPage() const { return addGroupPage.data(); }
DGroupManagementPage* DevicePage::openGroupManagementPage() const { return groupManagementPage.data(); }
DGroupDeleteVerifyPage* DevicePage::openDeleteVerifyPage() const { return deleteVerifyPage.data(); }
DGroupSetManagerPage* DevicePage::openSetManagerPage() const { return setManagerPage.data(); }
DGroupAddManagerPage* DevicePage::openAddManagerPage() const { return addManagerPage.data(); }
DGroupMemberListPage* DevicePage::openMemberListPage() const { return memberListPage.data(); }

// Ties the tab bar to the life of the sub-page: hidden now and shown again by on_deleteSubPages
// when the page is destroyed. Hiding a sub-page is therefore not enough to bring the bar back.
void DevicePage::openSubPage(QWidget* page)
{
    page->show();
    connect(page, &QObject::destroyed, this, &DevicePage::on_deleteSubPages);
    emit sendLocalMsg(HideTabBar, QByteArray());
}

void DevicePage::viewMyDeviceInfo(MyDeviceInfo* info)
{
    delete deviceInfoPage.data();
    deviceInfoPage = new MyDeviceInfoPage(info, this);
    openSubPage(deviceInfoPage);
}

void DevicePage::myDeviceRemove(MyDeviceInfo*)
{
    delete deviceRemovePage.data();
    deviceRemovePage = new MyDeviceRemovePage(this, 0, 0);
    // The refresh goes through the delayed path, so a fetch that is already running is allowed to
    // end first.
    connect(deviceRemovePage.data(), &MyDeviceRemovePage::signal_RefreshMyDevice, this,
            &DevicePage::on_delayGetMyDevice);
    connect(deviceRemovePage.data(), &MyDeviceRemovePage::stopAlarmWithNoDev, this,
            &DevicePage::stopAlarmWithNoDev);
    openSubPage(deviceRemovePage);
}

void DevicePage::on_deleteSubPages()
{
    // The dissolve action sets this flag and does not clear it itself, so the end of its page has
    // to, or quitGroup would go on refusing.
    groupOperationBusy = false;
    if (deleteVerifyPage)
        deleteVerifyPage->deleteLater();
    emit sendLocalMsg(ShowTabBar, QByteArray());
    hintPanel->hide();
}

// --- the group list's sub-pages and menu --------------------------------------

void DevicePage::on_btnAddGroupPage_clicked()
{
    if (isLocalMode())
        return;
    // The limit is 500 groups: with 499 the page still opens, with 500 the user gets the text of
    // result code 29 instead.
    if (groupListWidget && groupListWidget->groups().size() > 499) {
        hintPanel->exec(resultCodeText(29), true, 0x10);
        return;
    }
    delete addGroupPage.data();
    addGroupPage = new AddDGroupPage(this);
    connectQueued(addGroupPage.data(), SIGNAL(signal_createGroupSuccessed(quint64)), this,
                  SLOT(on_groupCreateSuccessed(quint64)));
    openSubPage(addGroupPage);
}

void DevicePage::on_groupListButton_clicked(DGroupInfo* info)
{
    if (!info)
        return;
    delete memberListPage.data();
    memberListPage = new DGroupMemberListPage(this, info->groupId, quint8(info->userRole));
    connect(memberListPage.data(), &DGroupMemberListPage::claimDeviceSuccess, this,
            &DevicePage::on_claimDeviceSuccess);
    // Queued, because on_groupDeleted closes the screen that sends the signal; the screen's own
    // code has returned by the time the slot runs.
    connect(memberListPage.data(), &DGroupMemberListPage::groupDeleted, this, &DevicePage::on_groupDeleted,
            Qt::QueuedConnection);
    connect(memberListPage.data(), &DGroupMemberListPage::signal_update, this, &DevicePage::on_updateGroupInfo);
    connect(memberListPage.data(), &DGroupMemberListPage::stopAlarmWithNoDev, this, &DevicePage::relayStopAlarm);
    connect(memberListPage.data(), &BasePage::sendLocalMsg, this, &BasePage::sendLocalMsg);
    openSubPage(memberListPage);
    memberListPage->raise();
}

void DevicePage::on_claimDeviceSuccess(quint64, QString)
{
    if (myDeviceListWidget)
        myDeviceListWidget->fetchDeviceList();
}

void DevicePage::on_btnGroupManagementPage_clicked(quint64 clusID)
{
    delete groupManagementPage.data();
    groupManagementPage = new DGroupManagementPage(this, clusID);
    connect(groupManagementPage.data(), &DGroupManagementPage::signal_update, this, &DevicePage::on_updateGroupInfo);
    // The fetch starts 10 ms later, after the page has been opened. on_fetchGroupInfo tests the
    // pointer, since the page may be gone by then.
    QTimer::singleShot(10, this, &DevicePage::on_fetchGroupInfo);
    openSubPage(groupManagementPage);
}

void DevicePage::on_fetchGroupInfo()
{
    if (groupManagementPage)
        groupManagementPage->fetchGroupInfo();
}

void DevicePage::on_updateGroupInfo(DGroupInfo& info)
{
    if (groupListWidget)
        groupListWidget->addOrUpdateGroup(&info);
}

void DevicePage::on_groupCreateSuccessed(quint64 groupId)
{
    if (!groupListWidget)
        return;
    // The page or the list can disappear while the service is asked, so both are tested again
    // before the list is touched. With a result other than 1 nothing is added.
    QPointer<DevicePage> self(this);
    QPair<quint8, DGroupInfo> reply = getGroupInfo(groupId);
    if (!self || !groupListWidget)
        return;
    if (reply.first == 1)
        groupListWidget->addOrUpdateGroup(&reply.second);
}

void DevicePage::on_myGroupCotextMenuTriggered(QAction* action, quint64 myGroupID, quint8 myRole)
{
    if (!action)
        return;
    // Actions are recognised by their text, translated in the context of MyDGroupListWidget. The
    // strings compared here must stay the same as those in the menu, or the action does nothing.
    const QString text = action->text();
    if (text == MyDGroupListWidget::tr("Information")) {
        on_btnGroupManagementPage_clicked(myGroupID);
    } else if (text == MyDGroupListWidget::tr("Authority")) {
        delete setManagerPage.data();
        setManagerPage = new DGroupSetManagerPage(this, myGroupID, myRole);
        openSubPage(setManagerPage);
    } else if (text == MyDGroupListWidget::tr("Transfer Group Ownership")) {
        delete addManagerPage.data();
        addManagerPage = new DGroupAddManagerPage(this, myGroupID);
        openSubPage(addManagerPage);
    } else if (text == MyDGroupListWidget::tr("Dissolve Group")) {
        delete deleteVerifyPage.data();
        DGroupDevInfoList devices(myGroupID, this);
        // The answer comes from the cache. A group that still has devices there gets the hint and
        // does not reach the verification page.
        const bool empty = devices.isEmptyInCache();
        if (!empty) {
            hintPanel->setText(tr("The group which owns devices can not be dissolved."));
            hintPanel->show();
            hintPanel->raise();
            return;
        }
        if (isLocalMode())
            return;
        // Keeps quitGroup from running while the verification page is open; on_deleteSubPages
        // clears the flag when the page goes.
        groupOperationBusy = true;
        deleteVerifyPage = new DGroupDeleteVerifyPage(this, myGroupID);
        connect(deleteVerifyPage.data(), &DGroupDeleteVerifyPage::signal_DeleteGroup, this, &DevicePage::on_groupDeleted);
        openSubPage(deleteVerifyPage);
    } else if (text == MyDGroupListWidget::tr("Quit Group")) {
        quitGroup(myGroupID);
    }
}

void DevicePage::quitGroup(quint64 groupId)
{
    QPointer<DevicePage> self(this);
    const int answer = HintMsgPage::question(this, tr("Be sure to quit the group?"));
    // The page can be gone after the question, and another group operation can have begun while it
    // was open, so both are tested only now.
    if (!self || answer == HintMsgPage::Cancel || groupOperationBusy)
        return;
    groupOperationBusy = true;
    if (!loadingPage) {
        loadingPage = new LoadingPage(this, QString());
        loadingPage->raise();
        loadingPage->show();
        // Lets the overlay be painted before the service call begins to wait.
        QCoreApplication::processEvents();
    }
    const QPair<quint8, QList<quint64>> reply = quitFromGroup(groupId);
    if (!self)
        return;
    delete loadingPage.data();
    if (reply.first == 1) {
        if (groupListWidget)
            groupListWidget->removeGroup(groupId);
        relayStopAlarm(reply.second);
        if (myDeviceListWidget) {
            // The rows go at once, and the fetch then brings the list in line with the service.
            myDeviceListWidget->removeDevicesOfGroup(groupId);
            myDeviceListWidget->fetchDeviceList();
        }
    } else {
        hintPanel->showMsg(resultCodeText(reply.first), false, 0x10);
    }
    groupOperationBusy = false;
}

void DevicePage::relayStopAlarm(const QList<quint64>& ids)
{
    emit stopAlarmWithNoDev(ids);
    // Without anyone monitoring scene alarms there is nothing to stop, so
    // the list need not wait for an answer that never comes.
    if (receivers(SIGNAL(stopAlarmWithNoDev(QList<quint64>))) == 0)
        on_setAlarmDevDone(true);
}

void DevicePage::viewRemoteProgramPort(MyDeviceInfo* info, RemoteProgramPrcss* session)
{
    delete remoteProgramPage.data();
    remoteProgramPage = new RemoteProgramPage(info, session, this);
    connect(remoteProgramPage.data(), &RemoteProgramPage::getRemoteProgramPort, this,
            &DevicePage::setRemoteProgramPort, Qt::QueuedConnection);
    openSubPage(remoteProgramPage);
}

void DevicePage::dropRemoteProgramPage()
{
    if (!remoteProgramPage)
        return;
    // The form reports nothing when it goes this way: its session and
    // record copy are released here.
    RemoteProgramPage* page = remoteProgramPage.data();
    // Cleared before the calls below, so code that runs from them finds no open form. The local
    // pointer keeps the page within reach until deleteLater.
    remoteProgramPage = nullptr;
    disconnect(page, &RemoteProgramPage::getRemoteProgramPort, this, &DevicePage::setRemoteProgramPort);
    // Port 0 hands the device and session back without a port. Both are read from the page, which
    // still exists because its deletion is the last step and is deferred.
    if (myDeviceListWidget)
        myDeviceListWidget->setRemoteProgramPort(page->device(), page->session(), 0);
    page->hide();
    page->deleteLater();
}

void DevicePage::setRemoteProgramPort(MyDeviceInfo* info, RemoteProgramPrcss* session, ushort port)
{
    if (myDeviceListWidget)
        myDeviceListWidget->setRemoteProgramPort(info, session, port);
}

void DevicePage::resetRemoteProgramMarks()
{
    if (!myDeviceListWidget)
        return;
    myDeviceListWidget->stopAllRemoteProgram();
    myDeviceListWidget->clearRemoteProgramMarks();
}

void DevicePage::dispatchRelayData(const QByteArray& data, const QHostAddress& sender, quint16 port)
{
    if (myDeviceListWidget)
        myDeviceListWidget->dispatchRelayData(data, sender, port);
}

void DevicePage::autoStartRemoteProgramAll()
{
    if (!isOnlineMode() || !myDeviceListWidget)
        return;
    myDeviceListWidget->setAutoRun(true);
    myDeviceListWidget->on_autoStartRpAll();
}

void DevicePage::startRemoteProgramForDevices(const QList<quint64>& ids)
{
    if (myDeviceListWidget)
        myDeviceListWidget->startRemoteProgramForDevices(ids);
}

void DevicePage::stopRemoteProgramForDevices(const QList<quint64>& ids)
{
    if (myDeviceListWidget)
        myDeviceListWidget->stopRemoteProgramForDevices(ids);
}

QList<MyDeviceInfo*>& DevicePage::rpDevices()
{
    static QList<MyDeviceInfo*> none;
    // This is a reference to the widget's own list, so a change made by the caller takes effect
    // there.
    return myDeviceListWidget ? myDeviceListWidget->rpDevices() : none;
}

// --- pushed changes --------------------------------------------------------

namespace {
// The open group screen when it shows that group.
DGroupMemberListPage* screenOf(const QPointer<DGroupMemberListPage>& page, quint64 groupId)
{
    // Null means either that no screen is open or that it shows another group, so callers need
    // only one test.
    return page && page->groupId() == groupId ? page.data() : nullptr;
}
} // namespace

void DevicePage::on_np_getDeviceClaimRslt(NotifyInfoIncludeHeader& notifyInfo)
{
    if (memberListPage)
        memberListPage->onDeviceClaimResult(notifyInfo);
}

void DevicePage::on_np_userInOutGroup(quint64 groupId, quint64 userId, quint8 joined)
{
    // When the account's own user joins or leaves, a whole group appears or goes, so the group
    // list is fetched again.
    if (userId == currentUserId() && groupListWidget)
        groupListWidget->fetchGroupList();
    // Any value other than 0 counts as joining. A user who leaves is taken out of the open
    // authority page and the stored group data; one who joins is known here only by id, so the
    // screen below reloads its list.
    if (joined == 0) {
        if (setManagerPage && setManagerPage->getCurGroupID() == groupId)
            setManagerPage->userList()->removeUser(groupId, userId);
        deleteGroupUserInfo(groupId, userId);
    }
    if (DGroupMemberListPage* screen = screenOf(memberListPage, groupId)) {
        if (joined != 0) {
            screen->reloadUserList();
        } else {
            screen->removeUserFromList(userId);
            if (screen->authorityPage())
                screen->authorityPage()->userList()->removeUser(groupId, userId);
        }
    }
}

void DevicePage::on_np_dvcListInOutGroup(quint64 groupId, quint64, QList<quint64> deviceIds, quint8 inOut)
{
    // 1 means devices came into the group, and only its open screen has to reload. 0 means they
    // left; other values are ignored.
    if (inOut == 1) {
        if (DGroupMemberListPage* screen = screenOf(memberListPage, groupId))
            screen->reloadDeviceList();
        return;
    }
    if (inOut != 0)
        return;
    // The deletions of the whole list share one transaction, so the begin and commit calls must
    // stay paired around the loop with no return between them.
    beginGroupDevInfoTransaction();
    for (quint64 id : deviceIds)
        deleteGroupDevInfoInTransaction(groupId, id);
    commitGroupDevInfoTransaction();
    if (DGroupMemberListPage* screen = screenOf(memberListPage, groupId)) {
        for (quint64 id : deviceIds)
            screen->removeDeviceFromList(id);
        screen->updateUserDetailDevices(0, deviceIds);
    }
    if (myDeviceListWidget)
        myDeviceListWidget->removeDevices(deviceIds);
}

void DevicePage::on_np_deviceNameChanged(quint64 groupId, quint64 deviceId, const QString& newName)
{
    if (myDeviceListWidget)
        myDeviceListWidget->setDeviceName(deviceId, newName);
    if (DGroupMemberListPage* screen = screenOf(memberListPage, groupId))
        screen->setDeviceName(deviceId, newName);
}
void DevicePage::on_np_userListOnlineChanged(quint64 groupId, QList<QPair<quint64, quint8>> dvcOnlineInfoList)
{
    if (DGroupMemberListPage* screen = screenOf(memberListPage, groupId))
        screen->setUsersOnline(dvcOnlineInfoList);
}

void DevicePage::on_np_dvcListOnlineChanged(quint64 groupId, QList<QPair<quint64, quint8>> dvcOnlineInfoList)
{
    // Allows for the page being destroyed during the call into the group screen; members are used
    // again only after the check.
    QPointer<DevicePage> self(this);
    if (DGroupMemberListPage* screen = screenOf(memberListPage, groupId))
        screen->setDevicesOnline(dvcOnlineInfoList);
    if (!self)
        return;
    if (myDeviceListWidget)
        myDeviceListWidget->fetchDeviceList();
    // One device with state 2 is enough. For the states 1, 2, 2 the alarm is checked at the second
    // entry and the loop ends, so a message leads to at most one check.
    for (const auto& pair : dvcOnlineInfoList) {
        if (pair.second == 2) {
            checkOfflineAlarm(groupId);
            return;
        }
    }
}

// The account's own role is kept in the group list, while the role of any user can show in the
// group's screen and in an open ownership page, so each is updated on its own condition.
void DevicePage::on_np_userAuthorizeChanged(quint64 groupId, quint64 userId, quint8 role)
{
    if (groupListWidget && userId == currentUserId())
        groupListWidget->setGroupRole(groupId, role);
    if (DGroupMemberListPage* screen = screenOf(memberListPage, groupId))
        screen->updateUserAuthorization(userId, role);
    if (addManagerPage && addManagerPage->groupId() == groupId)
        addManagerPage->setUserRole(userId, role);
}

void DevicePage::on_np_curUserRoleChanged(quint64 groupId, quint8 newRole)
{
    if (groupListWidget)
        groupListWidget->setGroupRole(groupId, newRole);
    if (DGroupMemberListPage* screen = screenOf(memberListPage, groupId))
        screen->setCurrentUserRole(newRole);
}

void DevicePage::on_np_curUserRemoved(quint64 groupId)
{
    if (myDeviceListWidget)
        myDeviceListWidget->removeDevicesOfGroup(groupId);
    if (DGroupMemberListPage* screen = screenOf(memberListPage, groupId)) {
        screen->hide();
        // The deletion is deferred, so the pointer is cleared right after it; later changes for
        // this group then no longer reach the closing screen.
        screen->deleteLater();
        memberListPage = nullptr;
    }
    // With a list widget the removal is left to removeGroup. Without one, the cached users and
    // devices of the group are deleted here directly.
    if (groupListWidget) {
        groupListWidget->removeGroup(groupId);
        return;
    }
    deleteGroupUsersFromCache(groupId);
    DGroupDevInfoList::deleteGroupDevicesFromCache(groupId);
}

void DevicePage::on_groupDeleted(quint64 groupId)
{
    // The screen of a group that is gone closes, as on the account's removal.
    if (DGroupMemberListPage* screen = screenOf(memberListPage, groupId)) {
        screen->hide();
        screen->deleteLater();
        memberListPage = nullptr;
    }
    // The same choice as in on_np_curUserRemoved, but without an early return, because the device
    // list has to be fetched in both cases.
    if (groupListWidget) {
        groupListWidget->removeGroup(groupId);
    } else {
        deleteGroupUsersFromCache(groupId);
        DGroupDevInfoList::deleteGroupDevicesFromCache(groupId);
    }
    if (myDeviceListWidget)
        myDeviceListWidget->fetchDeviceList();
}

void DevicePage::on_np_deviceAuthChanged(quint16 cmdCode, quint64 groupId, quint64 userId, QList<quint64> deviceIdList,
                                         QList<quint64> alarmSceneList)
{
    // A form showing one of the devices in question goes.
    if (remoteProgramPage && remoteProgramPage->device()
        && deviceIdList.contains(remoteProgramPage->device()->deviceId))
        dropRemoteProgramPage();
    // The mask drops the bit of value 2, so 0x1A34 and 0x1A36 both match. 0x1A35 and 0x1A37 both
    // become 0x1A35 and go on to the fetch below.
    if ((cmdCode & 0xFFFD) == 0x1A34) {
        if (userId == currentUserId() && myDeviceListWidget) {
            // The lambda runs a second later, so it holds the list through a QPointer and the ids
            // as copies. With the page as context, the call is dropped if the page is destroyed
            // first.
            QPointer<MyDeviceListWidget> list(myDeviceListWidget);
            QTimer::singleShot(kWithdrawDelayMs, this, [list, deviceIdList, alarmSceneList] {
                if (!list)
                    return;
                list->removeDevices(deviceIdList);
                list->stopOfflineAlarms(alarmSceneList);
            });
        }
        if (DGroupMemberListPage* screen = screenOf(memberListPage, groupId))
            screen->updateUserDetailDevices(userId, deviceIdList);
        return;
    }
    // For the other codes the device list is fetched again instead of being edited by id.
    fetchMyDevicesWhenLoaded();
    if (DGroupMemberListPage* screen = screenOf(memberListPage, groupId))
        screen->refreshUserDetailPage();
}

void DevicePage::fetchMyDevicesWhenLoaded()
{
    if (!myDeviceListWidget)
        return;
    // A waiting retry is dropped first, so several changes in quick succession share one delayed
    // fetch instead of adding up.
    delayFetchTimer.stop();
    // A fetch asked for while one runs waits until that one has ended.
    if (myDeviceListWidget->isLoaded())
        myDeviceListWidget->fetchDeviceList();
    else
        delayFetchTimer.start(kDelayedFetchMs);
}

void DevicePage::on_delayGetMyDevice()
{
    // Goes through the same test again, so while the list is still loading the fetch is put off by
    // another 6020 ms each time.
    fetchMyDevicesWhenLoaded();
}

void DevicePage::on_setAlarmDevDone(bool done)
{
    if (myDeviceListWidget)
        myDeviceListWidget->setAlarmsStopped(done);
}

// --- offline alarm ---------------------------------------------------------

void DevicePage::checkOfflineAlarm(quint64 groupId)
{
    const QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    // Each group has its own settings, with the id in front of the key: group 42 reads
    // 42dvcOffAudioEn. Only the exact text yes turns the sound on, so a group without the setting
    // stays silent.
    const QString on = settings.value(QStringLiteral("%1dvcOffAudioEn").arg(groupId)).toString();
    if (on != QLatin1String("yes"))
        return;
    playAlarmAudio(settings.value(QStringLiteral("%1dvcOffAudioFile").arg(groupId)).toString());
}

void DevicePage::playAlarmAudio(const QString& fileName)
{
    if (!m_alarmPlayer)
        m_alarmPlayer = new QMediaPlayer(this);
    // A sound that plays goes on, whatever the file.
    if (m_alarmPlayer->state() == QMediaPlayer::PlayingState)
        return;
    // A file that does not exist plays nothing, and the stop button is hidden because there is no
    // sound to stop.
    if (!QFileInfo(fileName).isFile()) {
        if (groupListWidget)
            groupListWidget->setStopAudioButtonVisible(false);
        return;
    }
    // The playlist is built once and reused. Emptying it leaves only the new file, which
    // CurrentItemInLoop repeats until stopAlarmSound is called.
    if (m_alarmPlaylist) {
        m_alarmPlaylist->clear();
    } else {
        m_alarmPlaylist = new QMediaPlaylist(this);
        m_alarmPlaylist->setPlaybackMode(QMediaPlaylist::CurrentItemInLoop);
        m_alarmPlayer->setPlaylist(m_alarmPlaylist);
    }
    m_alarmPlaylist->addMedia(QUrl::fromLocalFile(fileName));
    m_alarmPlaylist->setCurrentIndex(0);
    m_alarmPlayer->setVolume(100);
    m_alarmPlayer->play();
    if (groupListWidget)
        groupListWidget->setStopAudioButtonVisible(true);
    emit playGroupAudio();
}

void DevicePage::stopAlarmSound()
{
    // Tests for any state but stopped, so a paused sound is ended too. Without a player, or with
    // one that has stopped, the button is left as it is.
    if (m_alarmPlayer && m_alarmPlayer->state() != QMediaPlayer::StoppedState) {
        m_alarmPlayer->stop();
        if (groupListWidget)
            groupListWidget->setStopAudioButtonVisible(false);
    }
}

RemoteProgramPage* DevicePage::openRemoteProgramPage() const
{
    return remoteProgramPage.data();
}

void DevicePage::setSweepInterval(int ms)
{
    // The old timer must end before its id is overwritten, or it would go on ticking with an id
    // that timerEvent no longer recognises. Zero or a negative value brings back 5000 ms.
    killTimer(sweepTimerId);
    sweepTimerId = startTimer(ms > 0 ? ms : kSweepMs, Qt::CoarseTimer);
}
