/*
 * Drives S7 connections of the 200 and 300 lines through one UDP tunnel to the box beside the PLC.
 * slot_run opens the tunnel and starts the cycle; setUpPass sends the init message, and readStep
 * and writeStep then send one job at a time per connection. Answers come back through
 * slot_readCOMData and dispatchMessage, which pick the parser from what the connection has
 * outstanding: a filled requestVarsList is a read, a positive writeInFlight is a write. On MPI
 * lines a link to the station must exist before jobs go out. Where locks nest here, the order is
 * writeMutex, valueMutex, pollMutex.
 */
#include "S7LineService.h"

#include "RWSocket.h"
#include "S7ReadPlanner.h"
#include "S7Value.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <QTimer>

// The MPI choice is taken from the first connection and then holds for the whole service, so
// connections added later share it whatever their own line bytes say.
S7LineService::S7LineService(const DriverTraits &traits, S7Pdu::Line line, int tunnelType,
                             const CommConnection &first)
    : DriverService(traits), m_line(line), m_tunnelType(tunnelType)
{
    addConnection(first);
    cycleTick = currentTick();
    m_mpi = first.serialBytes[S7Connection::MpiByte] != 0;
    connect(this, &S7LineService::startRuntime, this, &S7LineService::slot_runTimeout);
}

// openTunnel creates the tunnel without a parent, so no QObject tree frees it and it has to be
// deleted here.
S7LineService::~S7LineService()
{
    delete m_tunnel;
    m_tunnel = nullptr;
}

// Every record must be an S7Connection, because the steps and parsers downcast with static_cast,
// which does not check the type.
DriverConnection *S7LineService::newConnection(const CommConnection &rec)
{
    return new S7Connection(rec);
}

bool S7LineService::mpiLinks() const
{
    return m_mpi;
}

// Returns -1 and leaves the variable untouched when its connection is unknown; otherwise the
// planner's split for this line is applied before it is ever polled.
int S7LineService::addVariable(CommVariable *var)
{
    if (!findConnection(var->connectId))
        return -1;
    S7ReadPlanner::split(m_line, var);
    return 0;
}

namespace {
// Shared by all services of the process and atomic, so they can be set from a thread other than
// the one running a service. Zero means that the regular time applies.
std::atomic<int> g_firstIntervalMs {0};
std::atomic<int> g_setUpIntervalMs {0};
std::atomic<int> g_resetPauseMs {0};
} // namespace

void S7LineService::setDeviceResetPause(int ms)
{
    g_resetPauseMs = std::max(0, ms);
}

// Negative values are clamped to 0 and so select the regular intervals. The first interval is read
// once in slot_run, the set-up interval each time passInterval is asked.
void S7LineService::setStartIntervals(int firstMs, int setUpMs)
{
    g_firstIntervalMs = std::max(0, firstMs);
    g_setUpIntervalMs = std::max(0, setUpMs);
}

// The tunnel is opened before the cycle starts, so that the first pass already has something to
// send the init message through.
void S7LineService::slot_run()
{
    openTunnel();
    const int first = g_firstIntervalMs.load();
    startCycle(first > 0 ? first : firstInterval());
    logRun();
}

void S7LineService::slot_runTimeout()
{
    runPass();
}

// One tunnel serves all connections, with port and baud taken from the first one. Without
// connections m_tunnel is not set, which is why the senders test it. The queued connection defers
// slot_readCOMData to the event loop, so answers are not parsed inside a tunnel call that is still
// running.
void S7LineService::openTunnel()
{
    const QList<DriverConnection *> conns = connectionSnapshot();
    if (conns.isEmpty())
        return;
    UartCfg cfg;
    cfg.port = conns.first()->head.port;
    cfg.dataBits = 8;
    cfg.stopBits = 1;
    cfg.parity = 2;
    cfg.baud = quint32(conns.first()->head.baud);
    m_tunnel = new RWSocket(m_tunnelType, &cfg);
    connect(m_tunnel, &RWSocket::readyRead, this, &S7LineService::slot_readCOMData, Qt::QueuedConnection);
    m_tunnel->openLink();
    // The box has to be initialised again over a new tunnel; clearing both flags makes the next
    // setUpPass send the init message.
    iniDriverFlg = false;
    initSent = false;
}

