#include "PushIntake.h"

#include "AlarmMonitorNotify.h"
#include "ClientSession.h"
#include "DGroupDeleteNotify.h"
#include "DGroupJoinNotify.h"
#include "DGroupJoinNotifyList.h"
#include "DeviceAuthorizeNotify.h"
#include "DeviceInOutGroupNotify.h"
#include "DeviceTransApprovNotify.h"
#include "DeviceTransReqNotify.h"
#include "DeviceTransReqNotifyList.h"
#include "GroupNotifyRow.h"
#include "GroupSetAdminNotify.h"
#include "LocalDBOperator.h"
#include "NotifySummary.h"
#include "NotifySummaryList.h"
#include "SceneShareNotify.h"
#include "SceneTransferNotify.h"
#include "SummaryNotifyRow.h"
#include "SystemPushMessage.h"
#include "TcpToServer.h"
#include "UserInOutGroupNotify.h"
#include "UserOrDvcStateChangedNotify.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QTimer>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>

namespace {
// At least this many pushes go in each turn, whatever the clock says.
const int kMinPerTurn = 32;
// While another writer keeps a transaction open across turns, the next try
// comes this much later.
const int kBusyRetryMs = 10;
const char* kEntryPortrait = ":/Img_Common/Images/General/devMessagePressed.png";

bool isPendingGroupType(quint16 type)
{
    return type == 0x1A04 || type == 0x1A07 || type == 0x1A23;
}

bool isGroupAnswerType(quint16 type)
{
    return type == 0x1A05 || type == 0x1A08 || type == 0x1A24;
}
}

// One push of a turn, from its store to its signals.
struct PushIntake::Taken {
    explicit Taken(const NotifyInfoIncludeHeader& n) : notify(n) {}
    NotifyInfoIncludeHeader notify;
    // Its kind lists an entry and the payload reads as one.
    bool lists = false;
    // The entry was not in the cache before.
    bool isNew = false;
    // False when its entry could not be stored: then it is neither
    // acknowledged nor passed on.
    bool stored = true;
    SummaryNotifyRow row;
    // A pending request, and whether it goes into its list.
    std::unique_ptr<DGroupJoinNotify> join;
    std::unique_ptr<DeviceTransReqNotify> transfer;
    bool keepRequest = false;
};

PushIntake::PushIntake(QObject* parent)
    : QObject(parent),
      m_ack([](const QList<NotifyInfoIncludeHeader>& pushes) { TcpToServer::getInstance()->acknowledgePushes(pushes); }),
      m_summaryList(new NotifySummaryList(nullptr)),
      m_joinList(new DGroupJoinNotifyList(nullptr)),
      m_transferList(new DeviceTransReqNotifyList(nullptr))
{
    m_kickTimer = new QTimer(this);
    m_kickTimer->setSingleShot(true);
    connect(m_kickTimer, &QTimer::timeout, this, &PushIntake::takeTurn);
    // Through kick, so that its turn keeps GatherMs from the last one
    // instead of following it in the same pass of the timers.
    m_processTimer = new QTimer(this);
    connect(m_processTimer, &QTimer::timeout, this, &PushIntake::kick);
    m_processTimer->start(ProcessIntervalMs);
    m_onlineTimer = new QTimer(this);
    connect(m_onlineTimer, &QTimer::timeout, this, &PushIntake::on_combStatusChangedInfoTimer_timeout);
    m_moveTimer = new QTimer(this);
    connect(m_moveTimer, &QTimer::timeout, this, &PushIntake::on_combDvcInOutGroupInfoTimer_timeout);
}

PushIntake::~PushIntake()
{
    // Not left running on the cache when the program ends; what it commits
    // is not acknowledged, as after a kill.
    if (m_inTurn)
        LocalDBOperator::getInstance()->awaitBackgroundCommit();
}

void PushIntake::setAcknowledger(Acknowledger ack)
{
    m_ack = std::move(ack);
}

void PushIntake::setProcessInterval(int ms)
{
    m_processTimer->setInterval(ms > 0 ? ms : ProcessIntervalMs);
}

int PushIntake::processInterval() const
{
    return m_processTimer->interval();
}

namespace {
qint64 bytesOf(const NotifyInfoIncludeHeader& n)
{
    return qint64(n.getDataLength()) + qint64(sizeof(NotifyInfoIncludeHeader));
}
}

