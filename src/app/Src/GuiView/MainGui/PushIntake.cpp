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
// A turn of reading ahead takes about this long.
const int kPrepareMs = 4;

}

// One push of a turn, from its store to its signals.
struct PushIntake::Taken {
    explicit Taken(const NotifyInfoIncludeHeader& n) : notify(n) {}
    NotifyInfoIncludeHeader notify;
    // Whose it was when read ahead.
    quint64 account = 0;
    // Its row in the table of kinds; null for a kind the intake ignores.
    const Kind* kind = nullptr;
    // Its kind lists an entry and the payload reads as one.
    bool lists = false;
    // The entry was not in the cache before.
    bool isNew = false;
    // False when its entry could not be stored: then it is neither
    // acknowledged nor passed on.
    bool stored = true;
    SummaryNotifyRow row;
    // The payload as read, once, for the store and the signals.
    std::unique_ptr<QObject> record;
    // A pending request goes into its list.
    bool keepRequest = false;

    quint16 type() const { return notify.getNotifyType(); }
    const char* data() const { return notify.getData(); }
    int length() const { return int(notify.getDataLength()); }
    template <typename R>
    R& as() const { return *static_cast<R*>(record.get()); }
    // Keeps the record read; its title and text make the entry.
    // title and text may be the record's own: copied before it moves.
    template <typename R>
    bool keep(std::unique_ptr<R>&& r, bool ok, const QString& title, const QString& text)
    {
        row.notifyTitle = title;
        row.notifyContent = text;
        record = std::move(r);
        return ok;
    }
};

// A kind of push: its command; how its payload is read into an entry of
// the Notify tab (null for kinds that list nothing, which are read when
// passed on); for a request awaiting the user's answer, how the request is
// stored beside its entry; and what it passes on once stored.
struct PushIntake::Kind {
    quint16 command;
    // False when the payload is damaged.
    bool (*read)(Taken& t);
    // True when the request joins its list (it is not there yet).
    bool (*saveRequest)(PushIntake& intake, Taken& t);
    void (*pass)(PushIntake& intake, Taken& t);
};

// The functions of the table's rows.
struct PushIntake::Kinds {
    static bool groupDeleted(Taken& t)
    {
        auto r = std::make_unique<DGroupDeleteNotify>();
        const bool ok = r->parse(t.data(), t.type(), t.length());
        return t.keep(std::move(r), ok, r->title, r->text);
    }
    static bool groupJoin(Taken& t)
    {
        auto r = std::make_unique<DGroupJoinNotify>(nullptr);
        r->notifyId = t.notify.getNotifyID();
        r->notifyType = t.type();
        r->srcId = t.notify.srcId;
        r->destId = t.notify.destId;
        const bool ok = r->parse(t.data(), t.type(), t.notify.getResult(), t.length());
        return t.keep(std::move(r), ok, r->title, r->text);
    }
    static bool userInOut(Taken& t)
    {
        auto r = std::make_unique<UserInOutGroupNotify>();
        const bool ok = r->parse(t.data(), t.type(), t.length());
        return t.keep(std::move(r), ok, r->title, r->text);
    }
    static bool deviceInOut(Taken& t)
    {
        auto r = std::make_unique<DeviceInOutGroupNotify>();
        const bool ok = r->parse(t.data(), t.type(), t.length());
        return t.keep(std::move(r), ok, r->title, r->text);
    }
    // Its parse stores the request's devices: inside the turn's
    // transaction, with the entry.
    static bool transferRequest(Taken& t)
    {
        auto r = std::make_unique<DeviceTransReqNotify>(nullptr);
        r->notifyId = t.notify.getNotifyID();
        r->notifyType = t.type();
        r->srcId = t.notify.srcId;
        r->destId = t.notify.destId;
        const bool ok = r->parse(t.data(), t.length());
        return t.keep(std::move(r), ok, r->notifyTitle, r->notifyContent);
    }
    static bool transferAnswer(Taken& t)
    {
        auto r = std::make_unique<DeviceTransApprovNotify>();
        const bool ok = r->parse(t.data(), t.notify.getResult(), t.length());
        return t.keep(std::move(r), ok, r->notifyTitle, r->notifyContent);
    }
    static bool deviceAuth(Taken& t)
    {
        auto r = std::make_unique<DeviceAuthorizeNotify>();
        const bool ok = r->parse(t.data(), t.type(), t.length());
        return t.keep(std::move(r), ok, r->title, r->text);
    }
    static bool alarm(Taken& t)
    {
        auto r = std::make_unique<AlarmMonitorNotify>();
        const bool ok = r->parseNotify(t.data(), t.type(), t.length());
        return t.keep(std::move(r), ok, r->title, r->text);
    }
    static bool sceneShare(Taken& t)
    {
        auto r = std::make_unique<SceneShareNotify>();
        const bool ok = r->parse(t.data(), t.type(), t.length());
        return t.keep(std::move(r), ok, r->title, r->text);
    }
    static bool sceneTransfer(Taken& t)
    {
        auto r = std::make_unique<SceneTransferNotify>();
        const bool ok = r->parse(t.data(), t.type(), t.length());
        return t.keep(std::move(r), ok, r->title, r->text);
    }
    static bool setAdmin(Taken& t)
    {
        auto r = std::make_unique<GroupSetAdminNotify>();
        const bool ok = r->parse(t.data(), t.length());
        return t.keep(std::move(r), ok, r->title, r->text);
    }
    static bool message(Taken& t)
    {
        auto r = std::make_unique<SystemPushMessage>();
        const bool ok = r->parse(t.data(), t.length());
        return t.keep(std::move(r), ok, r->title, r->text);
    }

