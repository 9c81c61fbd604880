#include "DGroupClaimDevicePage.h"

#include "ClientSession.h"
#include "DGroupClaimDevicePwdPage.h"
#include "DGroupDevInfo.h"
#include "DevicePage.h"
#include "GroupButton.h"
#include "ImageConstants.h"
#include "ListWidget.h"
#include "NavigationBar.h"
#include "ScreenPara.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString rowSheet(int units)
{
    return QStringLiteral("border: none; font: %1px \"Microsoft YaHei\";").arg(units * 640 / 568);
}
} // namespace

DGroupClaimDevicePage::DGroupClaimDevicePage(QWidget* parent, quint64 groupId, quint64 deviceId,
                                             DGroupDevInfo* device)
    : BasePage(parent, 2, true), m_groupId(groupId), m_deviceId(deviceId), m_device(device)
{
    if (!m_device) {
        m_device = new DGroupDevInfo(groupId, deviceId, this);
        m_device->loadFromDB(groupId, deviceId);
    }
    const int H = ScreenPara::instance()->screenHeight();
    const int W = ScreenPara::instance()->screenWidth();

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Device Information"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupClaimDevicePage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_titleRow = new GroupButton(this);
    m_titleRow->setIconPixmap(QPixmap(m_device->deviceType == 2 ? IMG_DEVICE_GATEWAY : IMG_DEVICE_CPU));
    m_titleRow->setTitle(m_device->deviceName);
    m_titleRow->setFixedSize(W, int(H * 0.12));
    m_titleRow->setStyleSheet(rowSheet(14));

    m_macRow = new GroupButton(this);
    m_macRow->setTitle(QStringLiteral("MAC"));
    m_macRow->setRightText(m_device->macAddr);
    m_macRow->setFixedHeight(int(H * 0.08));
    m_macRow->setContentMargins(0, 0, int(W * 0.03), 0);
    m_macRow->tooltipEnabled = false;
    m_macRow->setStyleSheet(rowSheet(14));

    m_describeRow = new GroupButton(this);
    m_describeRow->setTitle(tr("Description"));
    m_describeRow->setRightText(m_device->describe);
    m_describeRow->setFixedHeight(int(H * 0.08));
    m_describeRow->setContentMargins(0, 0, int(W * 0.03), 0);
    m_describeRow->tooltipEnabled = false;
    m_describeRow->setStyleSheet(rowSheet(15));

    m_list = new ListWidget(this);
    m_list->addWidget(m_macRow, true);
    m_list->addWidget(m_describeRow, true);
    m_list->setMargins(int(W * 0.05), 0, 0, 0);

    m_claimButton = new QPushButton(this);
    m_claimButton->setFocusPolicy(Qt::NoFocus);
    m_claimButton->setFixedHeight(bottomBarHeight());
    m_claimButton->setStyleSheet(rowSheet(15));
    m_claimButton->setText(DevicePage::hasMyDevice(deviceId) ? tr("The device has been claimed, click to return.")
                                                              : tr("Device Claim"));
    connectQueued(m_claimButton, SIGNAL(clicked()), this, SLOT(on_btnClaimDevice_clicked()));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(m_claimButton);
    setBottomBarLayout(bottom);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_titleRow);
    content->addWidget(m_list);
    content->addSpacing(int(H * 0.05));
    content->addStretch();
    setContentLayout(content);
    setVisibleContentHeight(contentHeight());
}

DGroupClaimDevicePage::~DGroupClaimDevicePage() = default;

DGroupClaimDevicePwdPage* DGroupClaimDevicePage::passwordPage() const
{
    return m_passwordPage.data();
}

void DGroupClaimDevicePage::onDeviceClaimResult(NotifyInfoIncludeHeader* notify)
{
    if (m_passwordPage)
        m_passwordPage->onClaimResult(notify);
}

void DGroupClaimDevicePage::on_btnClaimDevice_clicked()
{
    if (m_claimButton->text() != tr("Device Claim")) {
        hide();
        deleteLater();
        return;
    }
    delete m_passwordPage.data();
    m_passwordPage = new DGroupClaimDevicePwdPage(this, m_groupId, m_deviceId, m_device->deviceType);
    connect(m_passwordPage.data(), &DGroupClaimDevicePwdPage::claimDeviceSuccess, this,
            &DGroupClaimDevicePage::on_claimDeviceSuccess);
    m_passwordPage->show();
    m_passwordPage->raise();
    connect(m_passwordPage.data(), &QObject::destroyed, this, &DGroupClaimDevicePage::on_deleteSubPages);
}

void DGroupClaimDevicePage::on_claimDeviceSuccess(const quint64 deviceId, const QString& text)
{
    m_claimButton->setText(tr("The device has been claimed, click to return."));
    emit claimDeviceSuccess(deviceId, text);
}

void DGroupClaimDevicePage::on_deleteSubPages()
{
    // The guarded pointer has already forgotten the password page.
}

void DGroupClaimDevicePage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}
