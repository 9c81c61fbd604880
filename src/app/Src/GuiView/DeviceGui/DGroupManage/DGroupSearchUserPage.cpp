#include "DGroupSearchUserPage.h"

#include "ClientSession.h"
#include "DGroupInviteUserPage.h"
#include "DGroupUserInfo.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "RequestWait.h"
#include "SearchBar.h"
#include "UserLoginProcessor.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

DGroupSearchUserPage::DGroupSearchUserPage(QWidget* parent, quint64 groupId)
    : BasePage(parent, 2, true), m_groupId(groupId)
{
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Search"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupSearchUserPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();

    m_searchBar = new SearchBar(this);
    m_searchBar->setPlaceholderText(tr("Please input user account"));
    connectQueued(m_searchBar, SIGNAL(searchInputCompleted(QString&)), this, SLOT(on_searchBar(QString&)));
    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addSpacing(int(0.026 * refHeight()));
    content->addWidget(m_searchBar);
    content->addStretch();
    setContentLayout(content);
}

DGroupSearchUserPage::~DGroupSearchUserPage()
{
    // Sub-pages going with this page report to no one.
    if (m_invitePage)
        disconnect(m_invitePage.data(), nullptr, this, nullptr);
    delete m_loading.data();
}

void DGroupSearchUserPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_searchBar->setEditFocus();
}

void DGroupSearchUserPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}

void DGroupSearchUserPage::showHint(const QString& text)
{
    delete m_loading.data();
    m_hint->showMsg(text, false, 0x10);
}

void DGroupSearchUserPage::on_searchBar(QString& text)
{
    if (text.isEmpty()) {
        showHint(tr("Please input user account."));
        return;
    }
    if (m_loading)
        return; // a search is already waiting
    m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    QCoreApplication::processEvents();
    m_searchedText = text;
    QPointer<DGroupSearchUserPage> self(this);
    const QPair<quint8, FoundUser> reply = searchUserByName(m_searchedText);
    if (!self)
        return;
    delete m_loading.data();
    if (reply.first != 1) {
        showHint(resultCodeText(reply.first));
        return;
    }
    if (reply.second.userName != m_searchedText) {
        showHint(tr("No users were searched."));
        return;
    }
    if (isGroupUserInCache(m_groupId, reply.second.userId)) {
        showHint(tr("The user has been a member of this group."));
        return;
    }
    delete m_invitePage.data();
    m_invitePage = new DGroupInviteUserPage(this, m_groupId);
    m_invitePage->setUserInfo(reply.second);
    m_invitePage->show();
    connect(m_invitePage.data(), &QObject::destroyed, this, &DGroupSearchUserPage::on_deleteSubPages);
    connect(m_invitePage.data(), &BasePage::sendLocalMsg, this, &DGroupSearchUserPage::processLocalMsg);
    m_searchedText.clear();
}

void DGroupSearchUserPage::on_deleteSubPages()
{
    m_invitePage = nullptr;
}

void DGroupSearchUserPage::processLocalMsg(quint16 cmdCode, QByteArray)
{
    if (cmdCode != 9)
        return;
    hide();
    deleteLater();
}
