#include "DGroupMemberListPage.h"

#include "ClientSession.h"
#include "ContextMenu.h"
#include "DGroupAddManagerPage.h"
#include "DGroupAudioSettingsPage.h"
#include "DGroupClaimDevicePage.h"
#include "DGroupDelDevicePage.h"
#include "DGroupDeviceDetailPage.h"
#include "DGroupUserDetailPage.h"
#include "DGroupDeviceAddUserPage.h"
#include "DGroupDeviceDelUserPage.h"
#include "DGroupUserAddDevicePage.h"
#include "DGroupUserDelDevicePage.h"
#include "DGroupDeleteVerifyPage.h"
#include "DGroupDevInfo.h"
#include "DGroupDevInfoList.h"
#include "DGroupDeviceListWidget.h"
#include "DGroupInfoList.h"
#include "DGroupManagementPage.h"
#include "DGroupProcessor.h"
#include "DGroupSetManagerPage.h"
#include "DGroupTransferSearchPage.h"
#include "DGroupUserInfo.h"
#include "DGroupUserListWidget.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "RequestWait.h"
#include "ScreenPara.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString tabSheet(bool selected)
{
    return QStringLiteral("QToolButton{border: none; border-radius: 3px; color: %1;"
                          " font: %2px \"Microsoft YaHei\";}")
        .arg(selected ? QStringLiteral("#0090ff") : QStringLiteral("#9e9e9e"))
        .arg(selected ? 12 : 13);
}

QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}
} // namespace

DGroupMemberListPage::DGroupMemberListPage(QWidget* parent, quint64 groupID, quint8 role)
    : BasePage(parent, 2, true), m_groupId(groupID), m_role(role)
{
    if (DGroupInfoList* groups = DGroupInfoList::shared()) {
        if (DGroupInfo* found = groups->getGroupHash().value(groupID))
            m_group = *found;
    }
    initUi();
}

DGroupMemberListPage::~DGroupMemberListPage()
{
    // Sub-pages die with the base class: their destroyed() must not reach
    // this page's slots once this part of it is gone.
    for (QObject* child : children())
        disconnect(child, &QObject::destroyed, this, nullptr);
    delete m_loading.data();
    delete m_deviceDetailPage.data();
    delete m_detailDevice;
}

DGroupManagementPage* DGroupMemberListPage::informationPage() const
{
    return m_informationPage.data();
}

DGroupSetManagerPage* DGroupMemberListPage::authorityPage() const
{
    return m_authorityPage.data();
}

DGroupAddManagerPage* DGroupMemberListPage::ownershipPage() const
{
    return m_ownershipPage.data();
}

DGroupDeleteVerifyPage* DGroupMemberListPage::dissolvePage() const
{
    return m_dissolvePage.data();
}

DGroupAudioSettingsPage* DGroupMemberListPage::audioPage() const
{
    return m_audioPage.data();
}

DGroupClaimDevicePage* DGroupMemberListPage::claimPage() const
{
    return m_claimPage.data();
}

DGroupAuthorizePage* DGroupMemberListPage::userAddDevicePage() const
{
    return m_userAddDevicePage.data();
}

DGroupAuthorizePage* DGroupMemberListPage::userDelDevicePage() const
{
    return m_userDelDevicePage.data();
}

DGroupAuthorizePage* DGroupMemberListPage::deviceAddUserPage() const
{
    return m_deviceAddUserPage.data();
}

DGroupAuthorizePage* DGroupMemberListPage::deviceDelUserPage() const
{
    return m_deviceDelUserPage.data();
}

DGroupTransferSearchPage* DGroupMemberListPage::transferPage() const
{
    return m_transferPage.data();
}

DGroupUserDetailPage* DGroupMemberListPage::userDetailPage() const
{
    return m_userDetailPage.data();
}

DGroupDeviceDetailPage* DGroupMemberListPage::deviceDetailPage() const
{
    return m_deviceDetailPage.data();
}

DGroupDelDevicePage* DGroupMemberListPage::removalPage() const
{
    return m_removalPage.data();
}

QList<int> DGroupMemberListPage::moreEntries(quint8 role)
{
    switch (role) {
    case 1:
        return {Information, Authority, TransferOwnership, DissolveGroup, DeviceTransfer, AudioSettings};
    case 2:
        return {Information, Authority, QuitGroup};
    case 3:
        return {Information, QuitGroup};
    default:
        return {Information};
    }
}

