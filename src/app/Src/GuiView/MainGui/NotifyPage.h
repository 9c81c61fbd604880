#pragma once

#include "BasePage.h"
#include "LogoutLimit.h"
#include "NotifyInfoIncludeHeader.h"

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QTime>

class DGroupJoinNotifyList;
class DGroupReviewPage;
class DeviceTransReqNotifyList;
class DeviceTransReviewPage;
class HintMsgButton;
class HintMsgPage;
class ListWidget;
class NavigationBar;
class NotifySummary;
class NotifySummaryList;
class PushIntake;
class QLabel;
class QPushButton;
class QTimer;
class ViewNotifyDetailsPage;

// The Notify tab: the account's notifications as rows, latest first, as its
// push intake lists them. The other tabs take the intake's signals from
// intake(); the tab's own curUserRoleChanged adds its review page's.
class NotifyPage : public BasePage
{
    Q_OBJECT
public:
    NotifyPage(QWidget* parent, int pageKind);
    ~NotifyPage() override;

    void retranslateUi();
    void addOrUpdateRow(NotifySummary* entry);
    void updateHeader();
    void enqueueNotify(const NotifyInfoIncludeHeader& notify);

    PushIntake* intake() const { return m_intake; }
    NotifySummaryList* summaryList() const;
    DGroupJoinNotifyList* joinList() const;
    DeviceTransReqNotifyList* transferList() const;
    ListWidget* rowList() const { return m_rowList; }
    QLabel* headerLabel() const { return m_headerLabel; }
    QPushButton* readAllButton() const { return m_readAllButton; }
    QPushButton* deleteAllButton() const { return m_deleteAllButton; }
    NavigationBar* navigationBar() const { return m_navigationBar; }
    // The review and details pages are made when first asked for: most
    // starts open none of them.
    DGroupReviewPage* groupReviewPage();
    DeviceTransReviewPage* transferReviewPage();
    ViewNotifyDetailsPage* detailsPage();
    int queuedCount() const;
    // True when every queued push is taken in and its row, if shown, made.
    bool isIntakeIdle() const;
    // The intake's own timer besides its turns after each arrival; a value
    // of 0 or less restores its default.
    void setProcessInterval(int ms);
    int processInterval() const;
    HintMsgButton* rowFor(quint64 notifyId) const;
    bool isLogoutLimited() const { return m_logoutLimit.isLimited(); }

public slots:
    void setLogoutLimited(bool limited, QTime since);
    void on_loginModeChange();
    void on_btnAllReadNotify_clicked();
    void on_btnDeleteAllNotify_clicked();
    void on_btnDeleteOneNotify_clicked(NotifySummary* entry);
    void on_btnNotify_clicked();
    void on_btnLoginInOut_clicked();
    void slot_deleteMsg_timeout();
    void on_processPackTimer_timeout();
    void on_combStatusChangedInfoTimer_timeout();
    void on_combDvcInOutGroupInfoTimer_timeout();

signals:
    void getUnreadNotifyNum(quint16 count);
    void notifyLogout();
    void curUserRoleChanged(quint64 groupId, quint8 newRole);

private:
    // Runs f on each review or details page made so far.
    template <typename F>
    void forMadeSubPages(F f);
    void hideSubPages();
    NotifySummary* findEntry(quint64 notifyId) const;
    void fillRow(HintMsgButton* row, NotifySummary* entry);
    HintMsgButton* shownRow(const QObject* object) const;
    void removeRow(quint64 notifyId);
    // Entry, pending record and row of one notification.
    void removeNotifyById(quint64 id);
    void clearRows();
    void refreshContentHeight();
    quint16 unreadCount() const;
    // Rows for what the intake listed in a turn, made at once or in turns
    // of their own.
    void onTaken(const QList<quint64>& listedIds);
    // At least atLeast of them, or all when fewer are left.
    void showUnshownRows(int atLeast = 0);
    void on_rowTimer_timeout();
    void scheduleRows();
    bool inBurst() const;
    void makeUnshownRows(int atLeast);
    void trimRows();

    NavigationBar* m_navigationBar = nullptr;
    QLabel* m_headerLabel = nullptr;
    QPushButton* m_readAllButton = nullptr;
    QPushButton* m_deleteAllButton = nullptr;
    ListWidget* m_rowList = nullptr;
    HintMsgPage* m_msgPanel = nullptr;
    DGroupReviewPage* m_groupReviewPage = nullptr;
    DeviceTransReviewPage* m_transferReviewPage = nullptr;
    ViewNotifyDetailsPage* m_detailsPage = nullptr;
    PushIntake* m_intake = nullptr;
    QTimer* m_trimTimer = nullptr;
    bool m_busy = false;
    LogoutLimit m_logoutLimit;
    int m_headerHeight = 0;

    // Ids of entries taken in whose rows are not made yet, oldest first.
    QList<quint64> m_unshown;
    QElapsedTimer m_sinceRows;
    // Since the intake last passed entries on.
    QElapsedTimer m_sinceTaken;
    QTimer* m_rowTimer = nullptr;
};
