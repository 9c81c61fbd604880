#pragma once

#include "BasePage.h"
#include "UserLoginProcessor.h"

#include <QPointer>

class GroupButton;
class HintMsgPage;
class LoadingPage;
class NavigationBar;
class QPushButton;

// The found account's profile with the button that invites it.
class DGroupInviteUserPage : public BasePage
{
    Q_OBJECT
public:
    DGroupInviteUserPage(QWidget* parent, quint64 groupId);
    ~DGroupInviteUserPage() override;

    void setUserInfo(const FoundUser& user);

    const FoundUser& userInfo() const { return m_user; }
    GroupButton* headerRow() const { return m_header; }
    GroupButton* signatureRow() const { return m_signature; }
    QPushButton* inviteButton() const { return m_invite; }
    HintMsgPage* hintPage() const { return m_hint; }

public slots:
    void on_btnPrePage_clicked();
    void on_btnInviteMember_clicked();
    void on_hintMsgPage(bool isJump);

private:
    quint64 m_groupId = 0;
    FoundUser m_user;
    NavigationBar* m_navigationBar = nullptr;
    HintMsgPage* m_hint = nullptr;
    GroupButton* m_header = nullptr;
    GroupButton* m_signature = nullptr;
    QPushButton* m_invite = nullptr;
    QPointer<LoadingPage> m_loading;
};
