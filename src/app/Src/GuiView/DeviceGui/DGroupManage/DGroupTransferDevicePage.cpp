#include "DGroupTransferDevicePage.h"

#include "ClientSession.h"
#include "DGroupDevInfo.h"
#include "DGroupTransferDeviceListWidget.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "NavigationBar.h"
#include "NetworkConfig.h"
#include "ScreenPara.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

DGroupTransferDevicePage::DGroupTransferDevicePage(QWidget* parent, quint64 sourceGroupId, quint64 targetGroupId)
    : BasePage(parent, 2, true), m_sourceGroupId(sourceGroupId), m_targetGroupId(targetGroupId)
{
    const int H = ScreenPara::instance()->screenHeight();
    const int W = ScreenPara::instance()->screenWidth();
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();

    m_rightText = tr("Select All");
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Transfer Devices"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    m_navigationBar->setRightText(m_rightText);
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupTransferDevicePage::on_btnPrePage_clicked);
    connectQueued(m_navigationBar, SIGNAL(rightClicked()), this, SLOT(slot_selectAllBtn_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_list = new DGroupTransferDeviceListWidget(this, sourceGroupId, targetGroupId);
    connect(m_list, &DGroupTransferDeviceListWidget::signal_listButton_clicked, this,
            &DGroupTransferDevicePage::on_devListButton_clicked);
    connect(m_list, &DGroupTransferDeviceListWidget::transferDevicesSuccess, this,
            &DGroupTransferDevicePage::slot_transferDevicesSuccess);

    const int margin = int(W * 0.02);
    m_confirm = new QPushButton(tr("Confirm"), this);
    m_confirm->setFocusPolicy(Qt::NoFocus);
    m_confirm->setFixedHeight(int(H * 0.074));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton{color: white; background: rgb(80,236,80); border-radius: 3px;"
                                            " font: %1px \"Microsoft YaHei\";}")
                                 .arg(15 * 640 / 568));
    connectQueued(m_confirm, SIGNAL(clicked()), this, SLOT(on_transferDevice_clicked()));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(margin, margin, margin, margin);
    bottom->addWidget(m_confirm);

    auto* content = new QVBoxLayout;
    content->setAlignment(Qt::AlignTop);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_list);
    content->addStretch();
    content->addLayout(bottom);
    setContentLayout(content);
    m_list->setBodyHeight(contentHeight() + bottomBarHeight() - m_confirm->height() - 2 * margin);
    m_startTimerId = startTimer(NetworkConfig::getInstance()->MaxTimeInterval, Qt::CoarseTimer);
}

DGroupTransferDevicePage::~DGroupTransferDevicePage()
{
    delete m_loading.data();
}

void DGroupTransferDevicePage::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_startTimerId) {
        BasePage::timerEvent(event);
        return;
    }
    killTimer(m_startTimerId);
    m_startTimerId = 0;
    m_list->fetchDevices();
}

void DGroupTransferDevicePage::setTargetGroup(quint64 targetGroupId)
{
    m_targetGroupId = targetGroupId;
    m_list->setTargetGroupId(targetGroupId);
    m_list->clearTicks();
}

void DGroupTransferDevicePage::setRightButtonText(const QString& text)
{
    m_rightText = text;
    m_navigationBar->setRightText(text);
}

void DGroupTransferDevicePage::on_devListButton_clicked(DGroupDevInfo*)
{
    setRightButtonText(m_list->isAllTicked() ? tr("Select None") : tr("Select All"));
}

void DGroupTransferDevicePage::slot_selectAllBtn_clicked()
{
    if (m_rightText == tr("Select All")) {
        m_list->setAllTicked(true);
        setRightButtonText(tr("Select None"));
    } else {
        m_list->setAllTicked(false);
        setRightButtonText(tr("Select All"));
    }
}

void DGroupTransferDevicePage::showHint(const QString& text)
{
    delete m_loading.data();
    m_hint->showMsg(text, false, 0x10);
}

void DGroupTransferDevicePage::on_transferDevice_clicked()
{
    if (m_loading)
        return;
    m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    QPointer<DGroupTransferDevicePage> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return;
    const int ticks = m_list->tickCount();
    QString text;
    if (ticks == 0)
        text = tr("Select devices, please.");
    else if (ticks > kMaxTransfer)
        text = tr("You can not transfer more than 50 devices at one time.");
    else
        text = m_list->transferTickedDevices();
    if (!self)
        return;
    showHint(text);
}

void DGroupTransferDevicePage::on_btnPrePage_clicked()
{
    m_list->clearTicks();
    m_list->exitSearch();
    on_devListButton_clicked(nullptr);
    hide();
}

void DGroupTransferDevicePage::slot_transferDevicesSuccess(bool ok)
{
    on_btnPrePage_clicked();
    if (ok)
        emit transferDevicesSuccess();
}