    static bool saveJoinRequest(PushIntake& in, Taken& t)
    {
        if (in.m_joinList->findNotify(t.row.notifyId))
            return false;
        saveGroupJoinNotify(&t.as<DGroupJoinNotify>());
        return true;
    }
    static bool saveTransferRequest(PushIntake& in, Taken& t)
    {
        if (in.m_transferList->findNotify(t.row.notifyId))
            return false;
        saveDeviceTransReqNotify(&t.as<DeviceTransReqNotify>());
        return true;
    }

    static void listOnly(PushIntake& in, Taken& t) { in.listEntry(t); }
    // Said only by the push that lists the entry first.
    static void passGroupDeleted(PushIntake& in, Taken& t)
    {
        if (!in.listEntry(t))
            return;
        const auto& r = t.as<DGroupDeleteNotify>();
        if (t.type() == 0x1A01) {
            emit in.groupDeleted(r.groupId);
        } else {
            emit in.curUserRemoved(r.groupId);
            emit in.stopAlarmSceneIdList(r.stopAlarmSceneIds);
        }
    }
    static void passJoinRequest(PushIntake& in, Taken& t)
    {
        in.listEntry(t);
        if (t.keepRequest)
            in.m_joinList->appendToList(static_cast<DGroupJoinNotify*>(t.record.release()));
    }
    static void passJoinAnswer(PushIntake& in, Taken& t)
    {
        in.listEntry(t);
        const auto& r = t.as<DGroupJoinNotify>();
        if (r.approval != 125 || t.notify.getResult() != 1)
            return;
        if (t.type() == 0x1A05) {
            emit in.userInOutGroup(r.groupId, currentUserId(), 1);
        } else if (t.type() == 0x1A24) {
            emit in.curUserRoleChanged(r.groupId, 2);
            emit in.userAuthorizeChanged(r.groupId, r.userId, 1);
        }
    }
    static void passUserInOut(PushIntake& in, Taken& t)
    {
        in.listEntry(t);
        const auto& r = t.as<UserInOutGroupNotify>();
        emit in.userInOutGroup(r.groupId, r.userId, t.type() == 0x1A0B ? 1 : 0);
    }
    static void passDeviceInOut(PushIntake& in, Taken& t)
    {
        in.listEntry(t);
        const auto& r = t.as<DeviceInOutGroupNotify>();
        in.m_moveTimer->start(2000);
        const QPair<quint64, quint64> key(r.firstId, r.secondId);
        if (t.type() == 0x1A0A) {
            in.m_moveIn.insert(key, r.deviceIds);
        } else {
            in.m_moveOut.insert(key, r.deviceIds);
            if (!r.stopAlarmSceneIds.isEmpty())
                emit in.stopAlarmSceneIdList(r.stopAlarmSceneIds);
        }
    }
    static void passTransferRequest(PushIntake& in, Taken& t)
    {
        in.listEntry(t);
        if (t.keepRequest)
            in.m_transferList->appendToList(static_cast<DeviceTransReqNotify*>(t.record.release()));
    }
    static void passDeviceAuth(PushIntake& in, Taken& t)
    {
        in.listEntry(t);
        const auto& r = t.as<DeviceAuthorizeNotify>();
        emit in.deviceAuthChanged(t.type(), r.groupId, currentUserId(), r.deviceIds, r.stopAlarmIds);
    }
    static void passSceneShare(PushIntake& in, Taken& t)
    {
        in.listEntry(t);
        const auto& r = t.as<SceneShareNotify>();
        emit in.sceneAccessInfoChanged(r.sceneId, t.type(), t.type() == 0x1C13 ? 0 : r.permission);
    }
    static void passSceneTransfer(PushIntake& in, Taken& t)
    {
        const auto& r = t.as<SceneTransferNotify>();
        if (t.type() == 0x1C15)
            emit in.updateSceneListByTransfer(r.sceneId);
        in.listEntry(t);
        emit in.sceneAccessInfoChanged(r.sceneId, t.type(), 0);
    }
    static void passSetAdmin(PushIntake& in, Taken& t)
    {
        in.listEntry(t);
        const auto& r = t.as<GroupSetAdminNotify>();
        emit in.userAuthorizeChanged(r.groupId, currentUserId(), r.role);
    }
    static void passMemberState(PushIntake& in, Taken& t)
    {
        UserOrDvcStateChangedNotify r;
        if (t.length() <= 0 || !r.parse(t.data(), t.type(), t.length()))
            return;
        if (t.type() == 0x2002) {
            emit in.deviceNameChanged(r.groupId, r.memberId, r.newName);
            return;
        }
        in.m_onlineTimer->start(2000);
        (t.type() == 0x2000 ? in.m_deviceOnline : in.m_userOnline).insert(r.groupId, qMakePair(r.memberId, r.onlineState));
    }
    static void passSignedInElsewhere(PushIntake& in, Taken& t)
    {
        // The account id sits at bytes 16..23.
        if (t.length() < 24)
            return;
        emit in.userLoginInElse(qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(t.data()) + 16));
    }
    static void passDeviceClaim(PushIntake& in, Taken& t) { emit in.getDeviceClaimRslt(t.notify); }

    static const Kind table[];
    static const Kind* find(quint16 command);
};

