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
    qDeleteAll(connections);
    connections.clear();
}

int DriverService::connectionCount() const
{
    QMutexLocker lock(&m_connectionsMutex);
    return connections.size();
}

DriverConnection *DriverService::findConnection(int id) const
{
    QMutexLocker lock(&m_connectionsMutex);
    for (DriverConnection *c : connections) {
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
    copy.reserve(connections.size());
    for (DriverConnection *c : connections)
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
    for (DriverConnection *c : connections) {
        if (c->id == rec.id)
            return 0;
    }
    connections.append(newConnection(rec));
    return 1;
}

bool DriverService::isMyPort(int protocolId, int port)
{
    if (protocolId != m_traits.protocolId)
        return false;
    QMutexLocker lock(&m_connectionsMutex);
    if (connections.isEmpty())
        return false;
    return !m_traits.matchPort || connections.first()->head.port == port;
}

int DriverService::takeUpdates(QList<CommUpdate> &list)
{
    QMutexLocker lock(&updateMutex);
    const int n = publishedUpdates.size();
    if (n == 0)
        return 0;
    for (const CommUpdate &u : qAsConst(publishedUpdates))
        list.append(u);
    const auto link = publishedUpdates.constFind(CommUpdate::keyOf(CommVariable::LinkEntryId, CommUpdate::ReadResult));
    const bool keep = m_traits.keepsLinkEntry && link != publishedUpdates.cend();
    CommUpdate kept;
    if (keep) {
        // Alone it stays as it was handed out; with others it stays as 1.
        kept = link.value();
        if (n > 1) {
            kept.kind = CommUpdate::ReadResult;
            kept.status = 1;
        }
    }
    publishedUpdates.clear();
    if (keep)
        publishedUpdates.insert(kept.key(), kept);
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
            v->isolated = 0;
            if (!c->pollList.contains(v))
                c->pollList.append(v);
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
        c->pollList.removeAll(var);
    } else {
        for (CommVariable *ch : qAsConst(var->chunks))
            c->pollList.removeAll(ch);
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
    VariableList &queue = m_traits.defersWrites ? c->deferredWrites : c->writeQueue;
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

bool DriverService::mergeDeferredWrites(DriverConnection *conn)
{
    QMutexLocker lock(&writeMutex);
    bool moved = false;
    VariableList stay;
    for (CommVariable *v : conn->deferredWrites) {
        if (conn->writeQueue.contains(v)) {
            stay.append(v);
        } else {
            conn->writeQueue.append(v);
            moved = true;
        }
    }
    conn->deferredWrites = stay.items();
    return moved;
}

bool DriverService::promoteImmediateReads(DriverConnection *conn)
{
    // writeQueue is the GUI thread's too: hold its mutex for the look-ups.
    QMutexLocker writeLock(&writeMutex);
    QMutexLocker lock(&immediateMutex);
    bool inserted = false;
    // Walk backwards so that the first of the list ends up at the front.
    const QList<CommVariable *> items = conn->immediateList.items();
    for (int i = items.size() - 1; i >= 0; --i) {
        CommVariable *v = items.at(i);
        if (conn->readQueue.contains(v)) {
            conn->readQueue.removeOne(v);
            conn->readQueue.prepend(v);
        } else if (!conn->writeQueue.contains(v) && !conn->requestVarsList.contains(v)) {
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
    const int now = cycleTick;
    bool any = false;
    for (CommVariable *v : conn->pollList) {
        const int last = v->lastPollTick;
        if (last != -1 && elapsedTicks(last, now) < v->cycle)
            continue;
        if (conn->readQueue.contains(v) || conn->writeQueue.contains(v)
            || conn->requestVarsList.contains(v))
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
    CommUpdate u;
    u.variableId = var->id;
    u.kind = CommUpdate::ReadResult;
    u.status = CommUpdate::StatusOffline;
    QMutexLocker lock(&updateMutex);
    publishedUpdates.insert(u.key(), u);
}

bool DriverService::hasOutstanding(DriverConnection *conn) const
{
    return conn->writeInFlight > 0 || !conn->requestVarsList.isEmpty();
}

bool DriverService::isPending(DriverConnection *conn, CommVariable *var) const
{
    return conn->readQueue.contains(var) || conn->plannedVarsList.contains(var)
        || conn->requestVarsList.contains(var);
}

int DriverService::outstandingRequestCount() const
{
    int n = 0;
    for (DriverConnection *c : connectionSnapshot()) {
        if (!c->requestVarsList.isEmpty())
            ++n;
    }
    return n;
}

bool DriverService::sendPlannedRead(DriverConnection *conn)
{
    if (outstandingRequestCount() > MaxOutstandingRequests || conn->writeInFlight > 0)
        return false;
    if (!conn->requestVarsList.isEmpty() || conn->plannedVarsList.isEmpty())
        return false;
    conn->requestVarsList = conn->plannedVarsList.items();
    conn->requestVar = conn->plannedVar;
    for (CommVariable *v : conn->plannedVarsList) {
        conn->readQueue.removeOne(v);
        v->lastPollTick = cycleTick;
    }
    conn->plannedVarsList.clear();
    if (sendReadRequest(conn, conn->requestVar))
        return true;
    for (CommVariable *v : conn->requestVarsList)
        v->quality = CommVariable::Refused;
    conn->requestVarsList.clear();
    return false;
}

void DriverService::stageUpdate(qint32 varId, quint8 kind, quint8 status)
{
    CommUpdate u;
    u.variableId = varId == CommVariable::LinkEntryId ? varId : CommVariable::updateIdOf(varId);
    u.kind = kind;
    u.status = status;
    stagedUpdates.insert(u.key(), u);
}

void DriverService::handOver()
{
    QMutexLocker lock(&updateMutex);
    for (auto it = stagedUpdates.cbegin(); it != stagedUpdates.cend(); ++it)
        publishedUpdates.insert(it.key(), it.value());
    stagedUpdates.clear();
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
    cycleTick = currentTick();
    if (m_traits.defersWrites)
        mergeDeferredWrites(conn);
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
    cycleTick = currentTick();
    bool work = false;
    const QList<DriverConnection *> conns = connectionSnapshot();
    const bool ready = linkReady();
    if (ready) {
        for (DriverConnection *c : conns) {
            if (m_traits.defersWrites)
                work |= mergeDeferredWrites(c);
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