QString DGroupMemberListPage::moreEntryText(int id)
{
    switch (id) {
    case Information:
        return tr("Information");
    case Authority:
        return tr("Authority");
    case TransferOwnership:
        return tr("Transfer Group Ownership");
    case DissolveGroup:
        return tr("Dissolve Group");
    case QuitGroup:
        return tr("Quit Group");
    case DeviceTransfer:
        return tr("Device Transfer");
    case AudioSettings:
        return tr("Audio Settings");
    default:
        return QString();
    }
}

void DGroupMemberListPage::initUi()
{
    ScreenPara* screen = ScreenPara::instance();
    const int H = screen->screenHeight();

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &DGroupMemberListPage::on_hintMsgpage);

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Group Member List"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    m_navigationBar->setRightText(tr("More"));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupMemberListPage::on_btnPrePage_clicked);
    connect(m_navigationBar, &NavigationBar::rightClicked, this, &DGroupMemberListPage::on_showContexMenu,
            Qt::QueuedConnection);

    m_moreMenu = new ContextMenu(this);
    connect(m_moreMenu, &ContextMenu::btnClicked, this, &DGroupMemberListPage::on_contexMenu_clicked,
            Qt::QueuedConnection);
    buildMoreMenu();

    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);
    hideMainTabBar();

    m_header = new GroupButton(this);
    m_header->setIconPixmap(QPixmap(IMG_DEVICE_GROUP));
    m_header->setId(m_groupId);
    m_header->setFixedHeight(int(H * 0.099));
    m_header->setContentMargins(0, 0, int(H * 0.03), 0);
    m_header->setStyleSheet(QStringLiteral("border: none; font: %1px \"Microsoft YaHei\";").arg(15 * H / 568));
    showGroupHeader(m_group);
    m_headerAllowance += m_header->height();

    m_btnUser = new QToolButton(this);
    m_btnUser->setText(tr("Users"));
    m_btnDevice = new QToolButton(this);
    m_btnDevice->setText(tr("Devices"));
    for (QToolButton* tab : {m_btnUser, m_btnDevice}) {
        tab->setFixedHeight(int(H * 0.06));
        tab->setFocusPolicy(Qt::NoFocus);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    m_btnUser->setStyleSheet(tabSheet(true));
    m_btnDevice->setStyleSheet(tabSheet(false));
    connect(m_btnUser, &QToolButton::clicked, this, &DGroupMemberListPage::on_btnUser_clicked, Qt::QueuedConnection);
    connect(m_btnDevice, &QToolButton::clicked, this, &DGroupMemberListPage::on_btnDevice_clicked,
            Qt::QueuedConnection);
    auto* tabs = new QHBoxLayout;
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    tabs->addWidget(m_btnUser);
    tabs->addWidget(m_btnDevice);
    m_headerAllowance *= 2;

    m_deviceList = new DGroupDeviceListWidget(this, m_groupId);
    m_deviceList->setViewerRole(m_role);
    m_deviceList->setFixedHeight(int(H * 0.5));
    connect(m_deviceList, &DGroupDeviceListWidget::signal_listButton_clicked, this,
            &DGroupMemberListPage::on_deviceListBtn_clicked);
    connect(m_deviceList, &DGroupDeviceListWidget::contextMenuTriggered, this,
            &DGroupMemberListPage::on_deviceListCotextMenu_triggered, Qt::QueuedConnection);

    m_userList = new DGroupUserListWidget(this, m_groupId);
    m_userList->setViewerRole(m_role);
    m_userList->setListMode(0);
    m_userList->setFixedHeight(int(H * 0.5));
    connect(m_userList, &DGroupUserListWidget::signal_listButton_clicked, this,
            &DGroupMemberListPage::on_userListBtn_clicked);
    connect(m_userList, &DGroupUserListWidget::contextMenuTriggered, this,
            &DGroupMemberListPage::on_userListCotextMenu_triggered, Qt::QueuedConnection);
    m_shownList = m_userList;

    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_contentLayout->addWidget(m_header);
    m_contentLayout->addLayout(tabs, 1);
    m_contentLayout->addWidget(m_shownList, 2);
    m_contentLayout->addStretch();
    setContentLayout(m_contentLayout);

    const int visible = contentHeight() + bottomBarHeight();
    setVisibleContentHeight(visible);
    const int listHeight = visible - m_headerAllowance;
    m_deviceList->setFixedHeight(listHeight);
    m_userList->setFixedHeight(listHeight);
    m_deviceList->hide();
}

void DGroupMemberListPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_moreMenu->hide();
}

void DGroupMemberListPage::buildMoreMenu()
{
    m_moreMenu->clear();
    for (int id : moreEntries(m_role))
        m_moreMenu->addItem(id, moreEntryText(id));
    m_moreMenu->hide();
}

void DGroupMemberListPage::showGroupHeader(const DGroupInfo& info)
{
    if (!info.remarks.trimmed().isEmpty()) {
        m_header->setTitle(info.remarks);
        m_header->setDescription(tr("Group:") + info.groupName);
    } else {
        m_header->setTitle(info.groupName);
        m_header->setDescription(QString());
    }
}

void DGroupMemberListPage::showSubPage(QWidget* page)
{
    page->show();
    page->raise();
    connect(page, &QObject::destroyed, this, &DGroupMemberListPage::on_deleteSubPages);
}

void DGroupMemberListPage::showHint(const QString& text)
{
    delete m_loading.data();
    m_hint->showMsg(text, false, 0x10);
}

// --- navigation and menu ------------------------------------------------------

void DGroupMemberListPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}

void DGroupMemberListPage::on_showContexMenu()
{
    m_moreMenu->show();
    m_moreMenu->raise();
}

void DGroupMemberListPage::on_hintMsgpage(bool value)
{
    if (!value)
        m_hint->hide();
}

void DGroupMemberListPage::on_contexMenu_clicked(int id)
{
    m_moreMenu->hide();
    switch (id) {
    case Information:
        delete m_informationPage.data();
        m_informationPage = new DGroupManagementPage(this, m_groupId);
        connect(m_informationPage.data(), &QObject::destroyed, this, &DGroupMemberListPage::on_deleteSubPages);
        connect(m_informationPage.data(), &DGroupManagementPage::signal_update, this,
                &DGroupMemberListPage::on_updateGroupInfo);
        m_informationPage->show();
        m_informationPage->raise();
        QTimer::singleShot(10, this, &DGroupMemberListPage::on_fetchGroupInfo);
        hideMainTabBar();
        break;
    case Authority: {
        DGroupUserInfo own;
        own.loadFromDB(m_groupId, currentUserId());
        delete m_authorityPage.data();
        m_authorityPage = new DGroupSetManagerPage(this, m_groupId, quint8(own.userRole));
        connect(m_authorityPage.data(), &DGroupSetManagerPage::userUpdateFromGroup, this,
                &DGroupMemberListPage::on_userUpdateFromGroup, Qt::QueuedConnection);
        showSubPage(m_authorityPage);
        break;
    }
    case TransferOwnership:
        delete m_ownershipPage.data();
        m_ownershipPage = new DGroupAddManagerPage(this, m_groupId);
        showSubPage(m_ownershipPage);
        break;
    case DissolveGroup:
        dissolveGroup();
        return;
    case QuitGroup:
        quitGroup();
        return;
    case DeviceTransfer:
        delete m_transferPage.data();
        m_transferPage = new DGroupTransferSearchPage(this, m_groupId);
        m_transferPage->setGroupName(m_group.groupName);
        showSubPage(m_transferPage);
        break;
    case AudioSettings:
        delete m_audioPage.data();
        m_audioPage = new DGroupAudioSettingsPage(m_groupId, this);
        showSubPage(m_audioPage);
        qDebug().noquote() << timeOfDay() << QFileInfo(QStringLiteral(__FILE__)).fileName() << "Audio Settings";
        break;
    default:
        break;
    }
    setContentHeight(0);
}

void DGroupMemberListPage::quitGroup()
{
    QPointer<DGroupMemberListPage> self(this);
    const int answer = HintMsgPage::question(this, tr("Quit the group?"));
    if (!self || answer == HintMsgPage::Cancel || answer != HintMsgPage::Ok || m_busy)
        return;
    m_busy = true;
    if (!m_loading) {
        m_loading = new LoadingPage(this, QString());
        m_loading->raise();
        m_loading->show();
        QCoreApplication::processEvents();
        if (!self)
            return;
    }
    const QPair<quint8, QList<quint64>> reply = quitFromGroup(m_groupId);
    if (!self)
        return;
    delete m_loading.data();
    if (reply.first == 1) {
        const QList<quint64> ids = reply.second;
        emit stopAlarmWithNoDev(ids);
        if (!self)
            return;
        emit groupDeleted(m_groupId);
        if (!self)
            return;
        hide();
        deleteLater();
    } else {
        showHint(resultCodeText(reply.first));
    }
    m_busy = false;
}

