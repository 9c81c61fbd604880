/*
 * Runs Modbus TCP polling and writing on top of DriverService, with one request record per
 * connection shared by reads and writes. schedulePolls queues due variables, mergeReads plans one
 * request covering several of them, startWrite sends queued writes, and completeRequest spreads
 * the answer back over the variables that asked. Answers are collected either by the timer pass or
 * straight from the hub's signal, so done, requestVarsList and writeInFlight decide whether there
 * is still something to take. Despite its name, byte_offset counts registers in register areas and
 * single bits in bit areas. Where mutexes nest here, the order is writeMutex, valueMutex,
 * pollMutex.
 */
#include "TcpModbusService.h"

#include <QDebug>

#include "CommRegistry.h"
#include "TcpModbusConnection.h"
#include "tcpModbus.h"

#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <atomic>
#include <cstring>

namespace {

// Only the request status Failed becomes LinkFailed, the quality that makes completeRequest report
// the whole poll list offline. An exception becomes the milder Failed, because the device did
// answer.
quint8 qualityOf(qint32 status)
{
    switch (status) {
    case TcpModbusRequest::Success: return CommVariable::Good;
    case TcpModbusRequest::Failed: return CommVariable::LinkFailed;
    case TcpModbusRequest::BadRequest: return CommVariable::Refused;
    default: return CommVariable::Failed; // exception, not sent
    }
}

// Bit 0 is the lowest bit of byte 0, so bit 10 is tested in byte 1 with a shift of 2.
bool bitAt(const quint8 *bytes, int bit)
{
    return (bytes[bit / 8] >> (bit % 8)) & 1;
}

// Neighbouring bits keep their state, which the register images rely on. The caller must have
// sized the buffer already.
void setBit(char *bytes, int bit, bool on)
{
    const char mask = char(1 << (bit % 8));
    if (on)
        bytes[bit / 8] |= mask;
    else
        bytes[bit / 8] &= char(~mask);
}

// Never shrinks and keeps the bytes already there. Callers use it before writing by index or
// memcpy, so those writes stay inside the array.
void growTo(QByteArray &a, int size)
{
    if (a.size() < size)
        a.append(QByteArray(size - a.size(), '\0'));
}

// The head of a variable, without the bytes the GUI thread may be changing.
void copyHead(CommVariable &to, const CommVariable &from)
{
    // Value, pending write, quality and lastPollTick are not copied; a caller that needs a tick
    // sets it itself.
    to.id = from.id;
    to.connectId = from.connectId;
    to.cycle = from.cycle;
    to.area = from.area;
    to.dbNumber = from.dbNumber;
    to.byte_offset = from.byte_offset;
    to.bit_offset = from.bit_offset;
    to.length = from.length;
    to.dataType = from.dataType;
    to.isolated = from.isolated;
    // The chunks belong to the source's split, so the copy must not point to them.
    to.chunks.clear();
}

} // namespace

DriverTraits TcpModbusService::driverTraits()
{
    DriverTraits t;
    t.protocolId = ProtocolId;
    t.defersWrites = true;
    t.bitChunksInBits = true;
    return t;
}

void TcpModbusService::registerDriver()
{
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new TcpModbusService(c); };
    // A service of another class fails the cast and gets 0 instead of a connection.
    f.addConnection = [](CommService *s, const CommConnection &c) {
        auto *m = qobject_cast<TcpModbusService *>(s);
        return m ? m->addConnection(c) : 0;
    };
    registerCommDriver(ProtocolId, f);
}

namespace {
std::atomic<int> g_defaultProbeCycleMs{TcpModbusService::ProbeCycleMs};
}

// Zero or a negative value restores ProbeCycleMs. The default is read in the constructor, so
// services that already exist keep their period.
void TcpModbusService::setDefaultProbeCycle(int ms)
{
    g_defaultProbeCycleMs = ms > 0 ? ms : ProbeCycleMs;
}

TcpModbusService::TcpModbusService(const CommConnection &first)
    : DriverService(driverTraits()), m_probeCycleMs(g_defaultProbeCycleMs)
{
    addConnection(first);
    cycleTick = currentTick();
}

TcpModbusService::~TcpModbusService()
{
    // The hub is created without a parent, so nothing else deletes it. It is still null if
    // slot_run never ran.
    delete m_hub;
    m_hub = nullptr;
}