bool S7LineService::linkReady()
{
    return iniDriverFlg && !m_pausing;
}

// initSent keeps this to one init message until the box answers. It is cleared again by a device
// reset, a "not initialised" answer or a failure that matches no station, and the next call then
// repeats the message.
void S7LineService::setUpPass()
{
    if (m_pausing || initSent || !m_tunnel)
        return;
    sendInitMessage();
    // The timeout grows with the number of connections: four connections pass 4.
    m_tunnel->setLinkTimeout(connectionCount());
}

// Passes run every 50 ms once the box is initialised. Before that they are spaced at 1000 ms, or
// at the interval set through setStartIntervals.
int S7LineService::passInterval(bool)
{
    const int setUp = g_setUpIntervalMs.load();
    return iniDriverFlg ? 50 : (setUp > 0 ? setUp : 1000);
}

// Zero is skipped when the counter wraps, so a job never carries sequence number 0.
quint8 S7LineService::nextSequence()
{
    if (++sequenceCounter == 0)
        sequenceCounter = 1;
    return sequenceCounter;
}

// The bus parameter and baud of the first connection stand for the whole line. The ppi flag is 1
// only for a 200 line without MPI; a 300 line gets 0 in either case.
void S7LineService::sendInitMessage()
{
    const QList<DriverConnection *> conns = connectionSnapshot();
    if (conns.isEmpty() || !m_tunnel)
        return;
    auto *first = static_cast<S7Connection *>(conns.first());
    const quint8 ppi = (m_line == S7Pdu::Line200 && !m_mpi) ? 1 : 0;
    BoxMessage initDriverMessage = BoxMessage::initDriver(first->busParameter(), quint32(first->head.baud), ppi);
    m_tunnel->writeDev(initDriverMessage.data(), BoxMessage::Size);
    initSent = true;
}

// Does nothing while isLinking is set, so a station has one link request outstanding at a time.
// The start tick is the pass's cycleTick, the same clock checkLinkTimeout measures against.
// linkState is left as it was: after an earlier loss it stays 1 until the answer arrives.
void S7LineService::sendCreateMPILink(S7Connection *c)
{
    if (m_line == S7Pdu::Line300)
        qDebug("createMpiConnLink %d", c->isLinking);
    if (c->isLinking || !m_tunnel)
        return;
    BoxMessage m = BoxMessage::createMpiLink(c->station());
    m_tunnel->writeDev(m.data(), BoxMessage::Size);
    c->isLinking = 1;
    c->linkStartTick = cycleTick;
}

// Sets linkState to 1 and reports the link entry and each polled variable as offline. isLinking is
// left to the caller: dispatchMessage clears it after a refusal, while after a timeout it stays
// set. Takes pollMutex itself, so a caller must not already hold it.
void S7LineService::markLinkLost(S7Connection *c)
{
    c->linkState = 1;
    stageUpdate(CommVariable::LinkEntryId, CommUpdate::ReadResult, CommUpdate::StatusOffline);
    QMutexLocker lock(&pollMutex);
    for (CommVariable *v : c->pollList) {
        // The 300 line keeps the values' quality; they are re-read at once.
        if (m_line == S7Pdu::Line200) {
            v->quality = CommVariable::Failed;
            v->isolated = 0;
        }
        v->lastPollTick = -1;
        stageUpdate(v->id, CommUpdate::ReadResult, CommUpdate::StatusOffline);
    }
}

