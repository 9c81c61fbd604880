#pragma once

#include "BasePage.h"

#include <QPointer>

class DGroupJoinNotify;
class DGroupJoinNotifyList;
class HintMsgPage;
class NavigationBar;
class NotifySummary;
class QLabel;
class QPushButton;

// Answers one pending group request (join, invitation, ownership offer).
class DGroupReviewPage : public BasePage
{
    Q_OBJECT
public:
    DGroupReviewPage(QWidget* parent, DGroupJoinNotifyList* list);

    void setRequest(DGroupJoinNotify* request, NotifySummary* entry);
    void retranslateUi();
    HintMsgPage* msgPanel() const { return m_msgPanel; }
    QPushButton* agreeButton() const { return m_agreeButton; }
    QPushButton* refuseButton() const { return m_refuseButton; }
    QLabel* contentLabel() const { return m_contentLabel; }
    // Sends the answer; the service's result byte (255 when none came).
    quint8 answer(bool agree);

signals:
    void notifyDeleted(NotifySummary* entry);
    void curUserRoleChanged(quint64 groupId, quint8 newRole);

private slots:
    void on_btnAgree_clicked();
    void on_btnRefuse_clicked();
    void on_btnDelete_clicked();

private:
    DGroupJoinNotifyList* m_list;
    // Guarded: the entry list may drop either while the page shows them.
    QPointer<DGroupJoinNotify> m_request;
    QPointer<NotifySummary> m_entry;
    NavigationBar* m_navigationBar = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_contentLabel = nullptr;
    QPushButton* m_agreeButton = nullptr;
    QPushButton* m_refuseButton = nullptr;
    HintMsgPage* m_msgPanel = nullptr;
};