// The static_casts to TcpModbusConnection throughout this class rely on every connection being
// made here.
DriverConnection *TcpModbusService::newConnection(const CommConnection &rec)
{
    return new TcpModbusConnection(rec);
}

void TcpModbusService::slot_run()
{
    // The hub is created here and not in the constructor so that it lives in the thread that runs
    // the service. A second call keeps the existing hub.
    if (!m_hub) {
        m_hub = new tcpModbus;
        // Direct: a reply is taken on the spot, without a trip through the
        // event queue. A request the hub finishes inside sendRequest is
        // deferred in slot_requestFinished, so the service never re-enters
        // its own steps.
        connect(m_hub, &tcpModbus::requestFinished, this, &TcpModbusService::slot_requestFinished,
                Qt::DirectConnection);
    }
    startCycle(m_firstPassMs);
}

void TcpModbusService::slot_timerHook()
{
    runPass();
}

void TcpModbusService::slot_requestFinished(TcpModbusRequest *request)
{
    // By the time the queued call runs, sendRequest has returned and the flag is clear, so it goes
    // on to the normal path below.
    if (m_sending) {
        QMetaObject::invokeMethod(
            this, [this, request] { slot_requestFinished(request); }, Qt::QueuedConnection);
        return;
    }
    TcpModbusConnection *c = nullptr;
    for (DriverConnection *d : connectionSnapshot()) {
        auto *m = static_cast<TcpModbusConnection *>(d);
        // Only addresses are compared, so a request whose connection is gone matches nothing and
        // is not dereferenced by the check below.
        if (&m->request == request) {
            c = m;
            break;
        }
    }
    // The pass may have taken the result already.
    if (!c || request->done != 1 || !hasOutstanding(c))
        return;
    // This runs between timer passes, so the tick has to be refreshed before schedulePolls
    // measures due times against it.
    cycleTick = currentTick();
    completeRequest(c);
    sendNextFor(c);
}

void TcpModbusService::sendToHub(TcpModbusRequest *request)
{
    // Once per connection, at its first request: which peer the scene's
    // binding sends it to, so a wrong route shows in the log.
    for (DriverConnection *d : connectionSnapshot()) {
        if (&static_cast<TcpModbusConnection *>(d)->request != request || m_routeLogged.contains(d->id))
            continue;
        m_routeLogged.insert(d->id);
        qInfo().noquote() << QStringLiteral("connection %1 (%2:%3) route: %4")
                                 .arg(d->id)
                                 .arg(request->address.toString())
                                 .arg(request->port)
                                 .arg(m_hub->routeText(request->address, request->port));
        break;
    }
    m_sending = true;
    m_hub->sendRequest(request);
    m_sending = false;
}

int TcpModbusService::passInterval(bool foundWork)
{
    return foundWork ? 10 : 30;
}

int TcpModbusService::outstandingRequestCount() const
{
    return m_outstanding;
}

// For these types in a register area, length counts bits and bit_offset is the first bit within
// the starting register. Other types in register areas count length in bytes.
bool TcpModbusService::isBitField(const CommVariable *var)
{
    return isRegisterArea(var->area) && (var->dataType == 9 || var->dataType == 13);
}

// For register areas only. Ten bits from bit offset 12 touch (10 + 12 + 15) / 16 = 2 registers; 5
// bytes need 3. The 64-bit sums keep a very large length from overflowing, and a negative bit
// offset counts as 0.
int TcpModbusService::registersOf(const CommVariable *var)
{
    if (isBitField(var))
        return int(std::min<qint64>((qint64(var->length) + std::max(0, var->bit_offset) + 15) / 16, INT_MAX));
    return int((qint64(var->length) + 1) / 2);
}

// This is the space a chunk takes in the caller's buffer, not in its stored value. Bits are
// rounded up to whole bytes, so 12 bits take 2; readValue and writeValue both advance by this
// amount.
int TcpModbusService::chunkValueBytes(const CommVariable *chunk)
{
    if (isBitField(chunk) || !isRegisterArea(chunk->area))
        return (std::max(0, chunk->length) + 7) / 8;
    return std::max(0, chunk->length);
}