void PushIntake::enqueue(const NotifyInfoIncludeHeader& notify)
{
    // While the cache refuses writes, memory holds a bounded backlog; what
    // goes past it is not acknowledged, so not lost to the service's count.
    if (m_refusedCode != 0 && m_queuedBytes + bytesOf(notify) > m_keptLimit) {
        if (m_dropped++ == 0)
            qWarning().noquote() << QStringLiteral("notify: the cache refuses writes and %1 bytes of pushes wait; "
                                                   "later pushes are dropped unacknowledged")
                                        .arg(m_queuedBytes);
        return;
    }
    m_queuedBytes += bytesOf(notify);
    m_queue.push_back({notify, currentUserId()});
    kick();
}

void PushIntake::kick()
{
    if (m_queue.empty() || m_kickTimer->isActive())
        return;
    if (!m_retryAt.hasExpired()) {
        m_kickTimer->start(int(m_retryAt.remainingTime()));
        return;
    }
    // A push after a quiet spell goes in at once; during a burst the turns
    // keep apart, for the link to read and each commit to carry more.
    const qint64 since = m_sinceTurn.isValid() ? m_sinceTurn.elapsed() : GatherMs;
    m_kickTimer->start(int(qMax<qint64>(0, GatherMs - since)));
}

void PushIntake::takeTurn()
{
    // A receiver that turns the event loop must not start a second turn
    // inside the first.
    if (m_inTurn || m_queue.empty())
        return;
    // The cache refused the last turn: the next waits its time.
    if (!m_retryAt.hasExpired()) {
        kick();
        return;
    }
    LocalDBOperator* db = LocalDBOperator::getInstance();
    // Another writer's transaction is still open: its end is theirs, and
    // the pushes must not go into it.
    if (db->inTransaction()) {
        m_kickTimer->start(kBusyRetryMs);
        return;
    }
    m_inTurn = true;
    QElapsedTimer clock;
    clock.start();
    // Turns start GatherMs apart at least; the event loop is free while
    // a turn's commit runs, and a burst's next turn follows it at once.
    m_sinceTurn.start();
    const quint64 account = currentUserId();
    const QString now = NotifySummary::currentTimeText();
    std::vector<Taken>& slice = m_slice;
    slice.clear();
    slice.reserve(std::min<size_t>(m_queue.size(), 16384));
    int& otherAccount = m_otherAccount;
    otherAccount = 0;
    // Another program's lock makes the turn fail at once, to be tried
    // again, instead of holding the window's thread.
    const bool began = db->beginTransaction(LocalDBOperator::Busy::NoWait) == 1;
    const int failures = db->failureCount();
    while (!m_queue.empty() && (int(slice.size()) < kMinPerTurn || clock.elapsed() < SliceMs)) {
        Queued q = std::move(m_queue.front());
        m_queue.pop_front();
        m_queuedBytes -= bytesOf(q.notify);
        // Received for an account that is no longer the current one: not
        // stored under this one, and so not acknowledged.
        if (q.account != account) {
            ++otherAccount;
            continue;
        }
        slice.emplace_back(q.notify);
        describe(slice.back());
        // After a refused statement the rest of the slice is kept as it is.
        if (began && db->failureCount() == failures)
            store(slice.back(), now);
    }
    if (!began) {
        finishTurn(false);
        return;
    }
    if (db->failureCount() != failures)
        db->failTransaction();
    // The disk's sync goes on while the event loop runs; the slice waits
    // for it in m_slice, unacknowledged.
    db->commitTransactionInBackground(this, [this](bool committed) { finishTurn(committed); });
}

void PushIntake::keepFront(std::vector<Queued>& kept)
{
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        m_queuedBytes += bytesOf(it->notify);
        m_queue.push_front(std::move(*it));
    }
}

QString PushIntake::refusal() const
{
    switch (m_refusedCode) {
    case 0:
        return QString();
    case SQLITE_FULL:
        return tr("The disk is full: new messages wait to be saved");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return tr("Messages cannot be saved here (read-only): new ones wait");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return tr("Another program holds the message store: new messages wait");
    default:
        return tr("Messages cannot be saved (%1): new ones wait")
            .arg(QString::fromUtf8(sqlite3_errstr(m_refusedCode)));
    }
}

