#pragma once

#include "BasePage.h"
#include "NotifyPageFrame.h"

#include <QPointer>

class HintMsgPage;
class NotifySummary;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Shows one notification in full; can delete it.
class ViewNotifyDetailsPage : public BasePage
{
    Q_OBJECT
public:
    explicit ViewNotifyDetailsPage(QWidget* parent);

    void setNotify(NotifySummary* entry);
    void retranslateUi();
    HintMsgPage* msgPanel() const { return m_msgPanel; }
    QLabel* titleLabel() const { return m_frame.titleLabel; }
    QPushButton* deleteButton() const { return m_frame.deleteButton; }
    QPlainTextEdit* contentEdit() const { return m_frame.contentEdit; }
    NavigationBar* navigationBar() const { return m_frame.navigationBar; }

signals:
    void notifyDeleted(NotifySummary* entry);

public slots:
    void on_btnPrePage_clicked();
    void on_btnDelete_clicked();

private:
    // Guarded: the entry list may drop the entry while it is shown.
    QPointer<NotifySummary> m_entry;
    NotifyPageFrame m_frame;
    HintMsgPage* m_msgPanel = nullptr;
};