// Turns a zero-based offset into a Modbus reference number, or -1 if the area has none for it.
// Registers change from five to six digits after offset 9998: holding register 9998 is 49999 and
// 9999 is 410000. Coils and discrete inputs have only the short form and end at offset 9998.
int TcpModbusService::modbusNumber(int area, int offset)
{
    if (offset < 0)
        return -1;
    switch (area) {
    case Coils: return offset <= 9998 ? offset + 1 : -1;
    case DiscreteInputs: return offset <= 9998 ? 10001 + offset : -1;
    case InputRegisters:
        if (offset <= 9998)
            return 30001 + offset;
        return offset <= 65535 ? 300001 + offset : -1;
    case HoldingRegisters:
        if (offset <= 9998)
            return 40001 + offset;
        return offset <= 65535 ? 400001 + offset : -1;
    default: return -1;
    }
}

int TcpModbusService::addVariable(CommVariable *var)
{
    if (!findConnection(var->connectId))
        return -1;
    // A variable that is already split is left alone, so adding it twice does not create a second
    // set of chunks.
    if (!var->chunks.isEmpty())
        return 0;
    // A tick of -1 means never polled: schedulePolls treats the variable as due at once, and
    // startWrite treats its register image as unknown.
    var->lastPollTick = -1;
    int n = 0;
    auto chunk = [&](int byteOffset, int bitOffset, int length) {
        auto *c = new CommVariable;
        copyHead(*c, *var);
        // Each chunk is a variable in its own right, with its own value, quality and write status.
        // Its id is derived from the parent's id and a number starting at 1.
        c->id = CommVariable::chunkId(var->id, ++n);
        c->byte_offset = byteOffset;
        c->bit_offset = bitOffset;
        c->length = length;
        c->isolated = 0;
        c->lastPollTick = -1;
        c->writeStatus = 0;
        // Until a read succeeds, copyOut answers with this quality and leaves the caller's buffer
        // alone.
        c->quality = CommVariable::NoValueYet;
        var->chunks.append(c);
    };
    if (isBitField(var)) {
        // Chunks end on register boundaries, so none covers more than 120.
        if (registersOf(var) <= MaxRegisters)
            return 0;
        const int bo = std::max(0, var->bit_offset);
        int s = 0;
        while (s < var->length) {
            // Positions are counted from bit 0 of the first register, not from the field's first
            // bit. With a bit offset of 5 the first chunk takes at most MaxBits - 5 bits, and the
            // next one starts at bit MaxBits.
            const qint64 start = qint64(s) + bo;
            const int take = std::min(var->length - s, int(MaxBits - start % MaxBits));
            chunk(int(var->byte_offset + start / 16), int(start % 16), take);
            s += take;
        }
    } else if (isRegisterArea(var->area)) {
        if (var->length <= MaxRegisterBytes)
            return 0;
        // s counts bytes while byte_offset counts registers, hence the halving: a chunk 240 bytes
        // in starts 120 registers later.
        for (int s = 0; s < var->length; s += std::min(MaxRegisterBytes, var->length - s))
            chunk(int(qint64(var->byte_offset) + s / 2 + (s & 1)), -1, std::min(MaxRegisterBytes, var->length - s));
    } else {
        if (var->length <= MaxBits)
            return 0;
        // In bit areas both length and offset count bits, so s is added as it is.
        for (int s = 0; s < var->length; s += std::min(MaxBits, var->length - s))
            chunk(int(qint64(var->byte_offset) + s), -1, std::min(MaxBits, var->length - s));
    }
    return 0;
}

int TcpModbusService::readValue(CommVariable *var, char *buf, int length)
{
    if (!findConnection(var->connectId))
        return -1;
    // Held across all chunks, so no reply or write can change one of them while the buffer is
    // being filled.
    QMutexLocker lock(&valueMutex);
    if (var->chunks.isEmpty())
        return copyOut(var, buf, length);
    int offset = 0;
    for (CommVariable *ch : qAsConst(var->chunks)) {
        const int room = std::max(0, length - offset);
        // The pointer is capped at the end of the buffer and the room at 0, so a buffer shorter
        // than the variable is never overrun.
        const int r = copyOut(ch, buf + std::min(offset, length), room);
        // The first chunk without a good value ends the read with its quality; earlier chunks have
        // already been copied by then.
        if (r != 0)
            return r;
        offset += chunkValueBytes(ch);
    }
    return 0;
}