// A timeout can only occur while a link request is unanswered, that is with isLinking set and
// linkState still 0. Afterwards linkState is 1 with isLinking still set, the combination on which
// sendReadStep fails its planned reads.
bool S7LineService::checkLinkTimeout(S7Connection *c)
{
    if (c->isLinking && c->linkState == 0 && elapsedTicks(c->linkStartTick, cycleTick) > LinkTimeoutMs) {
        markLinkLost(c);
        return true;
    }
    return false;
}

// Touches only the variables of the outstanding read, so it must run before requestVarsList is
// cleared.
void S7LineService::failRequest(S7Connection *c, quint8 quality, quint8 status)
{
    for (CommVariable *v : c->requestVarsList) {
        v->quality = quality;
        stageUpdate(v->id, CommUpdate::ReadResult, status);
    }
}

// Neither a read nor a write may be outstanding, since an answer is assigned by what the
// connection is waiting for. The plan is made anew from the read queue on each call, so variables
// queued while a link was pending can join it.
bool S7LineService::readStep(DriverConnection *dc)
{
    auto *c = static_cast<S7Connection *>(dc);
    if (c->writeInFlight > 0 || !c->requestVarsList.isEmpty())
        return false;
    prepareReadBatch(c);
    return sendReadStep(c);
}

void S7LineService::prepareReadBatch(S7Connection *c)
{
    if (c->readQueue.isEmpty())
        return;
    const S7ReadPlanner::Plan p = S7ReadPlanner::plan(m_line, c->readQueue.items());
    c->plannedVarsList = p.vars;
    c->plannedVar = p.range;
}

// Returns true when this turn was used, either by a message or by failing the planned reads, and
// false when nothing was sent. Variables leave readQueue only once they are failed or moved into
// the request, so reads waiting for a link are not lost.
bool S7LineService::sendReadStep(S7Connection *c)
{
    if (c->writeInFlight > 0 || !c->requestVarsList.isEmpty() || c->plannedVarsList.isEmpty())
        return false;

    if (mpiLinks()) {
        checkLinkTimeout(c);
        if (c->isLinking && c->linkState == 1) {
            // The link was refused or timed out: these reads fail at once.
            for (CommVariable *v : c->plannedVarsList) {
                c->readQueue.removeAll(v);
                v->quality = CommVariable::Failed;
                stageUpdate(v->id, CommUpdate::ReadResult, CommVariable::Failed);
            }
            c->plannedVarsList.clear();
            return true;
        }
        // The link answer is still due; the reads stay queued and a later pass tries again.
        if (c->isLinking && c->linkState == 0)
            return false;
        // States 2 and 3 both count as an established link: 3 is set by a good link answer, 2 by a
        // read that delivered data.
        if (!c->isLinking && c->linkState != 2 && c->linkState != 3) {
            sendCreateMPILink(c);
            return true;
        }
    }
    {
        // The plan becomes the outstanding request before the job is built, because
        // buildReadRequest works from requestVar and requestVarsList, and parseReadAck later
        // interprets the answer by the same two.
        QMutexLocker lock(&pollMutex);
        c->requestVarsList = c->plannedVarsList.items();
        c->requestVar = c->plannedVar;
        for (CommVariable *v : c->plannedVarsList)
            c->readQueue.removeAll(v);
        c->plannedVarsList.clear();
    }
    if (buildReadRequest(c) > 0)
        return true;
    // Nothing went out: no value can come back for these.
    for (CommVariable *v : c->requestVarsList) {
        v->quality = CommVariable::Refused;
        stageUpdate(v->id, CommUpdate::ReadResult, CommVariable::Refused);
    }
    // Emptying the list frees the connection again; left filled, it would block every later read
    // and write step while no answer is on its way.
    QMutexLocker lock(&pollMutex);
    c->requestVarsList.clear();
    return false;
}

