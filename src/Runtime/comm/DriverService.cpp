#include "DriverService.h"

#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <cstring>

DriverService::DriverService(const DriverTraits &traits) : m_traits(traits) {}

DriverService::~DriverService()
{
    if (cycleTimer) {
        cycleTimer->stop();
        delete cycleTimer;
        cycleTimer = nullptr;
    }
    QMutexLocker lock(&m_connectionsMutex);
    qDeleteAll(m_connections);
    m_connections.clear();
}

int DriverService::connectionCount() const
{
    QMutexLocker lock(&m_connectionsMutex);
    return m_connections.size();
}

DriverConnection *DriverService::findConnection(int id) const
{
    QMutexLocker lock(&m_connectionsMutex);
    for (DriverConnection *c : m_connections) {
        if (c->id == id)
            return c;
    }
    return nullptr;
}

QList<DriverConnection *> DriverService::connectionSnapshot() const
{
    QMutexLocker lock(&m_connectionsMutex);
    // A copy of its own, not a shared one: addConnection may grow the list
    // while the copy is still in use on the service thread.
    QList<DriverConnection *> copy;
    copy.reserve(m_connections.size());
    for (DriverConnection *c : m_connections)
        copy.append(c);
    return copy;
}

DriverConnection *DriverService::newConnection(const CommConnection &rec)
{
    return new DriverConnection(rec);
}

int DriverService::addConnection(const CommConnection &rec)
{
    QMutexLocker lock(&m_connectionsMutex);
    for (DriverConnection *c : m_connections) {
        if (c->id == rec.id)
            return 0;
    }
    m_connections.append(newConnection(rec));
    return 1;
}

bool DriverService::isMyPort(int protocolId, int port)
{
    if (protocolId != m_traits.protocolId)
        return false;
    QMutexLocker lock(&m_connectionsMutex);
    if (m_connections.isEmpty())
        return false;
    return !m_traits.matchPort || m_connections.first()->head.port == port;
}

int DriverService::takeUpdates(QList<ValueUpdate> &list)
{
    QMutexLocker lock(&updateMutex);
    const int n = takenUpdates.size();
    if (n == 0)
        return 0;
    for (const ValueUpdate &u : qAsConst(takenUpdates))
        list.append(u);
    const auto link = takenUpdates.constFind(ValueUpdate::keyOf(CommVariable::LinkEntryId, ValueUpdate::ReadResult));
    const bool keep = m_traits.keepsLinkEntry && link != takenUpdates.cend();
    ValueUpdate kept;
    if (keep) {
        // Alone it stays as it was handed out; with others it stays as 1.
        kept = link.value();
        if (n > 1) {
            kept.kind = ValueUpdate::ReadResult;
            kept.status = 1;
        }
    }
    takenUpdates.clear();
    if (keep)
        takenUpdates.insert(kept.key(), kept);
    return n;
}

int DriverService::connectionState(int connectId)
{
    DriverConnection *c = findConnection(connectId);
    return c ? c->linkState.load() : -1;
}

int DriverService::registerVariable(CommVariable *var)
{
    DriverConnection *c = findConnection(var->connectId);
    if (!c)
        return -1;
    {
        QMutexLocker lock(&pollMutex);
        auto take = [c](CommVariable *v) {
            v->lastPollTick = -1;
            v->noMerge = 0;
            if (!c->cyclicVariables.contains(v))
                c->cyclicVariables.append(v);
        };
        if (var->chunks.isEmpty()) {
            take(var);
        } else {
            for (CommVariable *ch : qAsConst(var->chunks))
                take(ch);
        }
    }
    if (m_traits.offlineOnRegister)
        publishOfflineIfDown(var->connectId, var);
    return 0;
}

int DriverService::unregisterVariable(CommVariable *var)
{
    DriverConnection *c = findConnection(var->connectId);
    if (!c)
        return -1;
    QMutexLocker lock(&pollMutex);
    if (var->chunks.isEmpty()) {
        c->cyclicVariables.removeAll(var);
    } else {
        for (CommVariable *ch : qAsConst(var->chunks))
            c->cyclicVariables.removeAll(ch);
    }
    return 0;
}