void DGroupMemberListPage::dissolveGroup()
{
    {
        DGroupDevInfoList devices(m_groupId, nullptr);
        if (!devices.isEmptyInCache()) {
            showHint(tr("The group which owns devices can not be dissolved."));
            return;
        }
    }
    if (isLocalMode())
        return;
    m_busy = true;
    delete m_dissolvePage.data();
    m_dissolvePage = new DGroupDeleteVerifyPage(this, m_groupId);
    connect(m_dissolvePage.data(), &DGroupDeleteVerifyPage::signal_DeleteGroup, this,
            &DGroupMemberListPage::slots_groupDeleted, Qt::QueuedConnection);
    showSubPage(m_dissolvePage);
    setContentHeight(0);
}

void DGroupMemberListPage::on_fetchGroupInfo()
{
    if (m_informationPage)
        m_informationPage->fetchGroupInfo();
}

void DGroupMemberListPage::on_updateGroupInfo(DGroupInfo& info)
{
    emit signal_update(info);
    showGroupHeader(info);
}

void DGroupMemberListPage::slots_groupDeleted(quint64 groupId)
{
    emit groupDeleted(groupId);
    hide();
    deleteLater();
}

void DGroupMemberListPage::on_deleteSubPages()
{
    // Each held page is a guarded pointer: only the destroyed one is
    // forgotten, and the audio page (hidden, not deleted) stays held.
}

// --- tabs ---------------------------------------------------------------------

void DGroupMemberListPage::switchTo(QWidget* list, QToolButton* selected, QToolButton* other)
{
    if (m_shownList == list)
        return;
    selected->setStyleSheet(tabSheet(true));
    other->setStyleSheet(tabSheet(false));
    m_shownList->hide();
    m_contentLayout->removeWidget(m_shownList);
    m_contentLayout->insertWidget(2, list, 2);
    m_shownList = list;
    m_shownList->show();
}

void DGroupMemberListPage::on_btnUser_clicked()
{
    switchTo(m_userList, m_btnUser, m_btnDevice);
}

void DGroupMemberListPage::on_btnDevice_clicked()
{
    switchTo(m_deviceList, m_btnDevice, m_btnUser);
}

// --- rows ---------------------------------------------------------------------

void DGroupMemberListPage::on_userListBtn_clicked(DGroupUserInfo* info)
{
    delete m_userDetailPage.data();
    if (!info)
        return;
    qDebug().noquote() << timeOfDay() << QFileInfo(QStringLiteral(__FILE__)).fileName() << info->userId;
    m_userDetailPage = new DGroupUserDetailPage(this, info->groupId, info->userId, true);
    showSubPage(m_userDetailPage);
}

void DGroupMemberListPage::on_userListCotextMenu_triggered(QAction* action, quint64 groupId, quint64 userId)
{
    if (!action)
        return;
    const QString text = action->text();
    if (text == DGroupUserListWidget::tr("Authorize")) {
        delete m_userAddDevicePage.data();
        m_userAddDevicePage = new DGroupUserAddDevicePage(this, groupId, userId);
        showSubPage(m_userAddDevicePage);
    } else if (text == DGroupUserListWidget::tr("Deauthorize")) {
        delete m_userDelDevicePage.data();
        m_userDelDevicePage = new DGroupUserDelDevicePage(this, groupId, userId);
        showSubPage(m_userDelDevicePage);
    }
}

void DGroupMemberListPage::on_deviceListBtn_clicked(DGroupDevInfo* info)
{
    delete m_deviceDetailPage.data();
    delete m_detailDevice;
    m_detailDevice = nullptr;
    if (!info)
        return;
    m_detailDevice = new DGroupDevInfo(info->groupId, info->deviceId);
    m_detailDevice->copy(info);
    m_deviceDetailPage = new DGroupDeviceDetailPage(this, m_detailDevice, true);
    showSubPage(m_deviceDetailPage);
}