// A requestVar with an offset of at least 0 and a length of at least 1 is a merged range and
// becomes a single item. Otherwise each variable gets its own item in list order, which
// parseReadAck relies on to match answers by index. One variable that cannot be encoded fails the
// whole batch with -1. The positive result counts variables, not items.
int S7LineService::buildReadRequest(S7Connection *c)
{
    QList<S7Pdu::Item> items;
    const CommVariable &rv = c->requestVar;
    if (rv.byte_offset >= 0 && rv.length >= 1) {
        S7Pdu::Item it;
        if (!S7Pdu::readItem(m_line, rv, &it)) {
            if (m_line == S7Pdu::Line300)
                qDebug() << "err AREA " << rv.area;
            return -1;
        }
        items.append(it);
    } else {
        for (CommVariable *v : c->requestVarsList) {
            S7Pdu::Item it;
            if (!S7Pdu::readItem(m_line, *v, &it)) {
                if (m_line == S7Pdu::Line300)
                    qDebug() << "err AREA " << v->area;
                return -1;
            }
            items.append(it);
        }
    }
    if (items.isEmpty() || !m_tunnel)
        return -1;
    BoxMessage m = BoxMessage::request(nextSequence(), c->station(), BoxMessage::KindRead, S7Pdu::readJob(items));
    m_tunnel->writeDev(m.data(), BoxMessage::Size + BoxMessage::JobFlag);
    return c->requestVarsList.size();
}

// On the 200 line pendingWrites holds several values of equal size one after the other, oldest
// first. With 12 bytes and a count of 3, the first 4 bytes are the value to send. The caller must
// hold valueMutex.
QByteArray S7LineService::queuedValue(const CommVariable *v) const
{
    if (m_line == S7Pdu::Line300)
        return v->pendingWrites;
    if (v->pendingWriteCount <= 0)
        return QByteArray();
    return v->pendingWrites.left(v->pendingWrites.size() / v->pendingWriteCount);
}

void S7LineService::dropQueuedValue(CommVariable *v)
{
    // The 300 line keeps its one value until the next write replaces it.
    if (m_line == S7Pdu::Line300 || v->pendingWriteCount <= 0)
        return;
    // Removes the same front slice that queuedValue returns: 12 bytes with a count of 3 become 8
    // bytes with a count of 2. The size has to be computed before the count is lowered.
    const int size = v->pendingWrites.size() / v->pendingWriteCount;
    v->pendingWrites.remove(0, size);
    --v->pendingWriteCount;
}

// Encodes entries from the front of writeQueue without removing them; the returned count tells
// finishWrite how many to take off after the answer. Must be called with writeMutex held, and
// takes valueMutex itself while it reads the values.
int S7LineService::buildWriteRequest(S7Connection *c)
{
    QList<S7Pdu::Item> specs;
    QList<S7Pdu::DataItem> data;
    {
        QMutexLocker lock(&valueMutex);
        const int maxVars = m_line == S7Pdu::Line200 ? 1 : 8;
        int total = 0;
        for (CommVariable *v : c->writeQueue) {
            if (specs.size() >= maxVars)
                break;
            // Each variable is charged 12 bytes on top of its data, so three 4-byte variables on
            // the 300 line add up to 48. If the first entry alone exceeds the limit, specs stays
            // empty and the function returns -1.
            const int size = (m_line == S7Pdu::Line200 ? S7Pdu::answerSize(m_line, *v) : v->length) + 12;
            if (total + size > S7Pdu::MaxPayload)
                break;
            QByteArray plc;
            S7Pdu::Item spec;
            S7Pdu::DataItem item;
            const bool ok = v->length > 0 && S7Value::toPlc(m_line, *v, queuedValue(v), &plc)
                && S7Pdu::writeItem(m_line, *v, plc, &spec, &item);
            if (!ok) {
                if (m_line == S7Pdu::Line300 && !S7Pdu::knownArea(m_line, v->area))
                    qDebug() << "err AREA " << v->area;
                // An entry that cannot be encoded fails on its own turn; the
                // good ones ahead of it still go out.
                if (specs.isEmpty())
                    return -1;
                break;
            }
            specs.append(spec);
            data.append(item);
            total += size;
        }
    }
    if (specs.isEmpty() || !m_tunnel)
        return -1;
    BoxMessage m =
        BoxMessage::request(nextSequence(), c->station(), BoxMessage::KindWrite, S7Pdu::writeJob(specs, data));
    m_tunnel->writeDev(m.data(), BoxMessage::Size + BoxMessage::JobFlag);
    return specs.size();
}