int DriverService::chunkBytes(const CommVariable *chunk) const
{
    if (m_traits.bitChunksInBits && (chunk->dataType == 9 || chunk->dataType == 13))
        return (chunk->length + 7) / 8;
    return chunk->length;
}

int DriverService::readValue(CommVariable *var, char *buf, int length)
{
    if (!findConnection(var->connectId))
        return -1;
    QMutexLocker lock(&valueMutex);
    if (var->chunks.isEmpty())
        return copyOut(var, buf, length);
    int offset = 0;
    for (CommVariable *ch : qAsConst(var->chunks)) {
        // Never hand a chunk more room than the caller's buffer has left.
        const int room = std::max(0, length - offset);
        const int r = copyOut(ch, buf + std::min(offset, length), room);
        if (r != 0)
            return r;
        offset += std::max(0, chunkBytes(ch));
    }
    return 0;
}

int DriverService::writeValue(CommVariable *var, const char *data, int length)
{
    DriverConnection *c = findConnection(var->connectId);
    if (!c)
        return -1;
    if (c->linkState.load() != 2)
        return 1;
    QMutexLocker lock(&writeMutex);
    VariableList &queue = m_traits.defersWrites ? c->writeInbox : c->writeQueue;
    if (var->chunks.isEmpty()) {
        const int r = storeWrite(var, data, std::max(0, length));
        queue.append(var);
        return r;
    }
    int r = var->quality;
    int offset = 0;
    for (CommVariable *ch : qAsConst(var->chunks)) {
        const int n = std::max(0, chunkBytes(ch));
        // A caller's value shorter than the variable covers the first chunks only.
        if (offset + n > length)
            break;
        r = storeWrite(ch, data + offset, n);
        queue.append(ch);
        offset += n;
    }
    return r;
}

bool DriverService::acceptWrites(DriverConnection *conn)
{
    QMutexLocker lock(&writeMutex);
    bool moved = false;
    VariableList stay;
    for (CommVariable *v : conn->writeInbox) {
        if (conn->writeQueue.contains(v)) {
            stay.append(v);
        } else {
            conn->writeQueue.append(v);
            moved = true;
        }
    }
    conn->writeInbox = stay.items();
    return moved;
}

bool DriverService::promoteImmediateReads(DriverConnection *conn)
{
    // writeQueue is the GUI thread's too: hold its mutex for the look-ups.
    QMutexLocker writeLock(&writeMutex);
    QMutexLocker lock(&onceMutex);
    bool inserted = false;
    // Walk backwards so that the first of the list ends up at the front.
    const QList<CommVariable *> items = conn->immediateList.items();
    for (int i = items.size() - 1; i >= 0; --i) {
        CommVariable *v = items.at(i);
        if (conn->readQueue.contains(v)) {
            conn->readQueue.removeOne(v);
            conn->readQueue.prepend(v);
        } else if (!conn->writeQueue.contains(v) && !conn->pendingGroup.contains(v)) {
            conn->readQueue.prepend(v);
            inserted = true;
        }
    }
    conn->immediateList.clear();
    return inserted;
}

bool DriverService::schedulePolls(DriverConnection *conn)
{
    // writeQueue is the GUI thread's too: hold its mutex for the look-ups.
    QMutexLocker writeLock(&writeMutex);
    QMutexLocker lock(&pollMutex);
    const int now = passTick;
    bool any = false;
    for (CommVariable *v : conn->cyclicVariables) {
        const int last = v->lastPollTick;
        if (last != -1 && elapsedTicks(last, now) < v->cycle)
            continue;
        if (conn->readQueue.contains(v) || conn->writeQueue.contains(v)
            || conn->pendingGroup.contains(v))
            continue;
        v->lastPollTick = now;
        conn->readQueue.append(v);
        any = true;
    }
    return any;
}

void DriverService::publishOfflineIfDown(int connectId, CommVariable *var)
{
    if (connectionState(connectId) == 2)
        return;
    ValueUpdate u;
    u.variableId = var->id;
    u.kind = ValueUpdate::ReadResult;
    u.status = ValueUpdate::StatusOffline;
    QMutexLocker lock(&updateMutex);
    takenUpdates.insert(u.key(), u);
}