// Stores the bytes and queues the write; nothing is sent here. The result is -1 for an unknown
// connection, 1 while the link is not up, and otherwise the variable's present quality. Whether
// the device took the write is known only later, through the WriteResult update.
int TcpModbusService::writeValue(CommVariable *var, const char *data, int length)
{
    DriverConnection *c = findConnection(var->connectId);
    if (!c)
        return -1;
    if (c->linkState.load() != 2)
        return 1;
    QMutexLocker lock(&writeMutex);
    if (var->chunks.isEmpty()) {
        const int r = storeWrite(var, data, std::max(0, length));
        c->deferredWrites.append(var);
        return r;
    }
    int r = var->quality;
    int offset = 0;
    for (CommVariable *ch : qAsConst(var->chunks)) {
        const int n = chunkValueBytes(ch);
        // A chunk is written only when the data covers all of it, so shorter data updates just the
        // leading chunks.
        if (offset + n > length)
            break;
        r = storeWrite(ch, data + offset, n);
        c->deferredWrites.append(ch);
        offset += n;
    }
    return r;
}

// The caller must hold valueMutex. If the buffer or the stored value is too short, buf stays
// untouched and the result is 0.
int TcpModbusService::copyOut(CommVariable *var, char *buf, int length)
{
    if (var->quality != CommVariable::Good)
        return var->quality;
    const QByteArray &v = var->value;
    if (isBitField(var)) {
        const int bytes = (var->length + 7) / 8;
        const int bo = std::max(0, var->bit_offset);
        if (length < bytes || v.size() * 8 < bo + var->length)
            return 0;
        // setBit touches only the field's own bits, so the unused high bits of the last byte have
        // to be cleared first. With bit offset 5 and length 3, value bits 5 to 7 arrive as bits 0
        // to 2.
        std::memset(buf, 0, size_t(bytes));
        const auto *src = reinterpret_cast<const quint8 *>(v.constData());
        for (int i = 0; i < var->length; ++i)
            setBit(buf, i, bitAt(src, bo + i));
    } else if (isRegisterArea(var->area)) {
        if (length < var->length || v.size() < var->length)
            return 0;
        if (var->dataType == 10) {
            for (int i = 0; i < var->length; ++i) {
                // Type 10 swaps the two bytes of each register. For a length of 3, the last byte
                // comes from value byte 3, which exists because values are stored in whole
                // registers.
                const int j = i ^ 1;
                buf[i] = j < v.size() ? v.at(j) : '\0';
            }
        } else {
            std::memcpy(buf, v.constData(), size_t(var->length));
        }
    } else {
        const int bytes = (var->length + 7) / 8;
        if (length < bytes || v.size() < bytes)
            return 0;
        std::memcpy(buf, v.constData(), size_t(bytes));
    }
    return var->quality;
}

// Puts the write into value at once, so a readValue before the device has answered already sees it
// if the quality is good. The raw bytes are also kept in pendingWrites, because a register read
// finishing before the write goes out replaces value; buildWriteRequest then lays them over it
// again.
int TcpModbusService::storeWrite(CommVariable *var, const char *data, int length)
{
    QMutexLocker lock(&valueMutex);
    length = std::max(0, length);
    if (isBitField(var)) {
        const int regs = std::min(MaxRegisters, registersOf(var));
        var->pendingWrites = QByteArray(data, std::min(length, 2 * regs));
        growTo(var->value, 2 * regs);
        const int bo = std::max(0, var->bit_offset);
        const auto *src = reinterpret_cast<const quint8 *>(var->pendingWrites.constData());
        for (int i = 0; i < var->length && i / 8 < var->pendingWrites.size() && bo + i < 2 * regs * 8; ++i)
            setBit(var->value.data(), bo + i, bitAt(src, i));
    } else if (isRegisterArea(var->area)) {
        var->pendingWrites = QByteArray(data, std::min(length, var->length));
        growTo(var->value, 2 * registersOf(var));
        for (int i = 0; i < var->pendingWrites.size(); ++i)
            var->value[var->dataType == 10 ? (i ^ 1) : i] = var->pendingWrites.at(i);
    } else {
        const int bytes = (std::min(var->length, MaxBits) + 7) / 8;
        var->pendingWrites = QByteArray(data, std::min(length, bytes));
        growTo(var->value, (var->length + 7) / 8);
        std::memcpy(var->value.data(), var->pendingWrites.constData(), size_t(var->pendingWrites.size()));
    }
    // While this mark stands, completeRequest stages no update for a successful read of the
    // variable. The outcome of the write replaces it.
    var->writeStatus = 225;
    return var->quality;
}