bool S7LineService::writeStep(DriverConnection *dc)
{
    return sendWriteStep(static_cast<S7Connection *>(dc));
}

// Returns true when the turn was used. A write whose link is still being set up stays queued and
// yields false.
bool S7LineService::sendWriteStep(S7Connection *c)
{
    if (c->writeInFlight > 0 || !c->requestVarsList.isEmpty())
        return false;
    if (mpiLinks()) {
        if (c->isLinking)
            checkLinkTimeout(c);
        if (!c->isLinking && c->linkState != 2 && c->linkState != 3) {
            sendCreateMPILink(c);
            return true;
        }
    }
    // Taken only after the link checks, since markLinkLost locks pollMutex on its own. From here
    // on the queue must not change between building the job and recording its size in
    // writeInFlight.
    QMutexLocker lock(&writeMutex);
    if (c->writeQueue.isEmpty())
        return false;
    const int state = c->linkState;
    if (!mpiLinks() || state == 2 || state == 3) {
        const int r = buildWriteRequest(c);
        if (r > 0) {
            c->writeInFlight = r;
            return true;
        }
        // The front entry cannot be sent and is dropped, otherwise it would hold up all writes
        // behind it. The refusal shows in writeStatus, while the update carries the unchanged read
        // quality. buildWriteRequest has released valueMutex by now, so it can be locked again.
        CommVariable *v = c->writeQueue.takeFirst();
        {
            QMutexLocker vlock(&valueMutex);
            dropQueuedValue(v);
        }
        v->writeStatus = CommVariable::Refused;
        stageUpdate(v->id, CommUpdate::ReadResult, v->quality);
        return true;
    }
    // With the link lost, one queued write fails per call rather than waiting for the link to
    // return.
    if (state == 1) {
        CommVariable *v = c->writeQueue.takeFirst();
        {
            QMutexLocker vlock(&valueMutex);
            dropQueuedValue(v);
        }
        v->writeStatus = CommVariable::Failed;
        v->quality = CommVariable::Failed;
        stageUpdate(v->id, CommUpdate::ReadResult, v->quality);
        return true;
    }
    return false;
}

// Drains the tunnel until it has no more records, because one signal may stand for several of
// them. During a pause it returns at once and leaves the records in the tunnel.
void S7LineService::slot_readCOMData()
{
    if (!m_tunnel || m_pausing)
        return;
    char rec[BoxMessage::Size];
    while (m_tunnel->takeMessage(rec) > 0) {
        const BoxMessage msg(rec, BoxMessage::Size);
        if (msg.err() == BoxMessage::ErrLinkNotice) {
            // The box's device link was (re)opened or failed: pause, then
            // start over. The records behind this one wait in the tunnel.
            m_pausing = true;
            const int pause = g_resetPauseMs.load();
            QTimer::singleShot(pause > 0 ? pause : DeviceResetPauseMs, this, &S7LineService::finishDeviceReset);
            return;
        }
        dispatchMessage(msg);
    }
}