const PushIntake::Kind PushIntake::Kinds::table[] = {
    {0x1A01, &Kinds::groupDeleted, nullptr, &Kinds::passGroupDeleted},
    {0x1A09, &Kinds::groupDeleted, nullptr, &Kinds::passGroupDeleted},
    {0x1A04, &Kinds::groupJoin, &Kinds::saveJoinRequest, &Kinds::passJoinRequest},
    {0x1A07, &Kinds::groupJoin, &Kinds::saveJoinRequest, &Kinds::passJoinRequest},
    {0x1A23, &Kinds::groupJoin, &Kinds::saveJoinRequest, &Kinds::passJoinRequest},
    {0x1A05, &Kinds::groupJoin, nullptr, &Kinds::passJoinAnswer},
    {0x1A08, &Kinds::groupJoin, nullptr, &Kinds::passJoinAnswer},
    {0x1A24, &Kinds::groupJoin, nullptr, &Kinds::passJoinAnswer},
    {0x1A06, &Kinds::userInOut, nullptr, &Kinds::passUserInOut},
    {0x1A0B, &Kinds::userInOut, nullptr, &Kinds::passUserInOut},
    {0x1A0C, &Kinds::userInOut, nullptr, &Kinds::passUserInOut},
    {0x1A0A, &Kinds::deviceInOut, nullptr, &Kinds::passDeviceInOut},
    {0x1A0D, &Kinds::deviceInOut, nullptr, &Kinds::passDeviceInOut},
    {0x1A38, &Kinds::deviceInOut, nullptr, &Kinds::passDeviceInOut},
    {0x1A21, &Kinds::transferRequest, &Kinds::saveTransferRequest, &Kinds::passTransferRequest},
    {0x1A22, &Kinds::transferAnswer, nullptr, &Kinds::listOnly},
    {0x1A30, &Kinds::setAdmin, nullptr, &Kinds::passSetAdmin},
    {0x1A33, &Kinds::deviceAuth, nullptr, &Kinds::passDeviceAuth},
    {0x1A34, &Kinds::deviceAuth, nullptr, &Kinds::passDeviceAuth},
    {0x1A35, &Kinds::deviceAuth, nullptr, &Kinds::passDeviceAuth},
    {0x1A36, &Kinds::deviceAuth, nullptr, &Kinds::passDeviceAuth},
    {0x1C08, &Kinds::alarm, nullptr, &Kinds::listOnly},
    {0x1C09, &Kinds::alarm, nullptr, &Kinds::listOnly},
    {0x1C0A, &Kinds::alarm, nullptr, &Kinds::listOnly},
    {0x1C12, &Kinds::sceneShare, nullptr, &Kinds::passSceneShare},
    {0x1C13, &Kinds::sceneShare, nullptr, &Kinds::passSceneShare},
    {0x1C16, &Kinds::sceneShare, nullptr, &Kinds::passSceneShare},
    {0x1C14, &Kinds::sceneTransfer, nullptr, &Kinds::passSceneTransfer},
    {0x1C15, &Kinds::sceneTransfer, nullptr, &Kinds::passSceneTransfer},
    {0x2003, &Kinds::message, nullptr, &Kinds::listOnly},
    {0x2000, nullptr, nullptr, &Kinds::passMemberState},
    {0x2001, nullptr, nullptr, &Kinds::passMemberState},
    {0x2002, nullptr, nullptr, &Kinds::passMemberState},
    {0x1207, nullptr, nullptr, &Kinds::passSignedInElsewhere},
    {0x1A40, nullptr, nullptr, &Kinds::passDeviceClaim},
};

