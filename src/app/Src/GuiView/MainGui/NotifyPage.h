#pragma once

#include "BasePage.h"
#include "LogoutLimit.h"
#include "NotifyInfoIncludeHeader.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QMultiMap>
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
class QLabel;
class QPushButton;
class QTimer;
class ViewNotifyDetailsPage;

// The Notify tab: the account's notifications as rows, latest first, and the
// intake that turns service pushes into entries and signals for the tabs.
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

    NotifySummaryList* summaryList() const { return m_summaryList; }
    DGroupJoinNotifyList* joinList() const { return m_joinList; }
    DeviceTransReqNotifyList* transferList() const { return m_transferList; }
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
    int queuedCount() const { return m_queue.size(); }
    // Pushes held for intake at most: past it the oldest are dropped (and
    // logged). A day of pushes to one account stays far below it.
    static constexpr int QueueLimit = 50000;
    // True when every queued push is taken in and its row, if shown, made.
    bool isIntakeIdle() const { return m_queue.isEmpty() && m_unshown.isEmpty(); }
    // How often queued pushes are taken in; a value of 0 or less restores
    // ProcessIntervalMs. Tests shorten it.
    static constexpr int ProcessIntervalMs = 1000;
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
    void sceneAccessInfoChanged(quint64 sceneId, quint16 notifyType, quint8 access);
    void userListOnlineChanged(quint64 groupId, QList<QPair<quint64, quint8>> states);
    void dvcListOnlineChanged(quint64 groupId, QList<QPair<quint64, quint8>> states);
    void deviceNameChanged(quint64 groupId, quint64 deviceId, const QString& name);
    void userInOutGroup(quint64 groupId, quint64 userId, quint8 joined);
    void dvcListInOutGroup(quint64 firstId, quint64 secondId, QList<quint64> deviceIds, quint8 in);
    void getDeviceClaimRslt(NotifyInfoIncludeHeader& notifyInfo);
    void userAuthorizeChanged(quint64 groupId, quint64 userId, quint8 role);
    void groupDeleted(quint64 groupId);
    void curUserRemoved(quint64 groupId);
    void deviceAuthChanged(quint16 type, quint64 groupId, quint64 userId, QList<quint64> deviceIds,
                           QList<quint64> alarmSceneIds);
    void updateSceneListByTransfer(quint64 sceneId);
    void userLoginInElse(quint64 userId);
    void stopAlarmSceneIdList(QList<quint64> sceneIds);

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
    void dispatch(const NotifyInfoIncludeHeader& notify);
    // One turn of the intake: a slice of the queue and of the rows still to
    // make, each kept to about a frame's time so the window stays answering.
    void takeSlice();
    void makeUnshownRows();
    void commitPushes();
    void trimRows();
    // Makes and lists the entry; false when it was already stored.
    bool addEntry(const NotifyInfoIncludeHeader& notify, const QString& title, const QString& content);

    NavigationBar* m_navigationBar = nullptr;
    QLabel* m_headerLabel = nullptr;
    QPushButton* m_readAllButton = nullptr;
    QPushButton* m_deleteAllButton = nullptr;
    ListWidget* m_rowList = nullptr;
    HintMsgPage* m_msgPanel = nullptr;
    DGroupReviewPage* m_groupReviewPage = nullptr;
    DeviceTransReviewPage* m_transferReviewPage = nullptr;
    ViewNotifyDetailsPage* m_detailsPage = nullptr;
    NotifySummaryList* m_summaryList = nullptr;
    DGroupJoinNotifyList* m_joinList = nullptr;
    DeviceTransReqNotifyList* m_transferList = nullptr;
    QTimer* m_trimTimer = nullptr;
    bool m_busy = false;
    LogoutLimit m_logoutLimit;
    int m_headerHeight = 0;

    QList<NotifyInfoIncludeHeader> m_queue;
    int m_droppedPushes = 0;
    bool m_inSlice = false;
    // Ids of entries taken in whose rows are not made yet, oldest first.
    QList<quint64> m_unshown;
    // Ids of the slice being taken in that the cache already holds.
    QSet<quint64> m_storedInSlice;
    QElapsedTimer m_sinceRows;
    // A burst's slices share a transaction, committed when the queue runs
    // dry and at least every quarter of a second.
    bool m_inTransaction = false;
    QElapsedTimer m_sinceCommit;
    QTimer* m_sliceTimer = nullptr;
    QTimer* m_processTimer = nullptr;
    QTimer* m_onlineTimer = nullptr;
    QTimer* m_moveTimer = nullptr;
    QMultiMap<quint64, QPair<quint64, quint8>> m_deviceOnline;
    QMultiMap<quint64, QPair<quint64, quint8>> m_userOnline;
    QMultiMap<QPair<quint64, quint64>, QList<quint64>> m_moveIn;
    QMultiMap<QPair<quint64, quint64>, QList<quint64>> m_moveOut;
};