// Brings all connections back to the state before initialisation. Outstanding reads are forgotten,
// but writeQueue is kept: with writeInFlight at 0, writes that were under way are still at its
// front and can be sent again.
void S7LineService::finishDeviceReset()
{
    if (m_line == S7Pdu::Line300)
        qDebug() << "mpi300 COM_OPEN_ERR";
    for (DriverConnection *dc : connectionSnapshot()) {
        auto *c = static_cast<S7Connection *>(dc);
        c->linkState = 1;
        stageUpdate(CommVariable::LinkEntryId, CommUpdate::ReadResult, CommUpdate::StatusOffline);
        QMutexLocker wlock(&writeMutex);
        QMutexLocker lock(&pollMutex);
        for (CommVariable *v : c->pollList) {
            v->quality = CommVariable::Failed;
            v->isolated = 0;
            v->lastPollTick = -1;
            stageUpdate(v->id, CommUpdate::ReadResult, CommUpdate::StatusOffline);
        }
        c->isLinking = 0;
        c->requestVarsList.clear();
        c->deferredWrites.clear();
        c->writeInFlight = 0;
    }
    iniDriverFlg = false;
    initSent = false;
    // The pause must end before slot_readCOMData is called, which would otherwise return
    // immediately. The direct call is needed because records held back during the pause may bring
    // no further readyRead.
    m_pausing = false;
    slot_readCOMData();
}

QString S7LineService::unexpectText(const BoxMessage &msg, const S7Connection *c) const
{
    return QStringLiteral(" MsgType %1 addr %2 err %3 isLinking %4")
        .arg(msg.msgType())
        .arg(msg.saddr())
        .arg(msg.err())
        .arg(c && c->isLinking ? QStringLiteral("true") : QStringLiteral("false"));
}

// A station match is tested before the box's special addresses, and the first connection with that
// station takes the record. A record that matches neither only has an effect when it reports a
// failure.
void S7LineService::dispatchMessage(const BoxMessage &msg)
{
    const quint8 saddr = msg.saddr();
    S7Connection *last = nullptr;
    for (DriverConnection *dc : connectionSnapshot()) {
        auto *c = static_cast<S7Connection *>(dc);
        last = c;
        if (c->station() == saddr) {
            if (mpiLinks() && msg.msgType() == BoxMessage::MsgTypeLinkAnswer) {
                // Only an error-free answer from a station up to 126 establishes the link; any
                // other answer marks it lost. isLinking is cleared in both cases, so a later step
                // can request the link again.
                if (msg.err() == 0 && saddr <= 126)
                    c->linkState = 3;
                else
                    markLinkLost(c);
                c->isLinking = 0;
                return;
            }
            // Both locks are held throughout parsing, because the parsers change the write queue
            // and the values without locking them. pollMutex is left free, as markLinkLost and the
            // end of parseReadAck take it.
            QMutexLocker wlock(&writeMutex);
            QMutexLocker vlock(&valueMutex);
            if (!c->requestVarsList.isEmpty())
                parseReadAck(c, msg);
            else if (c->writeInFlight > 0)
                parseWriteAck(c, msg);
            else
                qDebug() << "unexpect data packet" << unexpectText(msg, c);
            return;
        }
        if (saddr == BoxMessage::SaddrInitialised) {
            iniDriverFlg = true;
            qDebug() << ">>>>>>>0xff iniDriverFlg = true;";
            return;
        }
        if (saddr == BoxMessage::SaddrNotInitialised) {
            iniDriverFlg = false;
            initSent = false;
            c->isLinking = 0;
            qDebug() << ">>>>>>>0xfe iniDriverFlg = false;";
            return;
        }
    }
    // The failed message cannot be tied to a station, so every pending link request is given up
    // and the box is initialised anew.
    if (msg.err() == BoxMessage::ErrFailed) {
        for (DriverConnection *dc : connectionSnapshot())
            static_cast<S7Connection *>(dc)->isLinking = 0;
        iniDriverFlg = false;
        initSent = false;
        qDebug() << ">>>>>>>send initmsg or CreateMPILink msg err iniDriverFlg = false  "
                 << "connect addr = " << (last ? last->station() : 0) << " pMsg->Saddr " << saddr
                 << " pMsg->Err " << msg.err();
    }
}