bool TcpModbusService::scheduleStep(DriverConnection *conn)
{
    return schedulePolls(static_cast<TcpModbusConnection *>(conn));
}

// Fills readQueue and returns true if it added anything. While the link is up it takes all due
// variables; otherwise at most the probe.
bool TcpModbusService::schedulePolls(TcpModbusConnection *c)
{
    QMutexLocker writeLock(&writeMutex);
    QMutexLocker lock(&pollMutex);
    const int now = cycleTick;
    bool any = false;
    if (c->linkState.load() == 2) {
        // Once a tick is enough: within one tick nothing falls due by time,
        // and a variable set due meanwhile is taken by the next scan, which
        // comes at the latest when the queue has run empty. The scan walks
        // every variable; per request it would cost more than the request.
        if (now == c->lastScanTick && !c->readQueue.isEmpty())
            return false;
        c->lastScanTick = now;
        QList<CommVariable *> due;
        for (CommVariable *v : c->pollList) {
            const int last = v->lastPollTick;
            // With a cycle of 500, a variable last polled 300 ticks ago is passed over, while one
            // with tick -1 is taken whatever its cycle.
            if (last != -1 && elapsedTicks(last, now) < v->cycle)
                continue;
            // Keeps a variable from being queued twice and from being polled while its write is
            // still waiting.
            if (c->readQueue.contains(v) || c->writeQueue.contains(v) || c->requestVarsList.contains(v))
                continue;
            due.append(v);
        }
        // In address order the merge sweep finds the fewest requests, whatever
        // order the variables were registered in.
        std::stable_sort(due.begin(), due.end(), [](const CommVariable *a, const CommVariable *b) {
            return a->area != b->area ? a->area < b->area : a->byte_offset < b->byte_offset;
        });
        for (CommVariable *v : qAsConst(due))
            c->readQueue.append(v);
        return !due.isEmpty();
    }
    // Link not up: one read of the first polled variable every 2000 ms.
    c->readQueue.clear();
    // A request still out, the probe's own included, holds back the next probe.
    if (c->pollList.isEmpty() || !c->requestVarsList.isEmpty())
        return false;
    CommVariable *first = c->pollList.first();
    // The probe is a separate object that borrows the first variable's address. completeRequest
    // recognises it by its pointer and so stages no update under its id.
    CommVariable *probe = &c->linkProbe;
    const int last = probe->lastPollTick;
    first->lastPollTick = last;
    copyHead(*probe, *first);
    probe->id = CommVariable::LinkEntryId;
    probe->cycle = m_probeCycleMs;
    probe->lastPollTick = last;
    if ((last == -1 || elapsedTicks(last, now) >= m_probeCycleMs) && !c->writeQueue.contains(probe)
        && !c->requestVarsList.contains(probe)) {
        c->readQueue.append(probe);
        any = true;
    }
    return any;
}

