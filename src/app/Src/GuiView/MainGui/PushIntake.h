#pragma once

#include "NotifyInfoIncludeHeader.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QMultiMap>
#include <QObject>
#include <QPair>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class DGroupJoinNotify;
class DGroupJoinNotifyList;
class DeviceTransReqNotify;
class DeviceTransReqNotifyList;
class NotifySummaryList;
class QTimer;

// The service's pushes from the cloud link to the tabs: queued as they
// arrive, stored in the local cache, acknowledged, then listed and passed
// on as signals. The Notify tab shows what it lists.
//
// A push is acknowledged only once what it adds to the cache is committed:
// an acknowledged push is in the cache, or its acknowledgement was never
// sent. Each turn stores its slice in a transaction of its own, begun and
// ended within the turn, so no other writer's statement shares it (and no
// failure of theirs rolls it back). Its entries' writes (requests aside)
// and its commit, the disk's sync, run on a thread of their own while the
// event loop goes on and reads the next slice's payloads ahead; the slice
// is acknowledged and passed on once the commit has ended, and the next
// turn waits for that. The queue holds only pushes not stored yet; what
// memory keeps for showing is bounded by the lists.
//
// A turn whose writes the cache refuses (a full disk, a read-only file,
// another program's lock) keeps its pushes, unacknowledged, at the head of
// the queue and tries again RetryMs later: a push received is stored and
// acknowledged once the cache takes writes again, or never acknowledged.
// While refused, the queue keeps at most KeptBytes of pushes; later ones
// are dropped unacknowledged. No statement of a turn waits for another
// program's lock: the window's thread stays free while one is held.
class PushIntake : public QObject
{
    Q_OBJECT
public:
    // Sends the acknowledgements of a turn's pushes, in order.
    using Acknowledger = std::function<void(const QList<NotifyInfoIncludeHeader>&)>;

    explicit PushIntake(QObject* parent = nullptr);
    ~PushIntake() override;

    // A push as the cloud link hands it on, for the signed-in account; it
    // is taken in at the next turn of the event loop, or during a burst
    // once the last turn's commit has ended and GatherMs have passed since
    // that turn began.
    void enqueue(const NotifyInfoIncludeHeader& notify);
    // One turn: a slice of the queue, about SliceMs of work, stored; once
    // its commit has ended, acknowledged and passed on. Further turns
    // follow by themselves.
    void takeTurn();
    // A commit syncs the disk, which takes milliseconds: a burst goes in
    // few large slices, with the event loop free while each commits.
    static constexpr int SliceMs = 30;
    static constexpr int GatherMs = 20;
    // The entries of a slice are written off the window's thread, which
    // waits for them only when it needs the cache meanwhile: this bounds
    // that wait.
    static constexpr int MaxPerTurn = 16384;
    int queuedCount() const;
    // Nothing queued and no turn waiting for its commit.
    bool isIdle() const;

    // Why the cache refuses the pushes' writes, as the user is told; empty
    // while it takes them.
    QString refusal() const;
    bool isRefused() const { return m_refusedCode != 0; }
    static constexpr int RetryMs = 500;
    static constexpr qint64 KeptBytes = 64 * 1024 * 1024;
    // For tests: the wait before a refused turn is tried again, and the
    // bytes kept while refused; 0 or less restores the default.
    void setRetryInterval(int ms) { m_retryMs = ms > 0 ? ms : RetryMs; }
    void setKeptLimit(qint64 bytes) { m_keptLimit = bytes > 0 ? bytes : KeptBytes; }

    // Where acknowledgements go; the cloud link unless set.
    void setAcknowledger(Acknowledger ack);
    // Turns are also taken on this timer; a value of 0 or less restores
    // ProcessIntervalMs.
    static constexpr int ProcessIntervalMs = 1000;
    void setProcessInterval(int ms);
    int processInterval() const;

    NotifySummaryList* summaryList() const { return m_summaryList.get(); }
    DGroupJoinNotifyList* joinList() const { return m_joinList.get(); }
    DeviceTransReqNotifyList* transferList() const { return m_transferList.get(); }

public slots:
    void on_combStatusChangedInfoTimer_timeout();
    void on_combDvcInOutGroupInfoTimer_timeout();

signals:
    // The cache began or ceased to refuse the pushes' writes.
    void refusalChanged();
    // After a turn that took pushes in: the notify ids of the entries it
    // listed, oldest first.
    void taken(const QList<quint64>& listedIds);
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
    struct Taken;
    struct Queued {
        NotifyInfoIncludeHeader notify;
        quint64 account = 0;
    };
    struct Kind;
    struct Kinds;

    void kick();
    void prepare();
    void setRefused(int code, int kept);
    void keepFront(std::vector<Queued>& kept);
    void describe(Taken& t) const;
    void store(Taken& t, const QString& now);
    void finishTurn(bool committed);
    void dispatch(Taken& t);
    bool listEntry(Taken& t);

    std::deque<Queued> m_queue;
    qint64 m_queuedBytes = 0;
    // The SQLite code of the refusal, 0 while the cache takes writes; the
    // pushes dropped for the bound meanwhile.
    int m_refusedCode = 0;
    int m_dropped = 0;
    QDeadlineTimer m_retryAt;
    int m_retryMs = RetryMs;
    qint64 m_keptLimit = KeptBytes;
    // From the start of a turn to its acknowledgements; the slice taken and
    // the pushes left out for belonging to another account.
    bool m_inTurn = false;
    // From the end of a turn's commit until its signals have been passed on.
    bool m_finishing = false;
    std::vector<Taken> m_slice;
    int m_otherAccount = 0;
    QElapsedTimer m_sinceTurn;
    Acknowledger m_ack;
    std::unique_ptr<NotifySummaryList> m_summaryList;
    std::unique_ptr<DGroupJoinNotifyList> m_joinList;
    std::unique_ptr<DeviceTransReqNotifyList> m_transferList;
    // Of the turn being passed on: entries listed, and how many of its new
    // entries memory skips (the list would drop them at once).
    QList<quint64> m_listed;
    int m_skipInMemory = 0;
    QTimer* m_kickTimer = nullptr;
    // The queue's first pushes, read ahead by prepare while the last slice
    // is written: the head of the next slice. Counted in m_queuedBytes.
    std::vector<Taken> m_next;
    QTimer* m_prepareTimer = nullptr;
    QTimer* m_processTimer = nullptr;
    QTimer* m_onlineTimer = nullptr;
    QTimer* m_moveTimer = nullptr;
    QMultiMap<quint64, QPair<quint64, quint8>> m_deviceOnline;
    QMultiMap<quint64, QPair<quint64, quint8>> m_userOnline;
    QMultiMap<QPair<quint64, quint64>, QList<quint64>> m_moveIn;
    QMultiMap<QPair<quint64, quint64>, QList<quint64>> m_moveOut;
};