const PushIntake::Kind* PushIntake::Kinds::find(quint16 command)
{
    for (const Kind& k : table)
        if (k.command == command)
            return &k;
    return nullptr;
}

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
    m_prepareTimer = new QTimer(this);
    m_prepareTimer->setSingleShot(true);
    connect(m_prepareTimer, &QTimer::timeout, this, &PushIntake::prepare);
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
    if (m_inTurn && m_next.size() < size_t(MaxPerTurn) && !m_prepareTimer->isActive())
        m_prepareTimer->start(0);
    kick();
}

void PushIntake::prepare()
{
    // While a slice is written and synced, the next one's entries are read
    // from their payloads, so that the next turn hands them on at once.
    // Requests are read in their turn: their reading may use the cache.
    if (!m_inTurn || m_refusedCode != 0)
        return;
    QElapsedTimer clock;
    clock.start();
    const quint64 account = currentUserId();
    if (m_next.empty())
        m_next.reserve(std::min<size_t>(m_queue.size(), MaxPerTurn));
    while (!m_queue.empty() && m_next.size() < size_t(MaxPerTurn) && clock.elapsed() < kPrepareMs) {
        const Queued& q = m_queue.front();
        const Kind* kind = Kinds::find(q.notify.getNotifyType());
        if (q.account != account || (kind && kind->saveRequest))
            return;
        m_next.emplace_back(q.notify);
        m_next.back().account = q.account;
        describe(m_next.back());
        m_queue.pop_front();
    }
    if (!m_queue.empty() && m_next.size() < size_t(MaxPerTurn))
        m_prepareTimer->start(0);
}

int PushIntake::queuedCount() const
{
    return int(m_queue.size() + m_next.size());
}

bool PushIntake::isIdle() const
{
    return m_queue.empty() && m_next.empty() && !m_inTurn && !m_finishing;
}

void PushIntake::kick()
{
    if ((m_queue.empty() && m_next.empty()) || m_kickTimer->isActive())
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
    if (m_inTurn || (m_queue.empty() && m_next.empty()))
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
    m_otherAccount = 0;
    // What prepare read ahead comes first.
    slice.swap(m_next);
    for (const Taken& t : slice)
        m_queuedBytes -= bytesOf(t.notify);
    if (!slice.empty() && slice.front().account != account) {
        // Signed out since: none of it is this account's.
        m_otherAccount = int(slice.size());
        slice.clear();
    }
    slice.reserve(std::min<size_t>(slice.size() + m_queue.size(), MaxPerTurn));
    int& otherAccount = m_otherAccount;
    // Another program's lock makes the turn fail at once, to be tried
    // again, instead of holding the window's thread.
    const bool began = db->beginTransaction(LocalDBOperator::Busy::NoWait) == 1;
    const int failures = db->failureCount();
    // Entries are stored with the commit, off this thread, from here on in
    // the slice; a request, whose reading and keeping use what this thread
    // holds, is stored here, after the entries before it.
    size_t unstored = 0;
    const auto storeHere = [&](size_t end) {
        for (; unstored < end; ++unstored)
            // After a refused statement the rest of the slice is kept as
            // it is.
            if (began && db->failureCount() == failures)
                store(slice[unstored], now);
    };
    while (!m_queue.empty() && int(slice.size()) < MaxPerTurn
           && (int(slice.size()) < kMinPerTurn || clock.elapsed() < SliceMs)) {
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
        const Kind* kind = Kinds::find(slice.back().type());
        if (kind && kind->saveRequest) {
            storeHere(slice.size() - 1);
            describe(slice.back());
            storeHere(slice.size());
        } else {
            describe(slice.back());
        }
    }
    // While the cache refuses writes a turn is expected to fail at its
    // first statement: that one is tried here, as it was refused, and the
    // rest goes with the commit once it is taken.
    if (m_refusedCode != 0)
        storeHere(std::min(slice.size(), unstored + 1));
    if (!began) {
        // Begun from the end of the last turn: its pushes are acknowledged
        // and passed on first.
        if (m_finishing)
            QTimer::singleShot(0, this, [this] { finishTurn(false); });
        else
            finishTurn(false);
        return;
    }
    if (unstored == slice.size()) {
        if (db->failureCount() != failures)
            db->failTransaction();
        // The disk's sync goes on while the event loop runs; the slice
        // waits for it in m_slice, unacknowledged.
        db->commitTransactionInBackground(this, [this](bool committed) { finishTurn(committed); });
        m_prepareTimer->start(0);
        return;
    }
    // The slice's entries are written and synced while the event loop runs;
    // nothing here touches m_slice or the lists until finishTurn.
    db->commitTransactionInBackground(
        this,
        [this, db, failures, unstored, now] {
            for (size_t i = unstored; i < m_slice.size(); ++i)
                if (db->failureCount() == failures)
                    store(m_slice[i], now);
            if (db->failureCount() != failures)
                db->failTransaction();
        },
        [this](bool committed) { finishTurn(committed); });
    m_prepareTimer->start(0);
}