// Plans one request from readQueue without removing anything from the queue. plannedVar becomes
// the combined range and plannedVarsList its members; both are rebuilt on every call.
void TcpModbusService::mergeReads(TcpModbusConnection *c)
{
    c->plannedVarsList.clear();
    if (c->readQueue.isEmpty())
        return;
    CommVariable *first = c->readQueue.first();
    c->plannedVarsList.append(first);
    CommVariable &pv = c->plannedVar;
    copyHead(pv, *first);
    if (isBitField(first)) {
        // A bit field is widened to the whole registers it touches, with the length now in bytes.
        // The changed type makes registersOf and isBitField treat the range as plain registers.
        pv.length = 2 * registersOf(first);
        pv.dataType = 4;
        pv.bit_offset = -1;
    }
    const bool registers = isRegisterArea(pv.area);
    const bool bits = pv.area == Coils || pv.area == DiscreteInputs;
    if (!registers && !bits)
        return;
    for (int i = 1; i < c->readQueue.size(); ++i) {
        CommVariable *v = c->readQueue.at(i);
        // An isolated variable is always read alone, whether it leads the queue or comes later.
        if (v->area != pv.area || pv.isolated || v->isolated)
            continue;
        if (registers) {
            const int g = (pv.length + 1) / 2;
            const int l = registersOf(v);
            const int lo = std::min(pv.byte_offset, v->byte_offset);
            const int hi = std::max(pv.byte_offset + g, v->byte_offset + l);
            // The span covers both ranges and anything between them. A group of 10 registers from
            // 0 and a variable of 2 at 12 give a span of 14, so 2 unused registers would be read,
            // which is accepted if MergeGapRegisters allows it. A candidate that does not fit is
            // skipped and the sweep goes on.
            const int span = hi - lo;
            if (span > MaxRegisters || span > l + g + MergeGapRegisters)
                continue;
            pv.byte_offset = lo;
            pv.length = 2 * span;
        } else {
            const int g = pv.length;
            const int l = v->length;
            const int lo = std::min(pv.byte_offset, v->byte_offset);
            const int hi = std::max(pv.byte_offset + g, v->byte_offset + l);
            const int span = hi - lo;
            if (span > MaxBits || span > l + g + MergeGapBits)
                continue;
            // The start can move down as well as up, so completeRequest must compute each member's
            // position from the final range.
            pv.byte_offset = lo;
            pv.length = span;
        }
        c->plannedVarsList.append(v);
    }
}

bool TcpModbusService::readStep(DriverConnection *conn)
{
    auto *c = static_cast<TcpModbusConnection *>(conn);
    mergeReads(c);
    // m_outstanding counts requests over all connections. writeInFlight matters because a read
    // would overwrite the request record the write is using.
    if (m_outstanding > MaxOutstandingRequests || c->writeInFlight)
        return false;
    return sendPlannedRead(c);
}

bool TcpModbusService::sendReadRequest(DriverConnection *conn, CommVariable &rv)
{
    auto *c = static_cast<TcpModbusConnection *>(conn);
    if (!m_hub)
        return false;
    if (buildReadRequest(c, rv) > 0)
        return true;
    // Nothing can be read there: say so rather than leave the tags waiting.
    for (CommVariable *v : c->requestVarsList) {
        // The probe is not a tag, so no update is staged for it.
        if (v != &c->linkProbe)
            stageUpdate(v->id, CommUpdate::ReadResult, CommVariable::Refused);
    }
    return false;
}

int TcpModbusService::buildReadRequest(TcpModbusConnection *c, const CommVariable &rv)
{
    int count = 0;
    {
        QMutexLocker lock(&valueMutex);
        TcpModbusRequest &req = c->request;
        // Must be cleared before sending: completeRequest takes done == 1 as the sign of an answer
        // and would otherwise accept the previous one.
        req.done = 0;
        req.status = 0;
        req.write = 0;
        req.number = modbusNumber(rv.area, rv.byte_offset);
        if (isRegisterArea(rv.area))
            count = std::min(MaxRegisters, registersOf(&rv));
        else if (rv.area == Coils || rv.area == DiscreteInputs)
            count = std::min(MaxBits, rv.length);
        req.count = quint16(std::max(0, count));
    }
    // An area with no read form or an empty length sends nothing and leaves m_outstanding
    // unchanged; sendReadRequest then reports the members as refused.
    if (count <= 0)
        return 0;
    ++m_outstanding;
    sendToHub(&c->request);
    // Bytes of registers, or bits.
    return isRegisterArea(rv.area) ? 2 * count : count;
}

bool TcpModbusService::writeStep(DriverConnection *conn)
{
    return startWrite(static_cast<TcpModbusConnection *>(conn));
}

