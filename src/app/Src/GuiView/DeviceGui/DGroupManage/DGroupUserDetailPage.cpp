#include "DGroupUserDetailPage.h"

#include "DGroupAuthDevInfo.h"
#include "DGroupDevInfo.h"
#include "DGroupDeviceDetailPage.h"
#include "DGroupUserAuthDeviceListWidget.h"
#include "DGroupUserInfo.h"
#include "GroupButton.h"
#include "ImageConstants.h"
#include "ListWidget.h"
#include "NavigationBar.h"
#include "RowDelegate.h"
#include "ScreenPara.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DGroupUserDetailPage::DGroupUserDetailPage(QWidget* parent, quint64 groupId, quint64 userId, bool showDevices)
    : BasePage(parent, 2, true), m_groupId(groupId), m_userId(userId), m_showDevices(showDevices)
{
    const int H = ScreenPara::instance()->screenHeight();
    const int W = ScreenPara::instance()->screenWidth();
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("User Information"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupUserDetailPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_headRow = new GroupButton(this);
    m_headRow->setFixedSize(W, int(H * 0.12));
    m_headRow->setIconPixmap(QPixmap(IMG_DEFAULT_USER));
    m_signatureRow = new GroupButton(this);
    m_signatureRow->setTitle(tr("Signature"));
    m_signatureRow->setFixedHeight(int(H * 0.08));
    m_signatureRow->tooltipEnabled = false;
    m_permissionsRow = new GroupButton(this);
    m_permissionsRow->setTitle(tr("Permissions"));
    m_permissionsRow->setFixedHeight(int(H * 0.08));
    m_permissionsRow->tooltipEnabled = false;
    m_list = new ListWidget(this);
    m_list->addWidget(m_signatureRow, true);
    m_list->addWidget(m_permissionsRow, true);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_headRow);
    content->addWidget(m_list);
    if (m_showDevices) {
        const int space = int(H * 0.05);
        m_devices = new DGroupUserAuthDeviceListWidget(this, groupId, userId);
        connect(m_devices, &DGroupUserAuthDeviceListWidget::signal_listButton_clicked, this,
                &DGroupUserDetailPage::on_deviceListBtn_clicked);
        content->addSpacing(space);
        content->addWidget(m_devices);
        m_devices->setListHeight(contentHeight() + bottomBarHeight() - m_headRow->height() - 2 * int(H * 0.08)
                                 - space);
    }
    content->addStretch();
    setContentLayout(content);
    fillFromCache();
}

DGroupUserDetailPage::~DGroupUserDetailPage()
{
    delete m_detailPage.data();
    delete m_detailDevice;
    delete m_member;
}

void DGroupUserDetailPage::fillFromCache()
{
    const int H = ScreenPara::instance()->screenHeight();
    m_member = new DGroupUserInfo;
    m_member->loadFromDB(m_groupId, m_userId);
    if (m_member->userName.isEmpty())
        return;
    const int side = int(H * 0.12);
    QPixmap head(userHeadImagePath(m_member->headImageId, m_member->userId));
    if (!head.isNull())
        m_headRow->setIconPixmap(head.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), side,
                                 side);
    m_headRow->setTitle(m_member->userName);
    m_signatureRow->setRightText(m_member->signature);
    m_permissionsRow->setRightText(RowDelegate::roleText(int(m_member->userRole)));
}

DGroupDeviceDetailPage* DGroupUserDetailPage::deviceDetailPage() const
{
    return m_detailPage.data();
}

void DGroupUserDetailPage::updateUserRole(quint64 userId, quint8 role)
{
    if (userId != m_userId)
        return;
    m_permissionsRow->setRightText(RowDelegate::roleText(role));
}

void DGroupUserDetailPage::refreshDevices()
{
    if (m_devices)
        m_devices->refresh();
}

void DGroupUserDetailPage::removeDevices(const QList<quint64>& deviceIds)
{
    if (m_devices)
        m_devices->removeDevices(deviceIds);
}

void DGroupUserDetailPage::on_deviceListBtn_clicked(DGroupAuthDevInfo* record)
{
    if (!m_deviceDetail || !record)
        return;
    delete m_detailPage.data();
    delete m_detailDevice;
    m_detailDevice = new DGroupDevInfo(record->groupId, record->deviceId);
    m_detailDevice->deviceName = record->deviceName;
    m_detailDevice->macAddr = record->macAddr;
    m_detailDevice->deviceType = record->deviceType;
    m_detailPage = new DGroupDeviceDetailPage(this, m_detailDevice, false);
    m_detailPage->setUserDetailEnabled(false);
    m_detailPage->show();
    m_detailPage->raise();
    connect(m_detailPage.data(), &QObject::destroyed, this, &DGroupUserDetailPage::on_deleteSubPages);
}

void DGroupUserDetailPage::on_deleteSubPages()
{
    // The destroyed page took no copy; the record made for it goes now.
    // isNull(): the page is mid-destruction, so no cast to its class.
    if (!m_detailPage.isNull())
        return;
    delete m_detailDevice;
    m_detailDevice = nullptr;
}

void DGroupUserDetailPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}
