#pragma once

#include "BasePage.h"

#include <QPointer>

class HintMsgPage;
class NavigationBar;
class NotifySummary;
class QLabel;

// Shows one notification in full; can delete it.
class ViewNotifyDetailsPage : public BasePage
{
    Q_OBJECT
public:
    explicit ViewNotifyDetailsPage(QWidget* parent);

    void setEntry(NotifySummary* entry);
    void retranslateUi();
    HintMsgPage* msgPanel() const { return m_msgPanel; }
    QLabel* contentLabel() const { return m_contentLabel; }
    QLabel* titleLabel() const { return m_titleLabel; }

signals:
    void notifyDeleted(NotifySummary* entry);

private slots:
    void on_btnDelete_clicked();

private:
    // Guarded: the entry list may drop the entry while it is shown.
    QPointer<NotifySummary> m_entry;
    NavigationBar* m_navigationBar = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    QLabel* m_contentLabel = nullptr;
    HintMsgPage* m_msgPanel = nullptr;
};