// Sends the oldest queued write, provided the connection has neither a read nor a write out.
// Returns true only if a request went to the hub.
bool TcpModbusService::startWrite(TcpModbusConnection *c)
{
    if (m_outstanding > MaxOutstandingRequests || c->writeInFlight || !c->requestVarsList.isEmpty() || !m_hub)
        return false;
    QMutexLocker lock(&writeMutex);
    if (c->writeQueue.isEmpty())
        return false;
    CommVariable *v = c->writeQueue.first();
    // These types can change part of a register, but Modbus register writes replace whole ones.
    // The remaining bits or bytes must therefore come from an earlier read.
    const bool needsImage = isRegisterArea(v->area) && (v->dataType == 9 || v->dataType == 10 || v->dataType == 13);
    if (needsImage && v->lastPollTick == -1) {
        // The register image must be known before part of it is written.
        if (!isPending(c, v))
            c->readQueue.prepend(v);
        return false;
    }
    if (isPending(c, v))
        return false;
    const int count = buildWriteRequest(c, v);
    if (count > 0) {
        // The variable stays at the head of writeQueue while its write is out, and completeRequest
        // takes the head as the finished one. Nothing may be put in front of it or removed
        // meanwhile.
        c->writeInFlight = 1;
        ++m_outstanding;
        // writeMutex is still held here and completeRequest locks it too. The deferral through
        // m_sending keeps a request that finishes inside this call from reaching that lock.
        sendToHub(&c->request);
        return true;
    }
    // A write with nothing to send is taken off the queue, since it would otherwise block every
    // write behind it.
    c->writeQueue.removeAt(0);
    {
        QMutexLocker valueLock(&valueMutex);
        v->quality = CommVariable::Refused;
        v->writeStatus = CommVariable::Refused;
    }
    stageUpdate(v->id, CommUpdate::WriteResult, CommVariable::Refused);
    return false;
}

// Lays the pending bytes over the current value and copies the result into requestData. Returns
// the number of registers or bits, or 0 if the variable cannot be written.
int TcpModbusService::buildWriteRequest(TcpModbusConnection *c, CommVariable *v)
{
    QMutexLocker lock(&valueMutex);
    TcpModbusRequest &req = c->request;
    req.done = 0;
    req.status = 0;
    req.write = 1;
    req.number = modbusNumber(v->area, v->byte_offset);
    int count = 0;
    const auto *pending = reinterpret_cast<const quint8 *>(v->pendingWrites.constData());
    if (isBitField(v)) {
        count = std::min(MaxRegisters, registersOf(v));
        growTo(v->value, 2 * count);
        const int bo = std::max(0, v->bit_offset);
        // With bit offset 4 and length 3, only bits 4 to 6 of the register change; the other 13 go
        // back as last stored.
        for (int i = 0; i < v->length && i / 8 < v->pendingWrites.size() && bo + i < 16 * count; ++i)
            setBit(v->value.data(), bo + i, bitAt(pending, i));
        std::memcpy(c->requestData, v->value.constData(), size_t(2 * count));
    } else if (isRegisterArea(v->area)) {
        // An odd length is rounded up: 5 bytes go out as 3 registers, with the sixth byte taken
        // from the stored value.
        count = std::min(MaxRegisters, (v->length + 1) / 2);
        growTo(v->value, 2 * count);
        const int n = std::min(v->length, v->pendingWrites.size());
        for (int i = 0; i < n; ++i)
            v->value[v->dataType == 10 ? (i ^ 1) : i] = v->pendingWrites.at(i);
        std::memcpy(c->requestData, v->value.constData(), size_t(2 * count));
    } else if (v->area == Coils || v->area == DiscreteInputs) {
        count = std::min(MaxBits, v->length);
        const int bytes = (count + 7) / 8;
        growTo(v->value, bytes);
        const int n = std::min(bytes, v->pendingWrites.size());
        std::memcpy(v->value.data(), pending, size_t(n));
        std::memcpy(c->requestData, v->value.constData(), size_t(bytes));
    }
    req.count = quint16(std::max(0, count));
    return count;
}

// True while a request is out, even if its answer has not come yet; completeRequest does nothing
// until done is set.
bool TcpModbusService::completionStep(DriverConnection *conn)
{
    if (!hasOutstanding(conn))
        return false;
    completeRequest(static_cast<TcpModbusConnection *>(conn));
    return true;
}