void PushIntake::setRefused(int code, int kept)
{
    if (code == m_refusedCode)
        return;
    if (code != 0)
        qWarning().noquote() << QStringLiteral("notify: the cache refuses writes (%1); %2 pushes kept unacknowledged "
                                               "until it takes them")
                                    .arg(QString::fromUtf8(sqlite3_errstr(code)))
                                    .arg(kept);
    else if (m_dropped > 0)
        qWarning().noquote() << QStringLiteral("notify: the cache takes writes again; %1 pushes were dropped "
                                               "unacknowledged meanwhile")
                                    .arg(m_dropped);
    else
        qInfo().noquote() << "notify: the cache takes writes again";
    if (code == 0)
        m_dropped = 0;
    m_refusedCode = code;
    emit refusalChanged();
}

void PushIntake::finishTurn(bool committed)
{
    std::vector<Taken> slice;
    slice.swap(m_slice);
    const int otherAccount = m_otherAccount;
    m_otherAccount = 0;
    const quint64 account = currentUserId();
    std::vector<Queued> kept;
    int listedNew = 0;
    QList<NotifyInfoIncludeHeader> acknowledged;
    acknowledged.reserve(int(slice.size()));
    for (Taken& t : slice) {
        if (t.lists && !committed) {
            t.stored = false;
            kept.push_back({t.notify, account});
            continue;
        }
        if (t.isNew)
            ++listedNew;
        acknowledged.append(t.notify);
    }
    if (!acknowledged.isEmpty())
        m_ack(acknowledged);
    if (!kept.empty()) {
        LocalDBOperator* db = LocalDBOperator::getInstance();
        int code = db->transactionErrorCode();
        if (code == 0)
            code = db->lastErrorCode() > 0 && db->lastErrorCode() < 256 ? db->lastErrorCode() : SQLITE_ERROR;
        setRefused(code, int(kept.size()));
        m_retryAt.setRemainingTime(m_retryMs);
        keepFront(kept);
    } else if (committed && std::any_of(slice.begin(), slice.end(), [](const Taken& t) { return t.lists; })) {
        setRefused(0, 0);
    }
    if (otherAccount > 0)
        qWarning().noquote() << QStringLiteral("notify: %1 pushes for an account signed out since; left unacknowledged")
                                    .arg(otherAccount);

    // Memory keeps the newest entries only: older ones of a long slice are
    // not made at all.
    m_listed.clear();
    m_skipInMemory = qMax(0, listedNew - NotifySummaryList::MemoryLimit);
    for (Taken& t : slice)
        if (t.stored)
            dispatch(t);
    const QList<quint64> listed = m_listed;
    m_listed.clear();
    m_inTurn = false;
    kick();
    if (!slice.empty())
        emit taken(listed);
}

void PushIntake::describe(Taken& t) const
{
    const NotifyInfoIncludeHeader& n = t.notify;
    const quint16 type = n.getNotifyType();
    const char* data = n.getData();
    const int length = int(n.getDataLength());
    if (length <= 0)
        return;
    const auto entry = [&t](bool parsed, const QString& title, const QString& text) {
        t.lists = parsed;
        t.row.notifyTitle = title;
        t.row.notifyContent = text;
    };
    bool ok = false;
    if (type == 0x1A01 || type == 0x1A09) {
        DGroupDeleteNotify r;
        ok = r.parse(data, type, length);
        entry(ok, r.title, r.text);
    } else if (isPendingGroupType(type) || isGroupAnswerType(type)) {
        std::unique_ptr<DGroupJoinNotify> r(new DGroupJoinNotify(nullptr));
        r->notifyId = n.getNotifyID();
        r->notifyType = type;
        r->srcId = n.srcId;
        r->destId = n.destId;
        ok = r->parse(data, type, n.getResult(), length);
        entry(ok, r->title, r->text);
        if (ok && isPendingGroupType(type))
            t.join = std::move(r);
    } else if (type == 0x1A06 || type == 0x1A0B || type == 0x1A0C) {
        UserInOutGroupNotify r;
        ok = r.parse(data, type, length);
        entry(ok, r.title, r.text);
    } else if (type == 0x1A0A || type == 0x1A0D || type == 0x1A38) {
        DeviceInOutGroupNotify r;
        ok = r.parse(data, type, length);
        entry(ok, r.title, r.text);
    } else if (type == 0x1A21) {
        // Its parse stores the request's devices: inside the turn's
        // transaction, with the entry.
        std::unique_ptr<DeviceTransReqNotify> r(new DeviceTransReqNotify(nullptr));
        r->notifyId = n.getNotifyID();
        r->notifyType = type;
        r->srcId = n.srcId;
        r->destId = n.destId;
        ok = r->parse(data, length);
        entry(ok, r->notifyTitle, r->notifyContent);
        if (ok)
            t.transfer = std::move(r);
    } else if (type == 0x1A22) {
        DeviceTransApprovNotify r;
        ok = r.parse(data, n.getResult(), length);
        entry(ok, r.notifyTitle, r.notifyContent);
    } else if (type >= 0x1A33 && type <= 0x1A36) {
        DeviceAuthorizeNotify r;
        ok = r.parse(data, type, length);
        entry(ok, r.title, r.text);
    } else if (type >= 0x1C08 && type <= 0x1C0A) {
        AlarmMonitorNotify r;
        ok = r.parseNotify(data, type, length);
        entry(ok, r.title, r.text);
    } else if (type == 0x1C12 || type == 0x1C13 || type == 0x1C16) {
        SceneShareNotify r;
        ok = r.parse(data, type, length);
        entry(ok, r.title, r.text);
    } else if (type == 0x1C14 || type == 0x1C15) {
        SceneTransferNotify r;
        ok = r.parse(data, type, length);
        entry(ok, r.title, r.text);
    } else if (type == 0x1A30) {
        GroupSetAdminNotify r;
        ok = r.parse(data, length);
        entry(ok, r.title, r.text);
    } else if (type == 0x2003) {
        SystemPushMessage r;
        ok = r.parse(data, length);
        entry(ok, r.title, r.text);
    } else {
        return;
    }
    if (!ok)
        qWarning().noquote() << QStringLiteral("notify: push %1 of kind 0x%2 with %3 payload bytes is damaged; "
                                               "acknowledged, not listed")
                                    .arg(n.getNotifyID())
                                    .arg(type, 4, 16, QLatin1Char('0'))
                                    .arg(length);
}