void PushIntake::keepFront(std::vector<Queued>& kept)
{
    // What was read ahead came after the kept pushes.
    for (auto it = m_next.rbegin(); it != m_next.rend(); ++it)
        m_queue.push_front({it->notify, it->account});
    m_next.clear();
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
    // A receiver of the last turn's signals turned the event loop: this
    // turn's come after them.
    if (m_finishing) {
        QTimer::singleShot(1, this, [this, committed] { finishTurn(committed); });
        return;
    }
    m_finishing = true;
    std::vector<Taken> slice;
    slice.swap(m_slice);
    const int otherAccount = m_otherAccount;
    m_otherAccount = 0;
    const quint64 account = currentUserId();
    std::vector<Queued> kept;
    int listedNew = 0;
    for (Taken& t : slice) {
        if (t.lists && !committed) {
            t.stored = false;
            kept.push_back({t.notify, account});
            continue;
        }
        if (t.isNew)
            ++listedNew;
    }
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
    m_inTurn = false;
    // During a burst the next slice goes to the cache while this one is
    // acknowledged and passed on.
    if (m_sinceTurn.isValid() && m_sinceTurn.elapsed() >= GatherMs)
        takeTurn();
    QList<NotifyInfoIncludeHeader> acknowledged;
    acknowledged.reserve(int(slice.size()));
    for (const Taken& t : slice)
        if (t.stored)
            acknowledged.append(t.notify);
    if (!acknowledged.isEmpty())
        m_ack(acknowledged);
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
    m_finishing = false;
    kick();
    if (!slice.empty())
        emit taken(listed);
}

void PushIntake::describe(Taken& t) const
{
    t.kind = Kinds::find(t.type());
    if (!t.kind || !t.kind->read)
        return;
    t.lists = t.length() > 0 && t.kind->read(t);
    if (!t.lists)
        qWarning().noquote() << QStringLiteral("notify: push %1 of kind 0x%2 with %3 payload bytes is damaged; "
                                               "acknowledged, not listed")
                                    .arg(t.notify.getNotifyID())
                                    .arg(t.type(), 4, 16, QLatin1Char('0'))
                                    .arg(t.length());
}

void PushIntake::store(Taken& t, const QString& now)
{
    if (!t.lists)
        return;
    SummaryNotifyRow& row = t.row;
    row.notifyId = t.notify.getNotifyID();
    row.notifyType = t.type();
    row.notifyTime = now;
    static const QString portrait = QString::fromLatin1(kEntryPortrait);
    row.portraitPath = portrait;
    row.needProcessFlag = t.kind->saveRequest ? 1 : 0;
    row.unreadStatus = 0;
    row.processStatus = 0;
    t.isNew = insertNewSummaryNotifyRow(row) == 1;
    if (t.isNew && t.kind->saveRequest)
        t.keepRequest = t.kind->saveRequest(*this, t);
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
    // A damaged payload passes nothing on.
    if (!t.kind || (t.kind->read && !t.lists))
        return;
    t.kind->pass(*this, t);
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