// Settles the outstanding read from the outside in: first the box's error, then the S7 error, then
// the single items. All paths meet at the end, where requestVarsList is cleared so that the next
// job can go out.
void S7LineService::parseReadAck(S7Connection *c, const BoxMessage &msg)
{
    const quint8 err = msg.err();
    const bool is300 = m_line == S7Pdu::Line300;
    if (err == BoxMessage::ErrFailed) {
        markLinkLost(c);
        failRequest(c, CommVariable::Failed, CommUpdate::StatusOffline);
    } else if (err != 0) {
        if (is300) {
            qDebug() << "Err 300";
            c->linkState = 1;
        }
        // What was cached before the box's error is no longer current.
        failRequest(c, CommVariable::Failed, CommUpdate::StatusOffline);
    } else {
        const QByteArray pdu = msg.answerPdu();
        const S7Pdu::Ack ack = S7Pdu::parseAck(pdu);
        const CommVariable &rv = c->requestVar;
        const int n = c->requestVarsList.size();
        if (!ack.valid || ack.s7Error()) {
            failRequest(c, CommVariable::Failed, CommUpdate::StatusOffline);
        } else if (rv.byte_offset >= 0 && rv.length >= 1) {
            const QList<S7Pdu::ReadItem> items = S7Pdu::readItems(pdu, ack, 1);
            if (ack.varNum == 1 && items.size() == 1 && items.first().delivered()) {
                const QByteArray &bytes = items.first().bytes;
                for (CommVariable *v : c->requestVarsList) {
                    v->isolated = 0;
                    c->linkState = 2;
                    const int off = S7ReadPlanner::sliceOffset(m_line, rv, *v);
                    const int size = S7Pdu::answerSize(m_line, *v);
                    // With 8 bytes received, offset 4 and size 2 take bytes 4 and 5, while offset
                    // 7 and size 2 would end at 9 and are refused. The other variables of the
                    // range are still served.
                    if (off < 0 || off + size > bytes.size()) {
                        qDebug() << "data length did not match" << "len" << bytes.size()
                                 << "pConnect->requestVar.len" << rv.length;
                        if (is300)
                            qDebug() << "unexpect read data packet" << unexpectText(msg, c);
                        v->quality = CommVariable::Refused;
                        stageUpdate(v->id, CommUpdate::ReadResult, CommVariable::Refused);
                        continue;
                    }
                    v->quality = 0;
                    // A queued write is newer than the bytes just read, so the cached value is
                    // kept; copying them would bring the old value back.
                    if (c->writeQueue.contains(v))
                        continue;
                    if (v->value.size() < size)
                        v->value.resize(size);
                    v->value.replace(0, size, bytes.mid(off, size));
                    stageUpdate(v->id, CommUpdate::ReadResult, 0);
                }
            } else {
                // A failed range does not tell which variable caused it. With several, each is
                // marked isolated and made due again without a verdict; a lone variable is itself
                // the cause and is refused.
                for (CommVariable *v : c->requestVarsList) {
                    v->isolated = 1;
                    if (n == 1) {
                        v->quality = CommVariable::Refused;
                        stageUpdate(v->id, CommUpdate::ReadResult, CommVariable::Refused);
                    } else {
                        v->lastPollTick = -1;
                    }
                }
            }
        } else if (ack.varNum != n) {
            qDebug() << (is300 ? "varible Num did not match2" : "varible Num did not match") << "pParaAck->VarNum"
                     << ack.varNum << "pConnect->requestVarsList.count()" << n;
            if (is300) {
                qDebug() << "unexpect read data packet" << unexpectText(msg, c);
                for (char b : pdu)
                    qDebug("%02x", quint8(b));
            } else {
                // No item can be matched to its variable: none holds a current value.
                for (CommVariable *v : c->requestVarsList) {
                    v->quality = CommVariable::Refused;
                    stageUpdate(v->id, CommUpdate::ReadResult, CommVariable::Refused);
                }
            }
        } else {
            const QList<S7Pdu::ReadItem> items = S7Pdu::readItems(pdu, ack, n);
            for (int i = 0; i < n; ++i) {
                CommVariable *v = c->requestVarsList.at(i);
                // An item shorter than its variable holds no whole value; the
                // bytes past its size belong to no variable.
                const int size = S7Pdu::answerSize(m_line, *v);
                // A 4-byte variable is refused if its item brings 2 bytes; if it brings 5, the
                // first 4 are used. One bad item does not affect its neighbours.
                if (i < items.size() && items.at(i).delivered() && items.at(i).bytes.size() >= size) {
                    const QByteArray bytes = items.at(i).bytes.left(size);
                    v->quality = 0;
                    v->isolated = 0;
                    c->linkState = 2;
                    if (c->writeQueue.contains(v))
                        continue;
                    if (v->value.size() < bytes.size())
                        v->value.resize(bytes.size());
                    v->value.replace(0, bytes.size(), bytes);
                    stageUpdate(v->id, CommUpdate::ReadResult, 0);
                } else {
                    v->quality = CommVariable::Refused;
                    v->isolated = 1;
                }
            }
        }
    }
    QMutexLocker lock(&pollMutex);
    c->requestVarsList.clear();
}