void PushIntake::store(Taken& t, const QString& now)
{
    if (!t.lists)
        return;
    const quint16 type = t.notify.getNotifyType();
    SummaryNotifyRow& row = t.row;
    row.notifyId = t.notify.getNotifyID();
    row.notifyType = type;
    row.notifyTime = now;
    static const QString portrait = QString::fromLatin1(kEntryPortrait);
    row.portraitPath = portrait;
    row.needProcessFlag = (isPendingGroupType(type) || type == 0x1A21) ? 1 : 0;
    row.unreadStatus = 0;
    row.processStatus = 0;
    t.isNew = insertNewSummaryNotifyRow(row) == 1;
    if (!t.isNew)
        return;
    if (t.join && !m_joinList->findNotify(row.notifyId)) {
        saveGroupJoinNotify(t.join.get());
        t.keepRequest = true;
    } else if (t.transfer && !m_transferList->findNotify(row.notifyId)) {
        saveDeviceTransReqNotify(t.transfer.get());
        t.keepRequest = true;
    }
}

bool PushIntake::listEntry(Taken& t)
{
    if (!t.lists || !t.isNew)
        return false;
    if (m_skipInMemory > 0) {
        --m_skipInMemory;
        return true;
    }
    m_summaryList->appendToList(notifySummaryOf(t.row));
    m_listed.append(t.row.notifyId);
    return true;
}

