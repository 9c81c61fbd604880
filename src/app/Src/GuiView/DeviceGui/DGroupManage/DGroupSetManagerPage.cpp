#include "DGroupSetManagerPage.h"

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

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QTime>
#include <QTimerEvent>
#include <QVBoxLayout>

DGroupSetManagerPage::DGroupSetManagerPage(QWidget* parent, quint64 groupId, quint8 viewerRole)
    : BasePage(parent, 2, true), m_groupId(groupId), m_viewerRole(viewerRole)
{
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &DGroupSetManagerPage::on_hintMsgPage);

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr(" Authority Management"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupSetManagerPage::on_btnCancel_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_list = new DGroupUserListWidget(this, groupId);
    m_list->setAddButtonVisible(false);
    m_list->setListMode(1);
    m_list->setViewerRole(viewerRole);
    connectQueued(m_list, SIGNAL(contextMenuTriggered(QAction*, quint64, quint64)), this,
                  SLOT(on_cotextMenu_triggered(QAction*, quint64, quint64)));
    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->setAlignment(Qt::AlignTop);
    content->addWidget(m_list);
    setContentLayout(content);
    setVisibleContentHeight(contentHeight());
    m_list->setFixedHeight(contentHeight());
    m_timerId = startTimer(NetworkConfig::getInstance()->MaxTimeInterval);
}

DGroupSetManagerPage::~DGroupSetManagerPage()
{
    delete m_loading.data();
}

void DGroupSetManagerPage::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
        return;
    }
    BasePage::timerEvent(event);
}

void DGroupSetManagerPage::on_btnCancel_clicked()
{
    hide();
    deleteLater();
}

void DGroupSetManagerPage::on_hintMsgPage(bool isJump)
{
    if (!isJump)
        m_hint->hide();
}

void DGroupSetManagerPage::on_deleteSubPages() {}

void DGroupSetManagerPage::showHint(const QString& text)
{
    delete m_loading.data();
    m_hint->showMsg(text, false, 0x10);
}

void DGroupSetManagerPage::showLoading()
{
    if (!m_loading)
        m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    QCoreApplication::processEvents();
}

void DGroupSetManagerPage::on_cotextMenu_triggered(QAction* action, quint64 groupID, quint64 userID)
{
    if (!action)
        return;
    DGroupUserInfo member(groupID);
    member.loadFromDB(groupID, userID);
    member.userId = userID;
    const QString text = action->text();
    if (text == DGroupUserListWidget::tr("Revoke Manager"))
        setManagerRole(&member, 3);
    else if (text == DGroupUserListWidget::tr("Remove From Group"))
        removeMember(&member);
    else if (text == DGroupUserListWidget::tr("Set Manager"))
        setManagerRole(&member, 2);
}

void DGroupSetManagerPage::setManagerRole(DGroupUserInfo* member, quint8 role)
{
    if (!member || isLocalMode() || (role != 2 && role != 3) || m_busy)
        return;
    m_busy = true;
    showLoading();
    m_role = role;
    // The member is addressed by id: the list may re-sort during the wait.
    const quint64 userId = member->userId;
    QPointer<DGroupSetManagerPage> self(this);
    const quint8 r = setGroupManager(member->groupId, role, userId);
    if (!self)
        return;
    m_busy = false;
    QString message;
    if (r == 1) {
        m_list->setUserRole(userId, role);
        emit userUpdateFromGroup(m_groupId, userId, role == 2 ? 1 : 2);
        if (!self)
            return;
        message = role == 2 ? tr("Set manager successfully.") : tr("Revoke manager successfully.");
    } else {
        message = resultCodeText(r);
    }
    showHint(message);
}

void DGroupSetManagerPage::removeMember(DGroupUserInfo* member)
{
    if (!member || isLocalMode() || m_busy)
        return;
    QPointer<DGroupSetManagerPage> self(this);
    const int answer = HintMsgPage::question(this, tr("Are you sure to remove the users from the group?"));
    if (!self || answer != HintMsgPage::Ok)
        return;
    m_busy = true;
    showLoading();
    const quint64 groupId = member->groupId;
    const quint64 userId = member->userId;
    const quint8 r = removeUserFromGroup(groupId, QList<quint64>() << userId);
    if (!self)
        return;
    m_busy = false;
    if (r != 1) {
        showHint(resultCodeText(r));
        return;
    }
    showHint(tr("Remove the users successfully"));
    m_list->removeUser(groupId, userId);
    emit userUpdateFromGroup(groupId, userId, 0);
}
