#pragma once

#include "BasePage.h"

#include <QPointer>

class DGroupUserInfo;
class DGroupUserListWidget;
class HintMsgPage;
class LoadingPage;
class NavigationBar;
class QAction;

// " Authority Management": the creator sets and revokes managers; the
// creator and the managers remove members.
class DGroupSetManagerPage : public BasePage
{
    Q_OBJECT
public:
    DGroupSetManagerPage(QWidget* parent, quint64 groupId, quint8 viewerRole);
    ~DGroupSetManagerPage() override;

    DGroupUserListWidget* userList() const { return m_list; }
    HintMsgPage* hintPage() const { return m_hint; }
    quint8 viewerRole() const { return m_viewerRole; }

signals:
    void userUpdateFromGroup(quint64 groupId, quint64 userId, quint64 flag);

public slots:
    void on_btnCancel_clicked();
    quint64 getCurGroupID() const { return m_groupId; }

private slots:
    void on_hintMsgPage(bool isJump);
    void on_deleteSubPages();
    void on_cotextMenu_triggered(QAction* action, quint64 groupID, quint64 userID);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void setManagerRole(DGroupUserInfo* member, quint8 role);
    void removeMember(DGroupUserInfo* member);
    void showHint(const QString& text);
    void showLoading();

    quint64 m_groupId = 0;
    quint8 m_viewerRole = 0;
    HintMsgPage* m_hint = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    DGroupUserListWidget* m_list = nullptr;
    quint8 m_role = 0;
    int m_timerId = 0;
    bool m_busy = false;
    QPointer<LoadingPage> m_loading;
};
