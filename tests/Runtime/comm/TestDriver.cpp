/*
 * A driver for the shared engine that puts nothing on a wire: reads are answered from the cache in
 * the same step that sends them, and a write finishes when writeStep() takes it off the queue.
 * Storing a write marks the variable with 225; writeStep() turns that into 0 and stages an update.
 * valueMutex guards the cached values while they are stored or answered, writeMutex the write
 * queue.
 */
#include "TestDriver.h"

#include <QMutexLocker>

#include <cstring>

DriverTraits TestDriver::s7Traits(int protocolId)
{
    DriverTraits t;
    t.protocolId = protocolId;
    t.matchPort = true;
    t.keepsLinkEntry = true;
    t.offlineOnRegister = true;
    return t;
}

DriverTraits TestDriver::modbusTcpTraits()
{
    DriverTraits t;
    t.protocolId = 13;
    t.defersWrites = true;
    t.bitChunksInBits = true;
    return t;
}

TestDriver::TestDriver(const DriverTraits &traits, const CommConnection &first, int chunkLength)
    : DriverService(traits), m_chunkLength(chunkLength)
{
    addConnection(first);
}

TestDriver::~TestDriver() = default;

void TestDriver::setLinkState(int connectId, int state)
{
    if (DriverConnection *c = findConnection(connectId))
        c->linkState = state;
}

int TestDriver::addVariable(CommVariable *var)
{
    if (!findConnection(var->connectId))
        return -1;
    // Splits only while there are no chunks yet, so adding the variable again does not double
    // them. With chunks of 4, a length of 10 gives offsets 0, 4 and 8 with lengths 4, 4 and 2,
    // numbered from 1.
    if (m_chunkLength > 0 && var->length > m_chunkLength && var->chunks.isEmpty()) {
        int n = 1;
        for (int off = 0; off < var->length; off += m_chunkLength, ++n) {
            auto *ch = new CommVariable;
            ch->id = CommVariable::chunkId(var->id, n);
            ch->connectId = var->connectId;
            ch->cycle = var->cycle;
            ch->area = var->area;
            ch->dbNumber = var->dbNumber;
            ch->dataType = var->dataType;
            ch->byte_offset = var->byte_offset + off;
            ch->bit_offset = -1;
            ch->length = qMin(m_chunkLength, var->length - off);
            ch->lastPollTick = -1;
            ch->quality = CommVariable::NoValueYet;
            ch->writeStatus = 225;
            var->chunks.append(ch);
        }
    }
    return 0;
}

void TestDriver::slot_run()
{
    startCycle(5);
}

int TestDriver::copyOut(CommVariable *var, char *buf, int length)
{
    // A nonzero quality is itself the result and buf stays untouched. Otherwise no more than the
    // cached bytes are copied, so a short value leaves the rest of buf as it was.
    if (var->quality != 0)
        return var->quality;
    std::memcpy(buf, var->value.constData(), size_t(qMin(length, var->value.size())));
    return 0;
}

int TestDriver::storeWrite(CommVariable *var, const char *data, int length)
{
    QMutexLocker lock(&valueMutex);
    const int n = qMin(length, var->length);
    var->pendingWrites = QByteArray(data, n);
    var->value = var->pendingWrites;
    var->writeStatus = 225;
    var->lastPollTick = -1;
    return var->quality;
}

bool TestDriver::writeStep(DriverConnection *conn)
{
    QMutexLocker lock(&writeMutex);
    if (conn->writeQueue.isEmpty())
        return false;
    CommVariable *v = conn->writeQueue.takeFirst();
    v->writeStatus = 0;
    stageUpdate(v->id, ValueUpdate::ReadResult, v->quality);
    return true;
}

bool TestDriver::readStep(DriverConnection *conn)
{
    if (conn->readQueue.isEmpty())
        return false;
    conn->plannedVarsList.append(conn->readQueue.first());
    conn->plannedVar = *conn->readQueue.first();
    // The loop below does not look at this result; it only goes back to the caller.
    const bool sent = sendPlannedRead(conn);
    // Answer at once: the value is whatever the cache holds.
    for (CommVariable *v : conn->requestVarsList) {
        QMutexLocker lock(&valueMutex);
        // A value already cached, such as one just written, is kept. Otherwise each byte is the
        // low seven bits of the id, so id 130 fills with 2.
        if (v->value.isEmpty())
            v->value = QByteArray(v->length, char(v->id & 0x7F));
        v->quality = 0;
        stageUpdate(v->id, ValueUpdate::ReadResult, 0);
    }
    conn->requestVarsList.clear();
    ++m_passes;
    return sent;
}

bool TestDriver::sendReadRequest(DriverConnection *, CommVariable &)
{
    return sendSucceeds;
}

int TestDriver::passInterval(bool)
{
    return 10;
}
