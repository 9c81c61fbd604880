/*
 * Plays a PLC in memory: a test stores bytes, qualities and link states per id, and the polling
 * side reads them through the CommService calls. Changes that are announced wait in m_updates
 * until takeUpdates() collects them. Each instance guards its tables with m_lock, while a separate
 * lock guards the process-wide list of instances. Calls that concern a variable are refused with
 * -1 unless its connection belongs to this driver.
 */
#include "PlcMemoryDriver.h"

#include "CommRegistry.h"

#include <QMutexLocker>

#include <cstring>

namespace {
QMutex instancesLock;
QList<PlcMemoryDriver *> allInstances;
} // namespace

PlcMemoryDriver::PlcMemoryDriver(int protocolId, const CommConnection &first) : m_protocol(protocolId)
{
    // The first connection is stored before the instance enters the shared list, so a thread that
    // finds the driver there also finds its connection.
    m_connections.append(first);
    QMutexLocker l(&instancesLock);
    allInstances.append(this);
}

PlcMemoryDriver::~PlcMemoryDriver()
{
    QMutexLocker l(&instancesLock);
    allInstances.removeAll(this);
}

void PlcMemoryDriver::install(int protocolId)
{
    CommDriverFactory f;
    f.create = [protocolId](const CommConnection &c) -> CommService * { return new PlcMemoryDriver(protocolId, c); };
    // The cast relies on the registry handing back a service that the create function above made.
    f.addConnection = [](CommService *s, const CommConnection &c) {
        return static_cast<PlcMemoryDriver *>(s)->addConnection(c);
    };
    registerCommDriver(protocolId, f);
}

QList<PlcMemoryDriver *> PlcMemoryDriver::instances()
{
    QMutexLocker l(&instancesLock);
    return allInstances;
}

PlcMemoryDriver *PlcMemoryDriver::forProtocol(int protocolId)
{
    // Walks a copy of the list, so instancesLock is not held during the search. The first driver
    // created for the protocol wins; without one the result is null.
    for (PlcMemoryDriver *d : instances())
        if (d->protocol() == protocolId)
            return d;
    return nullptr;
}

// Takes no lock itself: callers already hold m_lock, which is not recursive, so locking here would
// deadlock.
bool PlcMemoryDriver::mine(int connectId) const
{
    for (const CommConnection &c : m_connections)
        if (c.id == connectId)
            return true;
    return false;
}

int PlcMemoryDriver::addConnection(const CommConnection &c)
{
    QMutexLocker l(&m_lock);
    // A connection id is kept once. The result is the number of connections added, 0 or 1.
    if (mine(c.id))
        return 0;
    m_connections.append(c);
    return 1;
}

void PlcMemoryDriver::setBytes(int varId, const QByteArray &bytes, bool announce)
{
    QMutexLocker l(&m_lock);
    m_bytes.insert(varId, bytes);
    // New bytes also reset the quality to 0, so a fault set earlier by setQuality() no longer
    // hides them from readValue().
    m_quality.insert(varId, 0);
    if (announce)
        m_updates.append(ValueUpdate{varId, ValueUpdate::ReadResult, ValueUpdate::StatusGood});
}

void PlcMemoryDriver::setQuality(int varId, int quality, bool announce)
{
    QMutexLocker l(&m_lock);
    // The stored bytes stay. After setBytes(7, ...) and setQuality(7, 3), readValue() returns 3
    // until the quality goes back to 0.
    m_quality.insert(varId, quality);
    if (announce)
        m_updates.append(ValueUpdate{varId, ValueUpdate::ReadResult, quint8(quality == 3 ? 3 : quality)});
}

void PlcMemoryDriver::pushUpdate(int varId, quint8 kind, quint8 status)
{
    QMutexLocker l(&m_lock);
    m_updates.append(ValueUpdate{varId, kind, status});
}

void PlcMemoryDriver::setLinkState(int connectId, int state)
{
    QMutexLocker l(&m_lock);
    m_linkState.insert(connectId, state);
}

void PlcMemoryDriver::setWriteResult(int result)
{
    QMutexLocker l(&m_lock);
    m_writeResult = result;
}

void PlcMemoryDriver::setPendingQuality(int varId, int quality)
{
    QMutexLocker l(&m_lock);
    // Changes the caller's own CommVariable through the pointer kept by addVariable(), so that
    // object must still be alive. An id that was never added is ignored.
    if (CommVariable *v = m_vars.value(varId, nullptr))
        v->writeStatus = quint8(quality);
}

QByteArray PlcMemoryDriver::bytes(int varId) const
{
    QMutexLocker l(&m_lock);
    return m_bytes.value(varId);
}

