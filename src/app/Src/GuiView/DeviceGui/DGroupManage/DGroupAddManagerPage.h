#pragma once

#include "BasePage.h"

#include <QPointer>

class DGroupUserInfo;
class DGroupUserListWidget;
class HintMsgPage;
class LoadingPage;
class NavigationBar;

// "Transfer Group Ownership": the creator picks one of the managers and
// asks the service to hand the group over; the manager approves later.
class DGroupAddManagerPage : public BasePage
{
    Q_OBJECT
public:
    DGroupAddManagerPage(QWidget* parent, quint64 groupId);
    ~DGroupAddManagerPage() override;

    void setUserRole(quint64 userId, quint8 role);

    quint64 groupId() const { return m_groupId; }
    DGroupUserListWidget* userList() const { return m_list; }
    HintMsgPage* hintPage() const { return m_hint; }

public slots:
    void on_hintMsgPage(bool isJump);
    void on_btnClosed_clicked();
    void on_userListBtn_clicked(DGroupUserInfo* member);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    quint64 m_groupId = 0;
    HintMsgPage* m_hint = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    DGroupUserListWidget* m_list = nullptr;
    // Id of the chosen manager, 0 for none: the row itself may go while
    // the question is open.
    quint64 m_chosenUserId = 0;
    int m_timerId = 0;
    QPointer<LoadingPage> m_loading;
};