bool DriverService::hasOutstanding(DriverConnection *conn) const
{
    return conn->writeInFlight > 0 || !conn->pendingGroup.isEmpty();
}

bool DriverService::isQueued(DriverConnection *conn, CommVariable *var) const
{
    return conn->readQueue.contains(var) || conn->nextGroup.contains(var)
        || conn->pendingGroup.contains(var);
}

int DriverService::outstandingRequestCount() const
{
    int n = 0;
    for (DriverConnection *c : connectionSnapshot()) {
        if (!c->pendingGroup.isEmpty())
            ++n;
    }
    return n;
}

bool DriverService::sendPlannedRead(DriverConnection *conn)
{
    if (outstandingRequestCount() > MaxOutstandingRequests || conn->writeInFlight > 0)
        return false;
    if (!conn->pendingGroup.isEmpty() || conn->nextGroup.isEmpty())
        return false;
    conn->pendingGroup = conn->nextGroup.items();
    conn->pendingHead = conn->nextGroupHead;
    for (CommVariable *v : conn->nextGroup) {
        conn->readQueue.removeOne(v);
        v->lastPollTick = passTick;
    }
    conn->nextGroup.clear();
    if (sendReadRequest(conn, conn->pendingHead))
        return true;
    for (CommVariable *v : conn->pendingGroup)
        v->quality = CommVariable::Refused;
    conn->pendingGroup.clear();
    return false;
}

void DriverService::stageUpdate(qint32 varId, quint8 kind, quint8 status)
{
    ValueUpdate u;
    u.variableId = varId == CommVariable::LinkEntryId ? varId : CommVariable::updateIdOf(varId);
    u.kind = kind;
    u.status = status;
    pendingUpdates.insert(u.key(), u);
}

void DriverService::handOver()
{
    QMutexLocker lock(&updateMutex);
    for (auto it = pendingUpdates.cbegin(); it != pendingUpdates.cend(); ++it)
        takenUpdates.insert(it.key(), it.value());
    pendingUpdates.clear();
}

bool DriverService::writeStep(DriverConnection *) { return false; }
bool DriverService::scheduleStep(DriverConnection *conn) { return schedulePolls(conn); }
bool DriverService::readStep(DriverConnection *) { return false; }
bool DriverService::completionStep(DriverConnection *) { return false; }
bool DriverService::sendReadRequest(DriverConnection *, CommVariable &) { return false; }
bool DriverService::linkReady() { return true; }
void DriverService::setUpPass() {}

void DriverService::startCycle(int firstIntervalMs)
{
    if (!cycleTimer) {
        cycleTimer = new QTimer;
        cycleTimer->setSingleShot(true);
        connect(cycleTimer, &QTimer::timeout, this, &DriverService::runPass);
    }
    cycleTimer->start(firstIntervalMs);
}

void DriverService::sendNextFor(DriverConnection *conn)
{
    passTick = currentTick();
    if (m_traits.defersWrites)
        acceptWrites(conn);
    const bool writing = writeStep(conn);
    handOver();
    if (writing)
        return;
    promoteImmediateReads(conn);
    scheduleStep(conn);
    if (!hasOutstanding(conn))
        readStep(conn);
    handOver();
}

void DriverService::runPass()
{
    if (cycleTimer)
        cycleTimer->stop();
    passTick = currentTick();
    bool work = false;
    const QList<DriverConnection *> conns = connectionSnapshot();
    const bool ready = linkReady();
    if (ready) {
        for (DriverConnection *c : conns) {
            if (m_traits.defersWrites)
                work |= acceptWrites(c);
            work |= writeStep(c);
        }
    } else {
        setUpPass();
    }
    handOver();
    if (ready) {
        for (DriverConnection *c : conns) {
            work |= promoteImmediateReads(c);
            work |= scheduleStep(c);
            if (!hasOutstanding(c))
                work |= readStep(c);
            work |= completionStep(c);
        }
    }
    if (cycleTimer)
        cycleTimer->start(passInterval(work));
}
