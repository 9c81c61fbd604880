#pragma once

#include "BasePage.h"
#include "NotifyPageFrame.h"

#include <QPointer>

class DeviceTransReqNotify;
class DeviceTransReqNotifyList;
class HintMsgPage;
class NotifySummary;
class QPlainTextEdit;
class QPushButton;

// Answers one pending device transfer request.
class DeviceTransReviewPage : public BasePage
{
    Q_OBJECT
public:
    DeviceTransReviewPage(QWidget* parent, DeviceTransReqNotifyList* list);

    void setNotify(DeviceTransReqNotify* request, NotifySummary* entry);
    void retranslateUi();
    HintMsgPage* msgPanel() const { return m_msgPanel; }
    QPushButton* agreeButton() const { return m_frame.agreeButton; }
    QPushButton* refuseButton() const { return m_frame.refuseButton; }
    QPushButton* deleteButton() const { return m_frame.deleteButton; }
    QPlainTextEdit* contentEdit() const { return m_frame.contentEdit; }
    NavigationBar* navigationBar() const { return m_frame.navigationBar; }
    // Sends the answer; the service's result byte (255 when none came, 0
    // while an earlier answer still waits and nothing was sent).
    quint8 answer(quint8 decision);

signals:
    void notifyDeleted(NotifySummary* entry);

public slots:
    void on_btnPrePage_clicked();
    void on_btnDelete_clicked();
    void on_btnAgree_clicked();
    void on_btnRefuse_clicked();

private:
    DeviceTransReqNotifyList* m_list;
    // Guarded: the entry list may drop either while the page shows them.
    QPointer<DeviceTransReqNotify> m_request;
    QPointer<NotifySummary> m_entry;
    NotifyPageFrame m_frame;
    HintMsgPage* m_msgPanel = nullptr;
    bool m_answering = false;
};
