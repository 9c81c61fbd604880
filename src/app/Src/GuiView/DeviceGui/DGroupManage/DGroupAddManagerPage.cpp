#include "DGroupAddManagerPage.h"

#include "ClientSession.h"
#include "DGroupProcessor.h"
#include "DGroupUserInfo.h"
#include "DGroupUserListWidget.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "NetworkConfig.h"
#include "RequestWait.h"

#include <QHBoxLayout>
#include <QTimerEvent>
#include <QVBoxLayout>

DGroupAddManagerPage::DGroupAddManagerPage(QWidget* parent, quint64 groupId)
    : BasePage(parent, 2, true), m_groupId(groupId)
{
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connectQueued(m_hint, SIGNAL(submitClicked(bool)), this, SLOT(on_hintMsgPage(bool)));

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Transfer Group Ownership"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupAddManagerPage::on_btnClosed_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_list = new DGroupUserListWidget(this, groupId);
    m_list->managersTitle = true;
    m_list->setListMode(2);
    m_list->setAddButtonVisible(false);
    m_list->updateTitle();
    connectQueued(m_list, SIGNAL(signal_listButton_clicked(DGroupUserInfo*)), this,
                  SLOT(on_userListBtn_clicked(DGroupUserInfo*)));
    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_list);
    setContentLayout(content);
    setVisibleContentHeight(contentHeight());
    m_list->setFixedHeight(contentHeight());
    m_timerId = startTimer(NetworkConfig::getInstance()->MaxTimeInterval);
}

DGroupAddManagerPage::~DGroupAddManagerPage()
{
    delete m_loading.data();
}

void DGroupAddManagerPage::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        BasePage::timerEvent(event);
        return;
    }
    killTimer(m_timerId);
    m_timerId = 0;
    m_list->reload();
}

void DGroupAddManagerPage::setUserRole(quint64 userId, quint8 role)
{
    if (m_list)
        m_list->setUserRole(userId, role);
}

void DGroupAddManagerPage::on_btnClosed_clicked()
{
    hide();
    deleteLater();
}

void DGroupAddManagerPage::on_userListBtn_clicked(DGroupUserInfo* member)
{
    delete m_loading.data();
    if (!member || !m_list->rows().contains(member))
        return;
    m_chosenUserId = member->userId;
    // The name comes from the service; the panel renders rich text.
    const QString name = member->userName.toHtmlEscaped();
    QPointer<DGroupAddManagerPage> self(this);
    m_hint->exec(tr("Confirm to transfer ownership of the group to the manager: %1?").arg(name), false,
                 HintMsgPage::Ok | HintMsgPage::Cancel);
    Q_UNUSED(self);
}

void DGroupAddManagerPage::on_hintMsgPage(bool isJump)
{
    m_hint->hide();
    if (isJump) {
        hide();
        deleteLater();
        return;
    }
    if (m_chosenUserId == 0 || m_loading)
        return;
    m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    QPointer<DGroupAddManagerPage> self(this);
    const quint8 r = requestTransferGroup(m_groupId, m_chosenUserId);
    if (!self)
        return;
    QString message;
    if (r == 1)
        message = tr("The group ownership transfer request is sent successfully, please waiting for approval.");
    else
        message = resultCodeText(r);
    delete m_loading.data();
    m_hint->showMsg(message, r == 1, 0x10);
    m_chosenUserId = 0;
}