// Removes the k entries that buildWriteRequest left at the front, whatever their outcome, so a
// failed write is not repeated. valueMutex is already held by dispatchMessage, which
// dropQueuedValue needs.
void S7LineService::finishWrite(S7Connection *c, int k)
{
    for (int i = 0; i < k && !c->writeQueue.isEmpty(); ++i) {
        CommVariable *v = c->writeQueue.takeFirst();
        dropQueuedValue(v);
    }
    c->writeInFlight = 0;
}

void S7LineService::parseWriteAck(S7Connection *c, const BoxMessage &msg)
{
    // carried is a copy of the front of the queue, in the order in which the items were encoded,
    // so return code i belongs to entry i.
    const int k = qMin(c->writeInFlight, c->writeQueue.size());
    const QList<CommVariable *> carried = c->writeQueue.items().mid(0, k);
    const quint8 err = msg.err();
    auto settleAll = [&](quint8 status) {
        for (CommVariable *v : carried) {
            v->writeStatus = status;
            stageUpdate(v->id, CommUpdate::ReadResult, v->quality);
        }
    };
    if (err != 0) {
        if (err == BoxMessage::ErrFailed && m_line == S7Pdu::Line200) {
            c->linkState = 1;
            stageUpdate(CommVariable::LinkEntryId, CommUpdate::ReadResult, CommUpdate::StatusOffline);
        }
        settleAll(CommVariable::Failed);
    } else {
        const QByteArray pdu = msg.answerPdu();
        const S7Pdu::Ack ack = S7Pdu::parseAck(pdu);
        const QByteArray codes = S7Pdu::writeReturnCodes(pdu, ack, k);
        // Codes are assigned only if the answer's count and the number of codes both equal k. For
        // three writes of which the second is rejected, the statuses become 0, Refused and 0.
        if (ack.valid && !ack.s7Error() && ack.varNum == k && codes.size() == k) {
            for (int i = 0; i < k; ++i) {
                CommVariable *v = carried.at(i);
                v->writeStatus = quint8(codes.at(i)) == S7Pdu::ReturnOk ? 0 : CommVariable::Refused;
                stageUpdate(v->id, CommUpdate::ReadResult, v->quality);
            }
        } else {
            if (m_line == S7Pdu::Line300 && !ack.s7Error())
                qDebug() << "unexpect write data packet" << unexpectText(msg, c);
            // Nothing in the answer settles these writes: they failed.
            settleAll(CommVariable::Failed);
        }
    }
    finishWrite(c, k);
}