void DGroupMemberListPage::on_deviceListCotextMenu_triggered(QAction* action, quint64 groupId, quint64 deviceId)
{
    if (!action)
        return;
    const QString text = action->text();
    if (text == DGroupDeviceListWidget::tr("Claim Device")) {
        delete m_claimPage.data();
        m_claimPage = new DGroupClaimDevicePage(this, groupId, deviceId, nullptr);
        connect(m_claimPage.data(), &DGroupClaimDevicePage::claimDeviceSuccess, this,
                &DGroupMemberListPage::claimDeviceSuccess);
        showSubPage(m_claimPage);
    } else if (text == DGroupDeviceListWidget::tr("Authorize")) {
        delete m_deviceAddUserPage.data();
        m_deviceAddUserPage = new DGroupDeviceAddUserPage(this, groupId, deviceId);
        showSubPage(m_deviceAddUserPage);
    } else if (text == DGroupDeviceListWidget::tr("Deauthorize")) {
        delete m_deviceDelUserPage.data();
        m_deviceDelUserPage = new DGroupDeviceDelUserPage(this, groupId, deviceId);
        showSubPage(m_deviceDelUserPage);
    } else if (text == DGroupDeviceListWidget::tr("Batch Removal")) {
        delete m_removalPage.data();
        m_removalPage = new DGroupDelDevicePage(this, groupId, 0);
        showSubPage(m_removalPage);
    }
}

void DGroupMemberListPage::on_userUpdateFromGroup(quint64 groupId, quint64 userId, quint64 kind)
{
    if (!m_userList)
        return;
    if (kind == 0) {
        m_userList->removeUser(groupId, userId);
    } else if (kind == 1 || kind == 2) {
        DGroupUserInfo changed;
        changed.userRole = kind == 1 ? GroupRoleManager : GroupRoleOperator;
        m_userList->updateRoleFromNotify(groupId, userId, &changed);
    }
}

// --- operations for the Device tab -------------------------------------------

void DGroupMemberListPage::reloadDeviceList()
{
    if (m_deviceList)
        m_deviceList->reload();
}

void DGroupMemberListPage::removeDeviceFromList(quint64 deviceId)
{
    if (m_deviceList)
        m_deviceList->removeDevice(deviceId);
}

void DGroupMemberListPage::setDeviceOnline(quint64 deviceId, quint8 state)
{
    if (m_deviceList)
        m_deviceList->setOnlineState(deviceId, state);
}

void DGroupMemberListPage::setDeviceName(quint64 deviceId, const QString& name)
{
    if (m_deviceList)
        m_deviceList->setDeviceName(deviceId, name);
}

void DGroupMemberListPage::setDevicesOnline(QList<QPair<quint64, quint8>> entries)
{
    if (m_deviceList)
        m_deviceList->setOnlineStates(entries);
}

void DGroupMemberListPage::reloadUserList()
{
    if (m_userList)
        m_userList->reload();
}

void DGroupMemberListPage::removeUserFromList(quint64 userId)
{
    if (m_userList)
        m_userList->removeUser(m_groupId, userId);
}

void DGroupMemberListPage::setUserOnline(quint64 userId, quint8 state)
{
    if (m_userList)
        m_userList->setOnlineState(userId, state);
}

void DGroupMemberListPage::setUsersOnline(QList<QPair<quint64, quint8>> entries)
{
    if (m_userList)
        m_userList->setOnlineStates(entries);
}

void DGroupMemberListPage::updateUserAuthorization(quint64 userId, quint8 role)
{
    if (userId == currentUserId()) {
        m_role = role;
        if (m_userList)
            m_userList->setViewerRole(role);
        if (m_deviceList)
            m_deviceList->setViewerRole(role);
    }
    if (m_userList)
        m_userList->setUserRole(userId, role);
    if (m_userDetailPage)
        m_userDetailPage->updateUserRole(userId, role);
    buildMoreMenu();
}

void DGroupMemberListPage::setCurrentUserRole(quint8 role)
{
    m_role = role;
    if (m_userList) {
        m_userList->setViewerRole(role);
        m_userList->setUserRole(currentUserId(), role);
    }
    if (m_deviceList)
        m_deviceList->setViewerRole(role);
    buildMoreMenu();
}

void DGroupMemberListPage::refreshUserDetailPage()
{
    if (m_userDetailPage)
        m_userDetailPage->refreshDevices();
}

void DGroupMemberListPage::updateUserDetailDevices(quint64 userId, QList<quint64> deviceIds)
{
    // 0 stands for devices leaving the group, which no member keeps.
    if (m_userDetailPage && (userId == 0 || userId == m_userDetailPage->userId()))
        m_userDetailPage->removeDevices(deviceIds);
}

void DGroupMemberListPage::onDeviceClaimResult(NotifyInfoIncludeHeader& notifyInfo)
{
    if (m_claimPage)
        m_claimPage->onDeviceClaimResult(&notifyInfo);
}
