#include "MyDeviceInfoPage.h"

#include "ImageConstants.h"
#include "MyDeviceInfo.h"
#include "NavigationBar.h"
#include "editFrameButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

MyDeviceInfoPage::MyDeviceInfoPage(MyDeviceInfo* device, QWidget* parent)
    : BasePage(parent, 2, true), m_device(device)
{
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &MyDeviceInfoPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    QString name, id, mac, group;
    if (device) {
        // The group name is taken afresh from the account's groups.
        device->updateGroupName(device->groupId);
        name = device->deviceName;
        id = QString::number(device->deviceId);
        mac = device->macAddr;
        group = device->groupName;
    }
    const int h = int(0.065 * refHeight());
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    for (const QString& text : {name, id, mac, group}) {
        auto* row = new editFrameButton(QString(), text, true, h, this);
        m_rows.append(row);
        box->addWidget(row);
    }
    box->addSpacing(h);
    box->addStretch();
    setContentLayout(box);
    retranslateUi();
}

MyDeviceInfoPage::~MyDeviceInfoPage() = default;

void MyDeviceInfoPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Device Information"));
    m_rows.at(0)->setCaption(tr("Device name:"));
    m_rows.at(1)->setCaption(QStringLiteral("ID: "));
    m_rows.at(2)->setCaption(QStringLiteral("MAC: "));
    m_rows.at(3)->setCaption(tr("Group"));
}

void MyDeviceInfoPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}