void TcpModbusService::completeRequest(TcpModbusConnection *c)
{
    TcpModbusRequest &req = c->request;
    if (req.done != 1)
        return;
    const qint32 status = req.status;
    const quint8 q = qualityOf(status);
    // An exception is still an answer, so it proves the link is up. Statuses other than these
    // three leave linkState as it was.
    if (status == TcpModbusRequest::Success || status == TcpModbusRequest::Exception)
        c->linkState = 2;
    else if (status == TcpModbusRequest::Failed)
        c->linkState = 1;
    // Both the timer pass and the hub's signal lead here; clearing done keeps the second from
    // counting the same answer twice.
    req.done = 0;
    if (m_outstanding > 0)
        --m_outstanding;

    if (c->writeInFlight && req.write) {
        QMutexLocker writeLock(&writeMutex);
        c->writeInFlight = 0;
        if (!c->writeQueue.isEmpty()) {
            CommVariable *v = c->writeQueue.takeFirst();
            {
                QMutexLocker valueLock(&valueMutex);
                v->writeStatus = q;
            }
            stageUpdate(v->id, CommUpdate::WriteResult, q);
        }
    } else if (!c->requestVarsList.isEmpty() && !req.write) {
        QMutexLocker writeLock(&writeMutex);
        QMutexLocker valueLock(&valueMutex);
        const CommVariable &rv = c->requestVar;
        // One bad address makes the device refuse the whole merged request. No update is staged
        // yet: the tick of -1 makes each member due again at once, and only those refused on their
        // own are then reported.
        if (status == TcpModbusRequest::Exception && c->requestVarsList.size() > 1) {
            // Find out which of them the device refuses: read each alone.
            for (CommVariable *v : c->requestVarsList) {
                v->isolated = 1;
                v->lastPollTick = -1;
            }
        } else {
            for (CommVariable *v : c->requestVarsList) {
                const bool probe = v == &c->linkProbe;
                v->quality = q;
                if (status == TcpModbusRequest::Success) {
                    // A successful read lets the variable join groups again, while one that keeps
                    // being refused stays isolated and cannot spoil them.
                    v->isolated = 0;
                    // Distance from the start of the request, in registers or bits. For a request
                    // from 100 and a variable at 104 it is 4, so register data is copied from byte
                    // 8.
                    const int r = v->byte_offset - rv.byte_offset;
                    bool covered = false;
                    if (isRegisterArea(v->area)) {
                        const int need = isBitField(v) ? 2 * registersOf(v) : (v->length + 1) / 2 * 2;
                        if (v->value.size() < need)
                            v->value = QByteArray(need, '\0');
                        if (r >= 0 && 2 * r + need <= 2 * int(req.count)) {
                            std::memcpy(v->value.data(), c->requestData + 2 * r, size_t(need));
                            covered = true;
                        }
                    } else {
                        // A bit variable with a queued write keeps the value storeWrite put there.
                        // Register variables take the new data, since buildWriteRequest applies
                        // their pending bytes again.
                        if (!probe && c->writeQueue.contains(v))
                            continue;
                        if (r >= 0 && r + v->length <= int(req.count)) {
                            growTo(v->value, (v->length + 7) / 8);
                            for (int i = 0; i < v->length; ++i)
                                setBit(v->value.data(), i, bitAt(c->requestData, r + i));
                            covered = true;
                        }
                    }
                    // The request count is capped, so a long variable can reach past what was
                    // read. It is refused rather than given partial data.
                    if (!covered) {
                        v->quality = CommVariable::Refused;
                        if (!probe)
                            stageUpdate(v->id, CommUpdate::ReadResult, CommVariable::Refused);
                        continue;
                    }
                    if (!probe && v->writeStatus != 225)
                        stageUpdate(v->id, CommUpdate::ReadResult, CommUpdate::StatusGood);
                } else if (status == TcpModbusRequest::Failed) {
                    if (probe) {
                        // A failed probe speaks for every polled variable. Resetting the ticks
                        // makes them all due as soon as the link is back.
                        QMutexLocker pollLock(&pollMutex);
                        for (CommVariable *p : c->pollList) {
                            p->quality = CommVariable::Failed;
                            p->lastPollTick = -1;
                            stageUpdate(p->id, CommUpdate::ReadResult, CommUpdate::StatusOffline);
                        }
                    } else {
                        stageUpdate(v->id, CommUpdate::ReadResult, CommVariable::Failed);
                    }
                } else if (!probe) {
                    // Exception, not sent or not expressible: the old value stays, marked.
                    stageUpdate(v->id, CommUpdate::ReadResult, q);
                }
            }
        }
    }
    // An empty list marks the connection as free for the next read, write or probe.
    c->requestVarsList.clear();
    if (q == CommVariable::LinkFailed) {
        QMutexLocker pollLock(&pollMutex);
        for (CommVariable *p : c->pollList)
            stageUpdate(p->id, CommUpdate::ReadResult, CommUpdate::StatusOffline);
    }
}
