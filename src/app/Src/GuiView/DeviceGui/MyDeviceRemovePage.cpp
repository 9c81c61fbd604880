#include "MyDeviceRemovePage.h"

#include "ClientSession.h"
#include "DGroupProcessor.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "MyDeviceInfo.h"
#include "MyDeviceRemoveListWidget.h"
#include "NavigationBar.h"
#include "RequestWait.h"
#include "StyleConstants.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

MyDeviceRemovePage::MyDeviceRemovePage(QWidget* parent, quint64 firstId, quint64 secondId)
    : BasePage(parent, 2, true), m_firstId(firstId), m_secondId(secondId)
{
    const int H = refHeight();
    const int W = refWidth();
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &MyDeviceRemovePage::on_btnPrePage_clicked);
    connectQueued(m_navigationBar, SIGNAL(rightClicked()), this, SLOT(slot_selectAllBtn_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &MyDeviceRemovePage::on_hintMsgPage);

    m_list = new MyDeviceRemoveListWidget(this, firstId, secondId);
    m_list->setCheckable(true);
    connect(m_list, &MyDeviceRemoveListWidget::signal_listButton_clicked, this,
            &MyDeviceRemovePage::on_deviceListBtn_clicked);

    m_confirm = new QPushButton(this);
    m_confirm->setFocusPolicy(Qt::NoFocus);
    m_confirm->setFixedHeight(int(0.074 * H));
    m_confirm->setStyleSheet(QSS_BLUE_BUTTON.sheet());
    QFont f = m_confirm->font();
    f.setPixelSize(15 * H / 568);
    m_confirm->setFont(f);
    connectQueued(m_confirm, SIGNAL(clicked()), this, SLOT(on_btnDelDevice_clicked()));
    const int margin = int(0.02 * W);
    auto* buttonBox = new QHBoxLayout;
    buttonBox->setContentsMargins(margin, margin, margin, margin);
    buttonBox->addWidget(m_confirm);

    m_list->setFixedHeight(contentHeight() + bottomBarHeight() - m_confirm->height() - 2 * margin);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->setAlignment(Qt::AlignTop);
    content->addWidget(m_list);
    content->addLayout(buttonBox);
    setContentLayout(content);
    retranslateUi();
}

MyDeviceRemovePage::~MyDeviceRemovePage()
{
    delete m_loading.data();
}

void MyDeviceRemovePage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Remove Device"));
    setSelectText(m_list->isAllSelected() ? tr("Select None") : tr("Select All"));
    m_confirm->setText(tr("Confirm"));
    m_hint->retranslateUi();
}

void MyDeviceRemovePage::setSelectText(const QString& text)
{
    m_selectText = text;
    m_navigationBar->setRightText(text);
}

void MyDeviceRemovePage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}

void MyDeviceRemovePage::slot_selectAllBtn_clicked()
{
    if (m_selectText == tr("Select All")) {
        m_list->selectAll(true);
        setSelectText(tr("Select None"));
    } else {
        m_list->selectAll(false);
        setSelectText(tr("Select All"));
    }
}

void MyDeviceRemovePage::on_deviceListBtn_clicked(MyDeviceInfo*)
{
    setSelectText(m_list->isAllSelected() ? tr("Select None") : tr("Select All"));
}

void MyDeviceRemovePage::on_btnDelDevice_clicked()
{
    if (m_list->selectedCount() == 0) {
        m_hint->showMsg(tr("Select devices, please."), false, 0x10);
        return;
    }
    if (m_loading)
        return;
    m_work = m_list->currentList();
    m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    QList<quint64> ids;
    for (const MyDeviceInfo* d : qAsConst(m_work)) {
        if (d->checked)
            ids.append(d->deviceId);
    }
    QPointer<MyDeviceRemovePage> self(this);
    const QPair<quint8, QList<quint64>> reply = removeMyDevice(ids);
    if (!self)
        return;
    delete m_loading.data();
    m_work.clear();
    if (reply.first == 1) {
        emit stopAlarmWithNoDev(reply.second);
        if (!self)
            return;
        m_hint->showMsg(tr("Remove devices successfully."), true, 0x10);
    } else {
        m_hint->showMsg(resultCodeText(reply.first), true, 0x10);
    }
    emit signal_RefreshMyDevice();
}

void MyDeviceRemovePage::on_hintMsgPage(bool done)
{
    m_hint->hide();
    if (!done)
        return;
    m_list->clearSelection();
    hide();
    deleteLater();
}
