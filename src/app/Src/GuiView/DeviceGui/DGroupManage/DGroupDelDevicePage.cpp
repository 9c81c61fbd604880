#include "DGroupDelDevicePage.h"

#include "ClientSession.h"
#include "DGroupDeleteDeviceListWidget.h"
#include "DGroupDevInfo.h"
#include "DGroupProcessor.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "NavigationBar.h"
#include "RequestWait.h"
#include "ScreenPara.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DGroupDelDevicePage::DGroupDelDevicePage(QWidget* parent, quint64 groupId, quint64 unused)
    : BasePage(parent, 2, true), m_groupId(groupId), m_unused(unused)
{
    const int H = ScreenPara::instance()->screenHeight();
    const int W = ScreenPara::instance()->screenWidth();
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Remove Device"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    setSelectText(tr("Select All"));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupDelDevicePage::on_btnPrePage_clicked);
    connectQueued(m_navigationBar, SIGNAL(rightClicked()), this, SLOT(slot_selectAllBtn_clicked()));
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &DGroupDelDevicePage::on_hintMsgPage);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_list = new DGroupDeleteDeviceListWidget(this, groupId, 0);
    m_list->setCheckable(true);
    connect(m_list, &DGroupDeleteDeviceListWidget::signal_listButton_clicked, this,
            &DGroupDelDevicePage::on_deviceListBtn_clicked);

    m_confirm = new QPushButton(tr("Confirm"), this);
    m_confirm->setFocusPolicy(Qt::NoFocus);
    m_confirm->setFixedHeight(int(H * 0.074));
    QFont font = m_confirm->font();
    font.setPixelSize(15 * H / 568);
    m_confirm->setFont(font);
    connectQueued(m_confirm, SIGNAL(clicked()), this, SLOT(on_btnDelDevice_clicked()));
    const int margin = int(W * 0.02);
    auto* buttonBox = new QHBoxLayout;
    buttonBox->setContentsMargins(margin, margin, margin, margin);
    buttonBox->addWidget(m_confirm);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->setAlignment(Qt::AlignTop);
    content->addWidget(m_list);
    content->addLayout(buttonBox);
    content->addStretch();
    setContentLayout(content);
    m_list->setFixedHeight(contentHeight() + bottomBarHeight() - m_confirm->height() - 2 * margin);
}

DGroupDelDevicePage::~DGroupDelDevicePage()
{
    delete m_loading.data();
}

void DGroupDelDevicePage::setSelectText(const QString& text)
{
    m_selectText = text;
    m_navigationBar->setRightText(text);
}

void DGroupDelDevicePage::slot_selectAllBtn_clicked()
{
    if (m_selectText == tr("Select All")) {
        m_list->selectAll(true);
        setSelectText(tr("Select None"));
    } else {
        m_list->selectAll(false);
        setSelectText(tr("Select All"));
    }
}

void DGroupDelDevicePage::on_deviceListBtn_clicked(DGroupDevInfo*)
{
    setSelectText(m_list->isAllSelected() ? tr("Select None") : tr("Select All"));
}

void DGroupDelDevicePage::on_btnDelDevice_clicked()
{
    if (m_list->selectedCount() == 0) {
        m_hint->setSubmitValue(false);
        m_hint->setText(tr("Select devices, please."));
        m_hint->show();
        m_hint->raise();
        return;
    }
    // A second Confirm while the request waits sends nothing.
    if (m_loading)
        return;
    QList<quint64> ids;
    for (const DGroupDevInfo* d : m_list->currentList()) {
        if (d->checked)
            ids.append(d->deviceId);
    }
    m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    QPointer<DGroupDelDevicePage> self(this);
    const quint8 r = removeDeviceFromGroup(m_groupId, ids);
    if (!self)
        return;
    delete m_loading.data();
    const QString text = r == 1 ? tr("Remove successfully.The device to be added to the system can only be "
                                     "re-registered or transferred.")
                                : resultCodeText(r);
    m_hint->showMsg(text, true, 0x10);
}

void DGroupDelDevicePage::on_hintMsgPage(bool value)
{
    m_hint->hide();
    if (value)
        on_btnPrePage_clicked();
}

void DGroupDelDevicePage::on_btnPrePage_clicked()
{
    m_list->clearSelection();
    hide();
    deleteLater();
}