QList<QPair<int, QByteArray>> PlcMemoryDriver::writes() const
{
    QMutexLocker l(&m_lock);
    return m_writes;
}

void PlcMemoryDriver::clearWrites()
{
    QMutexLocker l(&m_lock);
    m_writes.clear();
}

QSet<int> PlcMemoryDriver::polled() const
{
    QMutexLocker l(&m_lock);
    return m_polled;
}

int PlcMemoryDriver::registerCount(int varId) const
{
    QMutexLocker l(&m_lock);
    return m_registerCount.value(varId);
}

QList<CommVariable> PlcMemoryDriver::addedHeads() const
{
    QMutexLocker l(&m_lock);
    return m_heads;
}

CommVariable PlcMemoryDriver::head(int varId) const
{
    QMutexLocker l(&m_lock);
    for (const CommVariable &h : m_heads)
        if (h.id == varId)
            return h;
    // An id of -1 marks "not found", since the result is a value and cannot be null.
    CommVariable none;
    none.id = -1;
    return none;
}

QList<CommConnection> PlcMemoryDriver::connections() const
{
    QMutexLocker l(&m_lock);
    return m_connections;
}

bool PlcMemoryDriver::isMyPort(int protocolId, int port)
{
    QMutexLocker l(&m_lock);
    // Only the port of the first connection is compared; connections added later do not count.
    return protocolId == m_protocol && !m_connections.isEmpty() && m_connections.first().port == port;
}

int PlcMemoryDriver::takeUpdates(QList<ValueUpdate> &list)
{
    QMutexLocker l(&m_lock);
    const int n = m_updates.size();
    // Appends to the caller's list without clearing it. Each update is handed out once, and the
    // result counts only those moved now.
    list.append(m_updates);
    m_updates.clear();
    return n;
}

int PlcMemoryDriver::connectionState(int connectId)
{
    QMutexLocker l(&m_lock);
    if (!mine(connectId))
        return -1;
    // A connection of this driver whose state was never set reports 2.
    return m_linkState.value(connectId, 2);
}

int PlcMemoryDriver::registerVariable(CommVariable *var)
{
    QMutexLocker l(&m_lock);
    if (!mine(var->connectId))
        return -1;
    m_polled.insert(var->id);
    // The count only grows; unregisterVariable() takes the id out of m_polled but leaves the
    // count, so a second registration shows as 2.
    ++m_registerCount[var->id];
    return 0;
}

int PlcMemoryDriver::unregisterVariable(CommVariable *var)
{
    QMutexLocker l(&m_lock);
    if (!mine(var->connectId))
        return -1;
    m_polled.remove(var->id);
    return 0;
}

int PlcMemoryDriver::readValue(CommVariable *var, char *buf, int length)
{
    QMutexLocker l(&m_lock);
    if (!mine(var->connectId))
        return -1;
    // A variable without bytes answers 225 before its quality is looked at, so setQuality() alone
    // does not change the result.
    if (!m_bytes.contains(var->id))
        return 225;
    const int q = m_quality.value(var->id, 0);
    if (q != 0)
        return q;
    const QByteArray &b = m_bytes[var->id];
    // Copies no more than both sides hold: with length 4 and 2 stored bytes, 2 are copied and the
    // rest of buf stays as it was.
    std::memcpy(buf, b.constData(), size_t(qMin(length, b.size())));
    return 0;
}

int PlcMemoryDriver::writeValue(CommVariable *var, const char *data, int length)
{
    QMutexLocker l(&m_lock);
    if (!mine(var->connectId))
        return -1;
    const QByteArray b(data, length);
    // Every write to an own connection is logged, also one that is then answered with an error.
    m_writes.append(qMakePair(int(var->id), b));
    // The table takes the new value only for results 0 and 225; with another result a later read
    // still gives the old bytes. No update is queued in either case.
    if (m_writeResult == 0 || m_writeResult == 225) {
        m_bytes.insert(var->id, b);
        m_quality.insert(var->id, 0);
    }
    return m_writeResult;
}

int PlcMemoryDriver::addVariable(CommVariable *var)
{
    QMutexLocker l(&m_lock);
    if (!mine(var->connectId))
        return -1;
    m_vars.insert(var->id, var);
    // A snapshot of the fields listed here, unaffected by later changes to var. Adding an id twice
    // replaces the pointer in m_vars but appends a second head, and head() returns the first.
    CommVariable copy;
    copy.id = var->id;
    copy.connectId = var->connectId;
    copy.cycle = var->cycle;
    copy.area = var->area;
    copy.dbNumber = var->dbNumber;
    copy.byte_offset = var->byte_offset;
    copy.bit_offset = var->bit_offset;
    copy.length = var->length;
    copy.dataType = var->dataType;
    m_heads.append(copy);
    return 0;
}