void PushIntake::dispatch(Taken& t)
{
    NotifyInfoIncludeHeader& notify = t.notify;
    const quint16 type = notify.getNotifyType();
    const char* data = notify.getData();
    const int length = int(notify.getDataLength());
    if (type == 0x1A40) {
        emit getDeviceClaimRslt(notify);
        return;
    }
    if (length <= 0)
        return;
    if (type == 0x1207) {
        // The account id sits at bytes 16..23.
        if (length < 24)
            return;
        emit userLoginInElse(qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(data) + 16));
        return;
    }
    if (type == 0x1A01 || type == 0x1A09) {
        DGroupDeleteNotify record;
        if (!record.parse(data, type, length) || !listEntry(t))
            return;
        if (type == 0x1A01) {
            emit groupDeleted(record.groupId);
        } else {
            emit curUserRemoved(record.groupId);
            emit stopAlarmSceneIdList(record.stopAlarmSceneIds);
        }
        return;
    }
    if (isPendingGroupType(type)) {
        listEntry(t);
        if (t.keepRequest)
            m_joinList->appendToList(t.join.release());
        return;
    }
    if (isGroupAnswerType(type)) {
        DGroupJoinNotify record;
        if (!record.parse(data, type, notify.getResult(), length))
            return;
        listEntry(t);
        if (record.approval == 125 && notify.getResult() == 1) {
            if (type == 0x1A05)
                emit userInOutGroup(record.groupId, currentUserId(), 1);
            else if (type == 0x1A24) {
                emit curUserRoleChanged(record.groupId, 2);
                emit userAuthorizeChanged(record.groupId, record.userId, 1);
            }
        }
        return;
    }
    if (type == 0x1A06 || type == 0x1A0B || type == 0x1A0C) {
        UserInOutGroupNotify record;
        if (!record.parse(data, type, length))
            return;
        listEntry(t);
        emit userInOutGroup(record.groupId, record.userId, type == 0x1A0B ? 1 : 0);
        return;
    }
    if (type == 0x1A0A || type == 0x1A0D || type == 0x1A38) {
        DeviceInOutGroupNotify record;
        if (!record.parse(data, type, length))
            return;
        listEntry(t);
        m_moveTimer->start(2000);
        const QPair<quint64, quint64> key(record.firstId, record.secondId);
        if (type == 0x1A0A) {
            m_moveIn.insert(key, record.deviceIds);
        } else {
            m_moveOut.insert(key, record.deviceIds);
            if (!record.stopAlarmSceneIds.isEmpty())
                emit stopAlarmSceneIdList(record.stopAlarmSceneIds);
        }
        return;
    }
    if (type == 0x1A21) {
        listEntry(t);
        if (t.keepRequest)
            m_transferList->appendToList(t.transfer.release());
        return;
    }
    if (type >= 0x1A33 && type <= 0x1A36) {
        DeviceAuthorizeNotify record;
        if (!record.parse(data, type, length))
            return;
        listEntry(t);
        emit deviceAuthChanged(type, record.groupId, currentUserId(), record.deviceIds, record.stopAlarmIds);
        return;
    }
    if (type == 0x1C12 || type == 0x1C13 || type == 0x1C16) {
        SceneShareNotify record;
        if (!record.parse(data, type, length))
            return;
        listEntry(t);
        emit sceneAccessInfoChanged(record.sceneId, type, type == 0x1C13 ? 0 : record.permission);
        return;
    }
    if (type == 0x1C14 || type == 0x1C15) {
        SceneTransferNotify record;
        if (!record.parse(data, type, length))
            return;
        if (type == 0x1C15)
            emit updateSceneListByTransfer(record.sceneId);
        listEntry(t);
        emit sceneAccessInfoChanged(record.sceneId, type, 0);
        return;
    }
    if (type == 0x1A30) {
        GroupSetAdminNotify record;
        if (!record.parse(data, length))
            return;
        listEntry(t);
        emit userAuthorizeChanged(record.groupId, currentUserId(), record.role);
        return;
    }
    if (type == 0x2000 || type == 0x2001 || type == 0x2002) {
        UserOrDvcStateChangedNotify record;
        if (!record.parse(data, type, length))
            return;
        if (type == 0x2002) {
            emit deviceNameChanged(record.groupId, record.memberId, record.newName);
            return;
        }
        m_onlineTimer->start(2000);
        (type == 0x2000 ? m_deviceOnline : m_userOnline)
            .insert(record.groupId, qMakePair(record.memberId, record.onlineState));
        return;
    }
    // The rest list an entry and nothing more: 0x1A22, 0x1C08 to 0x1C0A
    // and 0x2003.
    listEntry(t);
}

void PushIntake::on_combStatusChangedInfoTimer_timeout()
{
    const auto devices = m_deviceOnline;
    for (quint64 group : devices.uniqueKeys()) {
        m_deviceOnline.remove(group);
        emit dvcListOnlineChanged(group, devices.values(group));
    }
    const auto users = m_userOnline;
    for (quint64 group : users.uniqueKeys()) {
        m_userOnline.remove(group);
        emit userListOnlineChanged(group, users.values(group));
    }
    m_onlineTimer->stop();
}

void PushIntake::on_combDvcInOutGroupInfoTimer_timeout()
{
    const auto pass = [this](QMultiMap<QPair<quint64, quint64>, QList<quint64>>& moves, quint8 in) {
        const auto gathered = moves;
        for (const auto& key : gathered.uniqueKeys()) {
            moves.remove(key);
            QList<quint64> ids;
            for (const QList<quint64>& part : gathered.values(key))
                ids += part;
            emit dvcListInOutGroup(key.first, key.second, ids, in);
            qDebug() << (in ? "snd msg dvc in:" : "snd msg dvc out:") << ids.size();
        }
    };
    pass(m_moveIn, 1);
    pass(m_moveOut, 0);
    m_moveTimer->stop();
}
