#include "DGroupTransferSearchResultPage.h"

#include "ClientSession.h"
#include "DGroupInfo.h"
#include "DGroupTransferDevicePage.h"
#include "GroupButton.h"
#include "ImageConstants.h"
#include "KitUtils.h"
#include "ListWidget.h"
#include "NavigationBar.h"
#include "ScreenPara.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DGroupTransferSearchResultPage::DGroupTransferSearchResultPage(QWidget* parent, quint64 sourceGroupId)
    : BasePage(parent, 2, true), m_sourceGroupId(sourceGroupId)
{
    const int H = ScreenPara::instance()->screenHeight();
    const int W = ScreenPara::instance()->screenWidth();
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Group Information"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this,
            &DGroupTransferSearchResultPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_groupRow = new GroupButton(this);
    m_groupRow->setIconPixmap(QPixmap(IMG_DEVICE_GATEWAY), 0, 0);
    m_groupRow->setFixedSize(W, int(H * 0.12));
    m_groupRow->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_describeRow = new GroupButton(this);
    m_describeRow->setTitle(tr("Description"));
    m_describeRow->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_describeRow->setStyleSheet(QStringLiteral("border: none; font: %1px \"Microsoft YaHei\";").arg(15 * 640 / 568));
    m_describeRow->setFixedHeight(int(H * 0.08));
    m_describeRow->setContentMargins(0, 0, int(W * 0.03), 0);
    m_list = new ListWidget(this);
    m_list->setStyleSheet(QStringLiteral("border:none;"));
    m_list->setMargins(int(W * 0.05), 0, 0, 0);
    m_list->addWidget(m_describeRow, true);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_groupRow);
    content->addWidget(m_list);
    content->addStretch();
    setContentLayout(content);

    m_transferButton = new QPushButton(tr("Devices Transfer"), this);
    m_transferButton->setFocusPolicy(Qt::NoFocus);
    m_transferButton->setFixedHeight(bottomBarHeight());
    m_transferButton->setStyleSheet(
        QStringLiteral("QPushButton{color: white; background: rgb(80,236,80); border-radius: 3px;"
                       " font: %1px \"Microsoft YaHei\";}")
            .arg(15 * 640 / 568));
    connectQueued(m_transferButton, SIGNAL(clicked()), this, SLOT(on_btnDeviceTransfer_clicked()));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(m_transferButton);
    setBottomBarLayout(bottom);
    setVisibleContentHeight(contentHeight());

    m_devicePage = new DGroupTransferDevicePage(this, sourceGroupId, 0);
    m_devicePage->hide();
    connect(m_devicePage, &DGroupTransferDevicePage::transferDevicesSuccess, this,
            &DGroupTransferSearchResultPage::on_btnPrePage_clicked, Qt::QueuedConnection);
}

void DGroupTransferSearchResultPage::showGroups(const QHash<quint64, DGroupInfo*>& groups)
{
    const int W = ScreenPara::instance()->screenWidth();
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        const DGroupInfo* g = it.value();
        if (!g)
            continue;
        m_targetGroupId = g->groupId;
        m_groupRow->setTitle(g->groupName);
        m_groupRow->setTipText(tr("ID: ") + idToString(g->groupId));
        m_describeRow->setRightText(g->describe);
        m_describeRow->setContentMargins(int(W * 0.05), 0, int(W * 0.05), 0);
        m_devicePage->setTargetGroup(g->groupId);
    }
}

void DGroupTransferSearchResultPage::on_btnDeviceTransfer_clicked()
{
    m_devicePage->show();
    m_devicePage->raise();
}

void DGroupTransferSearchResultPage::on_btnPrePage_clicked()
{
    hide();
    emit sendLocalMsg(9, QByteArray());
}
