#include "DGroupInviteUserPage.h"

#include "ClientSession.h"
#include "DGroupProcessor.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "RequestWait.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DGroupInviteUserPage::DGroupInviteUserPage(QWidget* parent, quint64 groupId)
    : BasePage(parent, 2, false), m_groupId(groupId)
{
    const int H = refHeight();
    const int W = refWidth();
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("User Information"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupInviteUserPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &DGroupInviteUserPage::on_hintMsgPage);

    m_header = new GroupButton(this);
    m_header->setIconPixmap(QPixmap(IMG_DEFAULT_USER));
    m_header->setFixedSize(W, int(0.12 * H));
    m_signature = new GroupButton(this);
    m_signature->setTitle(tr("Signature"));
    m_signature->setFixedHeight(int(0.08 * H));
    m_signature->setContentMargins(int(0.05 * W), 0, int(0.05 * W), 0);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_header);
    content->addWidget(m_signature);
    content->addStretch();
    setContentLayout(content);
    setVisibleContentHeight(contentHeight());

    m_invite = new QPushButton(this);
    m_invite->setFocusPolicy(Qt::NoFocus);
    m_invite->setFixedHeight(bottomBarHeight());
    connectQueued(m_invite, SIGNAL(clicked()), this, SLOT(on_btnInviteMember_clicked()));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_invite);
    setBottomBarLayout(bottom);
}

DGroupInviteUserPage::~DGroupInviteUserPage()
{
    delete m_loading.data();
}

void DGroupInviteUserPage::setUserInfo(const FoundUser& user)
{
    m_user = user;
    m_invite->setText(tr("Invite"));
    if (user.nickName.isEmpty()) {
        m_header->setTipText(user.userName);
    } else {
        m_header->setTitle(user.nickName);
        m_header->setTipText(tr("Account: ") + user.userName);
    }
    m_signature->setRightText(user.signature);
    m_header->setIconPixmap(QPixmap(userHeadImagePath(user.headImageId, user.userId)));
}

void DGroupInviteUserPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}

void DGroupInviteUserPage::on_btnInviteMember_clicked()
{
    if (m_loading)
        return; // the invitation is already on its way
    m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    QPointer<DGroupInviteUserPage> self(this);
    const quint8 r = inviteUserToGroup(m_groupId, m_user.userId);
    if (!self)
        return;
    QString message;
    if (r == 1) {
        m_hint->setSubmitValue(true);
        message = tr("The invitation was sent successfully.");
    } else {
        message = resultCodeText(r);
    }
    delete m_loading.data();
    m_hint->showMsg(message, r == 1, 0x10);
}

void DGroupInviteUserPage::on_hintMsgPage(bool isJump)
{
    m_hint->hide();
    if (isJump)
        emit sendLocalMsg(9, QByteArray());
}
