/*
 * Runs the requests of all PLC stations that share one serial port of the remote box over a single
 * tunnel socket. Each timer pass goes through the steps here, which pick the due reads, merge
 * neighbours into one group and send that group or the first queued write, with one awaited
 * request per station. Replies find their station by number, settle its write or group, and let
 * the next request out without waiting for the pass. Results leave as staged updates. Where
 * several locks are held, the order is passMutex, writeMutex, pollMutex, valueMutex.
 */
#include "SerialService.h"

#include "DriverMessage.h"
#include "RWSocket.h"
#include "UartCfg.h"

#include <QDebug>
#include <QHash>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Write status of a variable whose write is stored but has no result yet. While it stands, a good
// read reply stages no update for the variable.
constexpr quint8 WritePending = 225;

int bitOffsetOf(const CommVariable &v)
{
    return v.bit_offset < 0 ? 0 : v.bit_offset;
}

// Grows only, with zeros, and keeps the bytes already there: they may be register contents that a
// partial write has to preserve.
void growTo(QByteArray &b, int n)
{
    if (b.size() < n)
        b.append(QByteArray(n - b.size(), '\0'));
}

DriverTraits driverTraits(const SerialTraits &t)
{
    DriverTraits d;
    d.protocolId = t.protocolId;
    d.matchPort = true;
    // writeValue chooses between inbox and write queue by the same flag, so the engine and this
    // class must both go by it.
    d.defersWrites = t.writeThroughInbox;
    return d;
}

} // namespace

SerialService::SerialService(const SerialTraits &traits, const SerialLimits &limits, const CommConnection &first)
    : DriverService(driverTraits(traits)), m_serial(traits), m_limits(limits)
{
    addConnection(first);
    passTick = currentTick();
}

SerialService::~SerialService()
{
    // The timer has no parent, so it is deleted here, and before the socket that its passes send
    // through.
    if (runTimer) {
        runTimer->stop();
        delete runTimer;
        runTimer = nullptr;
    }
    delete m_socket;
    m_socket = nullptr;
    QMutexLocker lock(&updateMutex);
    takenUpdates.clear();
    pendingUpdates.clear();
}

DriverConnection *SerialService::newConnection(const CommConnection &rec)
{
    return new SerialConnection(rec);
}

QList<SerialConnection *> SerialService::serialConnections() const
{
    QList<SerialConnection *> out;
    // The cast relies on newConnection, which creates nothing but SerialConnection objects.
    for (DriverConnection *c : connectionSnapshot())
        out.append(static_cast<SerialConnection *>(c));
    return out;
}

SerialConnection *SerialService::stationConnection(int station) const
{
    for (SerialConnection *c : serialConnections()) {
        // The first match wins. A reply without a station carries -1, which no unsigned station
        // byte equals, so it finds no connection here.
        if (c->station == station)
            return c;
    }
    return nullptr;
}

// ---- area and type model ---------------------------------------------------

bool SerialService::isBitType(int dataType) const
{
    // In a word area the length of these types counts bits, that of all other types bytes. In a
    // bit area the length is in bits whatever the type.
    return dataType == 9 || dataType == 13;
}

bool SerialService::isWordArea(int area) const
{
    return area == 3 || area == 4;
}

int SerialService::unitBytes(int) const
{
    // Bytes behind one register address. A result of 4 makes the callers switch to the 32-bit
    // limits for units and merge gaps.
    return 2;
}

bool SerialService::hasBitForm(int area) const
{
    return area == 0 || area == 1;
}

bool SerialService::isChunkedArea(int) const
{
    return true;
}

bool SerialService::readsBeforeWrite(const CommVariable *v) const
{
    // Such a write may cover only part of its registers: 3 bits go out as a full 16-bit register,
    // so the other 13 must come from a fresh read. sendNextWrite holds the write back until that
    // read is in.
    return isWordArea(v->area) && (isBitType(v->dataType) || v->dataType == 10);
}

// Finds bit p of the raw register bytes, p counting from the start of the variable's first
// register: p = 10 gives byte 1 and mask 0x20.
void SerialService::wordBitAt(const CommVariable *, int p, int *byte, quint8 *mask) const
{
    // Bit offset 0 is the most significant bit of the first register.
    *byte = p / 8;
    *mask = quint8(0x80 >> (p % 8));
}

int SerialService::valueByteOf(const CommVariable *v, int i) const
{
    // Swaps the bytes of each pair, so 0, 1, 2, 3 become 1, 0, 3, 2; type 10 keeps its order. The
    // mapping is its own inverse, which is why reading and writing can share it.
    return v->dataType == 10 ? i : (i ^ 1);
}

int SerialService::chunkBytesOf(const CommVariable *v) const
{
    return isBitType(v->dataType) ? (v->length + 7) / 8 : v->length;
}

// Registers touched, rounded up. With 2-byte registers, 10 bits from bit offset 10 need (10 + 10 +
// 15) / 16 = 2, and 5 bytes need 3.
int SerialService::unitsOf(const CommVariable &v) const
{
    if (!isWordArea(v.area))
        return v.length;
    const int ub = unitBytes(v.area);
    if (isBitType(v.dataType)) {
        const int bits = ub * 8;
        return (v.length + bitOffsetOf(v) + bits - 1) / bits;
    }
    return (v.length + ub - 1) / ub;
}

// ---- variables and values --------------------------------------------------

void SerialService::splitVariable(CommVariable *var)
{
    // Existing chunks are kept: the queues hold plain pointers to them.
    if (!var->chunks.isEmpty() || !isChunkedArea(var->area))
        return;
    const bool word = isWordArea(var->area);
    const int ub = word ? unitBytes(var->area) : 1;
    // Each limit is in the unit of the variable's length. The last two arguments say how a
    // position in that length becomes an address; a bitsPerUnit of 0 selects the division by
    // bytesPerUnit.
    if (word && isBitType(var->dataType))
        splitEvery(var, m_limits.chunkRegisterBits, ub * 8, 0);
    else if (word)
        splitEvery(var, m_limits.chunkRegisterBytes, 0, ub);
    else
        splitEvery(var, m_limits.chunkBits, 0, 1);
}

void SerialService::splitEvery(CommVariable *var, int limit, int bitsPerUnit, int bytesPerUnit)
{
    // A limit of 0 or less switches splitting off.
    if (limit <= 0 || var->length <= limit)
        return;
    const int bo = bitOffsetOf(*var);
    int n = 0;
    // The step is cut to what is left, so s ends exactly at the length. Example: 40 bits at
    // address 100, bit offset 4, limit 16 and 16 bits per register give chunks at 100, 101 and
    // 102, each from bit 4, with lengths 16, 16 and 8.
    for (int s = 0; s < var->length; s += std::min(limit, var->length - s), ++n) {
        auto *ch = new CommVariable;
        ch->id = CommVariable::chunkId(var->id, n + 1);
        ch->connectId = var->connectId;
        ch->cycle = var->cycle;
        ch->area = var->area;
        ch->dbNumber = var->dbNumber;
        ch->dataType = var->dataType;
        ch->length = std::min(limit, var->length - s);
        if (bitsPerUnit > 0) {
            ch->byte_offset = int(var->byte_offset + (qint64(s) + bo) / bitsPerUnit);
            ch->bit_offset = int((qint64(s) + bo) % bitsPerUnit);
        } else {
            ch->byte_offset = int(qint64(var->byte_offset) + s / bytesPerUnit);
            ch->bit_offset = -1;
        }
        ch->lastPollTick = -1;
        ch->writeStatus = 0;
        // Until its first read a chunk reports this quality, and readValue stops at it.
        ch->quality = CommVariable::NoValueYet;
        var->chunks.append(ch);
    }
}

int SerialService::copyOutValue(CommVariable *var, char *dst, int len)
{
    const int q = var->quality;
    // A nonzero quality is itself the result, and dst stays untouched.
    if (q != 0)
        return q;
    const QByteArray &val = var->value;
    if (isWordArea(var->area) && isBitType(var->dataType)) {
        const int n = (var->length + 7) / 8;
        if (len < n || val.size() < n)
            return q;
        // The caller's bits are packed lowest bit first, unlike the registers: with bit offset 3,
        // output bit 0 comes from mask 0x10 of byte 0 and output bit 5 from mask 0x80 of byte 1.
        const int bo = bitOffsetOf(*var);
        for (int i = 0; i < var->length; ++i) {
            int b = 0;
            quint8 m = 0;
            wordBitAt(var, bo + i, &b, &m);
            if (b >= val.size())
                continue;
            const quint8 bit = quint8(1u << (i % 8));
            if (quint8(val.at(b)) & m)
                dst[i / 8] = char(quint8(dst[i / 8]) | bit);
            else
                dst[i / 8] = char(quint8(dst[i / 8]) & ~bit);
        }
    } else if (isWordArea(var->area)) {
        if (len < var->length || val.size() < var->length)
            return q;
        for (int i = 0; i < var->length; ++i) {
            const int j = valueByteOf(var, i);
            dst[i] = j < val.size() ? val.at(j) : '\0';
        }
    } else {
        const int n = (var->length + 7) / 8;
        if (len >= n && val.size() >= n)
            std::memcpy(dst, val.constData(), size_t(n));
    }
    return q;
}

// Lays the pending write over the value, the reverse of copyOutValue; the caller holds valueMutex.
// Register bits outside the write keep what the last read brought, which is how a partial write
// spares its neighbours. For bit types the length bounds the work and `bytes` plays no part.
void SerialService::mergeWriteIntoValue(CommVariable *v, int bytes)
{
    QByteArray &val = v->value;
    const QByteArray &w = v->pendingWrites;
    if (isBitType(v->dataType)) {
        const int bo = bitOffsetOf(*v);
        for (int i = 0; i < v->length && i / 8 < w.size(); ++i) {
            int b = 0;
            quint8 m = 0;
            wordBitAt(v, bo + i, &b, &m);
            if (b >= val.size())
                continue;
            if (quint8(w.at(i / 8)) & (1u << (i % 8)))
                val[b] = char(quint8(val.at(b)) | m);
            else
                val[b] = char(quint8(val.at(b)) & ~m);
        }
        return;
    }
    const int n = std::min(bytes, val.size());
    for (int k = 0; k < n; ++k) {
        // With 3 pending bytes, k = 2 maps to byte 3, which does not exist, so that value byte
        // stays, while k = 3 takes pending byte 2.
        const int j = valueByteOf(v, k);
        if (j < w.size())
            val[k] = w.at(j);
    }
}

// Keeps the write in two places: raw in pendingWrites, for building the record later, and merged
// into the value, so that a reader sees it before the PLC has answered. The data is cut to the
// variable's length and to what one request may carry.
int SerialService::storeWriteValue(CommVariable *var, const char *src, int len)
{
    QMutexLocker lock(&valueMutex);
    len = std::max(0, len);
    if (isWordArea(var->area) && isBitType(var->dataType)) {
        const int ub = unitBytes(var->area);
        const int maxUnits = ub == 4 ? m_limits.maxUnits32 : m_limits.maxUnits16;
        const int w = std::min(unitsOf(*var), maxUnits);
        len = std::min(len, w * ub);
        var->pendingWrites = QByteArray(src, len);
        growTo(var->value, len);
        mergeWriteIntoValue(var, len);
    } else if (isWordArea(var->area)) {
        const int n = std::min(var->length, len);
        var->pendingWrites = QByteArray(src, n);
        growTo(var->value, n);
        mergeWriteIntoValue(var, n);
    } else {
        const int n = std::min(len, (std::min(var->length, m_limits.maxBits) + 7) / 8);
        var->pendingWrites = QByteArray(src, n);
        growTo(var->value, n);
        std::memcpy(var->value.data(), src, size_t(n));
    }
    // Forces a fresh read before a write that needs one: sendNextWrite takes -1 as not read since
    // the write was stored.
    var->lastPollTick = -1;
    var->writeStatus = WritePending;
    return var->quality;
}

// ---- the eight operations (the rest are the shared engine's) ---------------

int SerialService::readValue(CommVariable *var, char *buf, int length)
{
    if (!findConnection(var->connectId))
        return -1;
    QMutexLocker lock(&valueMutex);
    if (var->chunks.isEmpty())
        return copyOutValue(var, buf, length);
    int offset = 0;
    int r = 0;
    // Chunks are laid end to end in the buffer. The first one with a nonzero quality ends the
    // read, and by then earlier chunks may already have been copied, so the buffer counts only
    // when the result is 0.
    for (CommVariable *ch : qAsConst(var->chunks)) {
        const int room = std::max(0, length - offset);
        r = copyOutValue(ch, buf + std::min(offset, length), room);
        if (r != 0)
            return r;
        offset += chunkBytesOf(ch);
    }
    return r;
}

int SerialService::writeValue(CommVariable *var, const char *data, int length)
{
    auto *c = static_cast<SerialConnection *>(findConnection(var->connectId));
    if (!c)
        return -1;
    // State 2 means the station's last reply was an answer, 1 that it stayed silent.
    // RefuseUnlessOnline accepts writes in state 2 only, RefuseWhileSilent in any state but 1.
    const int link = c->linkState.load();
    if (m_serial.writeRule == SerialTraits::RefuseUnlessOnline && link != 2)
        return 1;
    if (m_serial.writeRule == SerialTraits::RefuseWhileSilent && link == 1)
        return 2;
    if (!data || length <= 0)
        return CommVariable::Refused;
    // Held over storing and appending, so that sendNextWrite sees the chunks of one write either
    // all queued or not at all.
    QMutexLocker lock(&writeMutex);
    VariableList &list = m_serial.writeThroughInbox ? c->writeInbox : c->writeQueue;
    if (var->chunks.isEmpty()) {
        storeWriteValue(var, data, length);
        list.append(var);
        return 0;
    }
    int offset = 0;
    // Data shorter than the variable writes the leading chunks only, the last of them perhaps in
    // part.
    for (CommVariable *ch : qAsConst(var->chunks)) {
        if (offset >= length)
            break;
        const int n = chunkBytesOf(ch);
        storeWriteValue(ch, data + offset, std::min(n, length - offset));
        list.append(ch);
        offset += n;
    }
    // Stored and queued: its result arrives later as a write update.
    return 0;
}

int SerialService::addVariable(CommVariable *var)
{
    if (!findConnection(var->connectId))
        return -1;
    var->lastPollTick = -1;
    if (var->chunks.isEmpty())
        splitVariable(var);
    return 0;
}

// ---- requests -----------------------------------------------------------

int SerialService::requestCount(const CommVariable &head) const
{
    if (isWordArea(head.area)) {
        const int maxUnits = unitBytes(head.area) == 4 ? m_limits.maxUnits32 : m_limits.maxUnits16;
        return std::min(unitsOf(head), maxUnits);
    }
    if (hasBitForm(head.area))
        return std::min(head.length, m_limits.maxBits);
    // An area with neither form counts 0. buildReadRecord then fails, and sendNextGroup refuses
    // the members instead of sending them.
    return 0;
}

// Turns a bit-typed head into whole registers, so that merging can set its length in bytes: 10
// bits from bit offset 10 become 2 registers, length 4. It works on the group's copy; the variable
// itself keeps its type.
void SerialService::makeGroupHead(CommVariable &head) const
{
    if (!isWordArea(head.area) || !isBitType(head.dataType))
        return;
    const int ub = unitBytes(head.area);
    head.length = unitsOf(head) * ub;
    head.dataType = ub == 4 ? 6 : 4;
    head.bit_offset = -1;
}

// Widens the head to cover both ranges, or leaves it unchanged and returns false. failGroup sets
// noMerge on members of a group that drew an error, and they stay single until a good read clears
// it.
bool SerialService::tryMerge(CommVariable &head, const CommVariable &s) const
{
    if (s.area != head.area || head.noMerge() || s.noMerge())
        return false;
    const int lo = std::min(s.byte_offset, head.byte_offset);
    if (isWordArea(head.area)) {
        const int ub = unitBytes(head.area);
        const int gap = ub == 4 ? m_limits.mergeGap32 : m_limits.mergeGap16;
        const int g = unitsOf(head);
        const int l = unitsOf(s);
        const int span = std::max(s.byte_offset + l, head.byte_offset + g) - lo;
        // Here byte_offset counts registers. A head at 100 with 4 registers and an entry at 106
        // with 2 span 8; that is 2 more than their sum, so the gap limit must be at least 2.
        // Overlapping ranges pass the gap test easily.
        if (span * ub > m_limits.mergeBytes || span > l + g + gap)
            return false;
        head.byte_offset = lo;
        head.length = span * ub;
        return true;
    }
    const int span = std::max(s.byte_offset + s.length, head.byte_offset + head.length) - lo;
    if (span > m_limits.mergeBits || span > s.length + head.length + m_limits.mergeGapBits)
        return false;
    head.byte_offset = lo;
    head.length = span;
    return true;
}

bool SerialService::buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record)
{
    const int count = requestCount(head);
    if (count <= 0)
        return false;
    record = m_serial.record.request(DriverMessage::Read, conn->station, head.area, quint32(head.byte_offset), count);
    return true;
}

// Merges the pending bytes a second time: a read since storeWriteValue may have replaced the value
// with the PLC's registers, and the record must hold those with the write on top.
void SerialService::fillWordWrite(CommVariable *v, int bytes)
{
    growTo(v->value, bytes);
    mergeWriteIntoValue(v, bytes);
}

void SerialService::fillBitWrite(CommVariable *v, int bytes)
{
    growTo(v->value, bytes);
    const int k = std::min(bytes, v->pendingWrites.size());
    if (k > 0)
        std::memcpy(v->value.data(), v->pendingWrites.constData(), size_t(k));
}

bool SerialService::buildWriteRecord(SerialConnection *conn, CommVariable *v, QByteArray &record)
{
    int count = 0;
    int n = 0;
    if (isWordArea(v->area)) {
        count = requestCount(*v);
        n = count * unitBytes(v->area);
        fillWordWrite(v, n);
    } else if (hasBitForm(v->area)) {
        count = std::min(v->length, m_limits.maxBits);
        n = (count + 7) / 8;
        fillBitWrite(v, n);
    }
    if (count <= 0)
        return false;
    // The count is set before putData cuts the data to the record's field, so the limits have to
    // keep n within the layout's dataSize.
    record = m_serial.record.request(DriverMessage::Write, conn->station, v->area, quint32(v->byte_offset), count);
    m_serial.record.putData(record, v->value.constData(), n);
    return true;
}

bool SerialService::parseReply(const char *record, int size, SerialReply &reply) const
{
    return m_serial.record.parse(record, size, reply);
}

// Cuts one member's share out of the group's reply; the caller holds valueMutex. A register value
// is replaced even with a write waiting, because fillWordWrite lays the write over it again before
// sending.
bool SerialService::takeMemberData(SerialConnection *conn, CommVariable *v, const SerialReply &reply)
{
    const CommVariable &head = conn->pendingHead;
    const char *data = reply.data();
    if (isWordArea(v->area)) {
        const int ub = unitBytes(v->area);
        // The reply starts at the head's address: with the head at 100 and 2-byte registers, a
        // member at 103 begins at byte 6.
        const int offset = (v->byte_offset - head.byte_offset) * ub;
        const int size = isBitType(v->dataType) ? unitsOf(*v) * ub : ((v->length + ub - 1) / ub) * ub;
        // A member not wholly inside the reply is left as it was rather than filled in part.
        if (offset < 0 || size <= 0 || offset + size > std::min(m_limits.dataBytes, reply.dataLength))
            return false;
        if (v->value.size() < size)
            v->value = QByteArray(size, '\0');
        std::memcpy(v->value.data(), data + offset, size_t(size));
        return true;
    }
    // A bit value with a write waiting keeps what the write stored.
    if (conn->writeQueue.contains(v))
        return false;
    const int n = (v->length + 7) / 8;
    if (v->value.size() < n)
        v->value = QByteArray(n, '\0');
    // Bit replies are packed lowest bit first from the head's address: with the head at 16, a
    // member at 21 starts at bit 5 of byte 0.
    const int first = v->byte_offset - head.byte_offset;
    if (first < 0)
        return false;
    for (int i = 0; i < v->length; ++i) {
        const int k = first + i;
        if (k / 8 >= reply.dataLength)
            break;
        const bool set = quint8(data[k / 8]) & (1u << (k % 8));
        const quint8 bit = quint8(1u << (i % 8));
        if (set)
            v->value[i / 8] = char(quint8(v->value.at(i / 8)) | bit);
        else
            v->value[i / 8] = char(quint8(v->value.at(i / 8)) & ~bit);
    }
    return true;
}

bool SerialService::hand(const QByteArray &record)
{
    if (!m_socket)
        return false;
    // data() on the non-const copy detaches it, so the socket works on bytes of its own and the
    // caller's record stays as built.
    QByteArray copy = record;
    m_socket->writeDev(copy.data(), copy.size());
    return true;
}

bool SerialService::sendReadRequest(DriverConnection *dc, CommVariable &head)
{
    auto *conn = static_cast<SerialConnection *>(dc);
    QByteArray record;
    {
        QMutexLocker lock(&valueMutex);
        if (!buildReadRecord(conn, head, record))
            return false;
        // Counted before the hand-over: handleReply does not go below 0, so a reply taken first
        // would leave the count one too high.
        ++m_outstanding;
    }
    if (!hand(record)) {
        --m_outstanding;
        return false;
    }
    return true;
}

// The variable stays first in writeQueue while its request is out; handleReply takes it off
// together with the result.
bool SerialService::sendWriteRequest(SerialConnection *conn, CommVariable *v)
{
    QByteArray record;
    {
        QMutexLocker lock(&valueMutex);
        if (!buildWriteRecord(conn, v, record))
            return false;
        ++m_outstanding;
    }
    // The write counts as out before the tunnel can answer it.
    conn->writeInFlight = 1;
    if (!hand(record)) {
        conn->writeInFlight = 0;
        --m_outstanding;
        return false;
    }
    return true;
}

// ---- the pass ---------------------------------------------------------------

int SerialService::passInterval(bool)
{
    return m_serial.passMs;
}

void SerialService::slot_run()
{
    if (m_serial.logRun)
        qDebug() << "run: " << QThread::currentThread();
    startLink();
    runTimer->start(m_serial.firstPassMs);
}

void SerialService::startLink()
{
    m_outstanding = 0;
    if (!runTimer) {
        // Created here rather than in the constructor, because a QTimer belongs to the thread that
        // creates it and has to fire in the one running the passes.
        runTimer = new QTimer;
        // Single-shot: each pass restarts it when done, so the interval counts from the end of a
        // pass and slow passes do not pile up.
        runTimer->setSingleShot(true);
        connect(runTimer, &QTimer::timeout, this, &SerialService::slot_runTimerTimeout);
    }
    const QList<SerialConnection *> conns = serialConnections();
    if (conns.isEmpty() || m_socket)
        return;
    // All stations share the one port, so the first connection's line settings hold for all of
    // them.
    const SerialConnection *first = conns.first();
    UartCfg cfg;
    cfg.port = first->comNumber;
    cfg.baud = quint32(first->baud);
    cfg.dataBits = first->dataBits;
    cfg.stopBits = first->stopBits;
    cfg.parity = first->parity;
    m_socket = new RWSocket(m_serial.tunnelType, &cfg);
    // Connected before the link is opened, so that no early message goes unnoticed.
    connect(m_socket, &RWSocket::readyRead, this, &SerialService::slot_readData,
            m_serial.queuedDrain ? Qt::QueuedConnection : Qt::AutoConnection);
    if (m_serial.superviseLink)
        m_socket->setLinkTimeout(1);
    m_socket->openLink();
}

void SerialService::slot_runTimerTimeout()
{
    if (runTimer)
        runTimer->stop();
    {
        // A QMutexLocker on a null mutex does nothing. With guardPass set, passes and
        // slot_readData exclude each other.
        QMutexLocker guard(m_serial.guardPass ? &passMutex : nullptr);
        runPass();
    }
    if (runTimer)
        runTimer->start(m_serial.passMs);
}

bool SerialService::writeStep(DriverConnection *dc)
{
    return sendNextWrite(static_cast<SerialConnection *>(dc));
}

bool SerialService::sendNextWrite(SerialConnection *conn)
{
    // m_outstanding counts over all stations of the port: with a sendLimit of 0, one request may
    // be out at a time, whichever station it is for.
    if (m_outstanding > m_serial.sendLimit || conn->writeInFlight || !conn->pendingGroup.isEmpty())
        return false;
    QMutexLocker lock(&writeMutex);
    if (conn->writeQueue.isEmpty())
        return false;
    CommVariable *v = conn->writeQueue.first();
    const bool queued = isQueued(conn, v);
    if (readsBeforeWrite(v)) {
        // Part of the registers it is sent with: read them fresh first.
        if (v->lastPollTick == -1) {
            // Goes ahead of the cyclic reads. sendNextGroup stamps the tick when the read is sent,
            // so a later step gets past the -1 check.
            if (!queued)
                conn->readQueue.prepend(v);
            return false;
        }
        if (queued)
            return false;
        if (v->quality != 0) {
            // The read failed: sending would overwrite the neighbours blindly.
            const quint8 q = v->quality;
            dropWrite(conn, v, q, q == CommVariable::NoValueYet ? CommVariable::Refused : q);
            return false;
        }
    }
    if (queued)
        return false;
    // Released before sending, so writeValue is not held up by the socket. The queue may change
    // meanwhile, hence the check below that v is still first before it is dropped.
    lock.unlock();
    if (sendWriteRequest(conn, v))
        return true;
    lock.relock();
    if (!conn->writeQueue.isEmpty() && conn->writeQueue.first() == v) {
        v->quality = CommVariable::Refused;
        dropWrite(conn, v, CommVariable::Refused, CommVariable::Refused);
    }
    return false;
}

bool SerialService::scheduleStep(DriverConnection *dc)
{
    auto *conn = static_cast<SerialConnection *>(dc);
    QMutexLocker wl(&writeMutex);
    QMutexLocker pl(&pollMutex);
    const int now = passTick;
    if (conn->linkState.load() == 2) {
        QList<CommVariable *> due;
        for (CommVariable *v : conn->cyclicVariables) {
            const int last = v->lastPollTick;
            // A tick of -1 means due now, whatever the cycle.
            if (last != -1 && elapsedTicks(last, now) < v->cycle)
                continue;
            if (conn->readQueue.contains(v) || conn->writeQueue.contains(v) || conn->pendingGroup.contains(v))
                continue;
            due.append(v);
        }
        // The reads fallen due queue behind those queued already, by area
        // in the order the areas first come and by address within each:
        // each group then starts at the lowest address left and takes its
        // neighbours upwards, as a cover sorted by address does, rather than
        // growing around whichever was registered first.
        QHash<int, int> areaRank;
        // value() falls back to the current size for a new area and returns the old rank for a
        // known one: areas 4, 3, 4 give 4 rank 0 and 3 rank 1.
        for (const CommVariable *v : qAsConst(due))
            areaRank.insert(v->area, areaRank.value(v->area, areaRank.size()));
        std::stable_sort(due.begin(), due.end(), [&areaRank](const CommVariable *a, const CommVariable *b) {
            const int ra = areaRank.value(a->area), rb = areaRank.value(b->area);
            return ra != rb ? ra < rb : a->byte_offset < b->byte_offset;
        });
        for (CommVariable *v : qAsConst(due))
            conn->readQueue.append(v);
        return !due.isEmpty();
    }
    // Not online: one probe every 2 s (probeMs) in place of the cyclic reads.
    conn->readQueue.clear();
    if (conn->cyclicVariables.isEmpty() || !conn->pendingGroup.isEmpty())
        return false;
    CommVariable *f = conn->cyclicVariables.first();
    // The copy below overwrites the probe's tick along with everything else, so the tick is parked
    // in f first and comes back with the copy. Without this the 2 s spacing would follow the
    // variable's tick.
    f->lastPollTick = conn->linkProbe.lastPollTick.load();
    CommVariable &probe = conn->linkProbe;
    {
        // The value bytes are the GUI thread's too.
        QMutexLocker vl(&valueMutex);
        probe = *f;
    }
    // The copied list points at chunks that belong to f; the probe must not share them.
    probe.chunks.clear();
    probe.id = CommVariable::LinkEntryId;
    probe.cycle = m_serial.probeMs;
    const int last = probe.lastPollTick;
    if (last != -1 && elapsedTicks(last, now) < m_serial.probeMs)
        return false;
    if (conn->readQueue.contains(&probe) || conn->writeQueue.contains(&probe)
        || conn->pendingGroup.contains(&probe))
        return false;
    conn->readQueue.append(&probe);
    return true;
}

bool SerialService::buildNextGroup(SerialConnection *conn)
{
    conn->nextGroup.clear();
    if (conn->readQueue.isEmpty())
        return false;
    CommVariable *h = conn->readQueue.first();
    conn->nextGroup.append(h);
    {
        QMutexLocker vl(&valueMutex);
        // The head is a copy because it widens with each merge, while the queued variable keeps
        // its own address and length.
        conn->nextGroupHead = *h;
    }
    conn->nextGroupHead.chunks.clear();
    makeGroupHead(conn->nextGroupHead);
    const QList<CommVariable *> &queue = conn->readQueue.items();
    const int reach = mergeReach(*h);
    QList<CommVariable *> near;
    for (int i = 1; i < queue.size(); ++i) {
        CommVariable *s = queue.at(i);
        if (s == h || conn->nextGroup.contains(s))
            continue;
        if (tryMerge(conn->nextGroupHead, *s))
            conn->nextGroup.append(s);
        else if (s->area == h->area && std::abs(s->byte_offset - h->byte_offset) <= reach)
            near.append(s);
    }
    // Once the group has grown, entries passed over may fit it: try the
    // close ones again until nothing more joins, so that neighbours
    // registered in any order still share one request.
    for (bool grew = !near.isEmpty(); grew;) {
        // Example with single registers and a gap limit of 1: after 100, the entry 104 is refused
        // (span 5, allowed 3), then 102 joins (span 3). On the retry 104 fits, as span 5 is now
        // within 1 + 3 + 1.
        grew = false;
        for (int i = 0; i < near.size(); ++i) {
            if (tryMerge(conn->nextGroupHead, *near.at(i))) {
                // The index steps back because the next entry slides into the freed place.
                conn->nextGroup.append(near.takeAt(i--));
                grew = true;
            }
        }
    }
    return true;
}

// Farthest distance from the first entry at which another could still fit the size limit: 240
// merge bytes at 2 bytes per register give 120. Entries beyond it are not worth a retry.
int SerialService::mergeReach(const CommVariable &head) const
{
    if (isWordArea(head.area))
        return m_limits.mergeBytes / unitBytes(head.area);
    return m_limits.mergeBits;
}

bool SerialService::sendNextGroup(SerialConnection *conn)
{
    if (!conn->pendingGroup.isEmpty() || conn->nextGroup.isEmpty())
        return false;
    // Set before sending, since the reply is matched against pendingGroup and its offsets are
    // measured from pendingHead.
    conn->pendingGroup = conn->nextGroup.items();
    conn->pendingHead = conn->nextGroupHead;
    for (CommVariable *v : conn->nextGroup) {
        conn->readQueue.removeAll(v);
        // Stamped at sending, not at the reply, so a slow answer does not stretch the cycle.
        v->lastPollTick = passTick;
    }
    conn->nextGroup.clear();
    if (sendReadRequest(conn, conn->pendingHead))
        return true;
    // No request form: the members fail and the tag service hears of it.
    {
        QMutexLocker lock(&valueMutex);
        for (CommVariable *v : conn->pendingGroup) {
            v->quality = CommVariable::Refused;
            stageUpdate(v->id, ValueUpdate::ReadResult, CommVariable::Refused);
        }
    }
    conn->pendingGroup.clear();
    return false;
}

bool SerialService::readStep(DriverConnection *dc)
{
    auto *conn = static_cast<SerialConnection *>(dc);
    // This only plans: the members stay in readQueue until sendNextGroup takes them, so a group
    // that cannot go out yet is simply planned anew.
    if (conn->pendingGroup.isEmpty())
        buildNextGroup(conn);
    if (m_outstanding <= m_serial.sendLimit && !conn->writeInFlight)
        return sendNextGroup(conn);
    return false;
}

// ---- replies ----------------------------------------------------------------

void SerialService::slot_readData()
{
    if (!m_socket)
        return;
    QMutexLocker guard(m_serial.guardPass ? &passMutex : nullptr);
    char buf[RWSocket::MaxRecordSize];
    QList<SerialConnection *> answered;
    for (;;) {
        const int n = m_socket->takeMessage(buf);
        if (n <= 0)
            break;
        SerialReply reply;
        if (!parseReply(buf, n, reply))
            continue;
        // A port error concerns each station on the port, so it is handled before any station is
        // looked up.
        if (reply.status == DriverMessage::PortError) {
            answered.clear(); // the pass takes it from here
            portLost();
            if (m_serial.stopDrainOnPortError) {
                m_socket->clearInFlight();
                // What is still waiting answers requests that portLost has just forgotten.
                while (m_socket->takeMessage(buf) > 0) {
                }
                break;
            }
            qWarning() << "COM_OPEN_ERR";
            continue;
        }
        SerialConnection *conn = stationConnection(reply.station);
        handleReply(reply);
        // A station that did not answer waits for the pass (its probe runs
        // every 2 s); one that answered is idle now: keep its line busy.
        if (conn && reply.status != DriverMessage::NoAnswer && !answered.contains(conn))
            answered.append(conn);
    }
    // Sent only after the drain, so that replies already waiting are settled before new requests
    // go out.
    for (SerialConnection *conn : qAsConst(answered))
        sendNextAfterReply(conn);
}

void SerialService::sendNextAfterReply(SerialConnection *conn)
{
    if (conn->writeInFlight || !conn->pendingGroup.isEmpty() || !linkReady())
        return;
    sendNextFor(conn);
}

// The variable and the staged update may carry different codes, as when NoValueYet is reported as
// Refused. Callers hold writeMutex.
void SerialService::dropWrite(SerialConnection *conn, CommVariable *v, quint8 writeStatus, quint8 updateStatus)
{
    conn->writeQueue.removeOne(v);
    QMutexLocker lock(&valueMutex);
    v->writeStatus = writeStatus;
    stageUpdate(v->id, ValueUpdate::WriteResult, updateStatus);
}

void SerialService::dropQueuedWrites(SerialConnection *conn, quint8 updateStatus)
{
    // Every write leaves with a result, so no variable stays write-pending.
    QMutexLocker lock(&valueMutex);
    for (CommVariable *v : conn->writeQueue) {
        v->writeStatus = CommVariable::Failed;
        stageUpdate(v->id, ValueUpdate::WriteResult, updateStatus);
    }
    conn->writeQueue.clear();
    // The write that was out has left the queue, so a late answer to it must not settle a newer
    // one.
    conn->writeInFlight = 0;
}

void SerialService::markLinkLost(SerialConnection *conn)
{
    QMutexLocker pl(&pollMutex);
    QMutexLocker vl(&valueMutex);
    for (CommVariable *v : conn->cyclicVariables) {
        v->quality = CommVariable::Failed;
        // Makes each variable due as soon as the station is online again.
        v->lastPollTick = -1;
        stageUpdate(v->id, ValueUpdate::ReadResult, ValueUpdate::StatusOffline);
    }
}

void SerialService::portLost()
{
    // Requests out on a lost port may stay unanswered; left in the count, they could block
    // sending.
    m_outstanding = 0;
    for (SerialConnection *conn : serialConnections()) {
        QMutexLocker wl(&writeMutex);
        conn->pendingGroup.clear();
        markLinkLost(conn);
        // Staged after the link-lost entries so that the write's result wins.
        dropQueuedWrites(conn, ValueUpdate::StatusOffline);
    }
}

void SerialService::failGroup(SerialConnection *conn)
{
    QMutexLocker lock(&valueMutex);
    // One bad address can spoil a merged request. The members are therefore marked to go alone and
    // made due at once, with no result reported yet: of three, only the one that fails by itself
    // ends up refused.
    if (conn->pendingGroup.size() > 1) {
        for (CommVariable *v : conn->pendingGroup) {
            v->noMerge() = 1;
            v->lastPollTick = -1;
        }
        return;
    }
    for (CommVariable *v : conn->pendingGroup) {
        v->quality = CommVariable::Refused;
        v->noMerge() = 1;
        stageUpdate(v->id, ValueUpdate::ReadResult, CommVariable::Refused);
    }
}

void SerialService::applyReadReply(SerialConnection *conn, quint8 status, const SerialReply &reply)
{
    if (status == DriverMessage::Error) {
        failGroup(conn);
        return;
    }
    // markLinkLost takes pollMutex before valueMutex, so it has to wait until the valueMutex taken
    // below is released.
    bool probeSilent = false;
    {
        QMutexLocker lock(&valueMutex);
        for (CommVariable *v : conn->pendingGroup) {
            v->quality = status;
            if (status == DriverMessage::Good) {
                v->noMerge() = 0;
                // With a write pending the fresh data is kept but not announced; the write's own
                // result comes later.
                if (takeMemberData(conn, v, reply) && v->writeStatus != WritePending)
                    stageUpdate(v->id, ValueUpdate::ReadResult, ValueUpdate::StatusGood);
            } else if (status == DriverMessage::NoAnswer) {
                if (v == &conn->linkProbe)
                    probeSilent = true;
                else
                    stageUpdate(v->id, ValueUpdate::ReadResult, DriverMessage::NoAnswer);
            }
        }
    }
    if (probeSilent)
        markLinkLost(conn);
}

void SerialService::handleReply(const SerialReply &reply)
{
    // Replies to requests from before a reset of the count may still arrive, hence the guard at 0.
    if (m_outstanding > 0)
        --m_outstanding;
    SerialConnection *conn = stationConnection(reply.station);
    if (!conn)
        return;
    QMutexLocker wl(&writeMutex);
    if (conn->writeInFlight && !conn->writeQueue.isEmpty() && reply.direction == DriverMessage::Write) {
        conn->writeInFlight = 0;
        // The write that was sent is still first, as new ones are appended behind it.
        CommVariable *v = conn->writeQueue.takeFirst();
        QMutexLocker lock(&valueMutex);
        v->writeStatus = reply.status;
        stageUpdate(v->id, ValueUpdate::WriteResult, reply.status);
    } else if (!conn->pendingGroup.isEmpty() && reply.direction == DriverMessage::Read) {
        if (m_serial.checkReplyArea && reply.area != conn->pendingHead.area) {
            qWarning() << "erea error" << reply.area << conn->pendingHead.area;
            // A station that answers for another area: poll the group again.
            failGroup(conn);
        } else {
            applyReadReply(conn, reply.status, reply);
        }
        // Cleared whatever the status was, because the next group can go out only when this one is
        // empty.
        conn->pendingGroup.clear();
    }
    if (reply.status == DriverMessage::NoAnswer) {
        conn->linkState = 1;
        if (m_serial.dropOnSilence) {
            dropQueuedWrites(conn, DriverMessage::NoAnswer);
            conn->pendingGroup.clear();
        }
    } else {
        // Any status but NoAnswer, even an error, shows that the station is there, so scheduleStep
        // returns from probing to cyclic reads.
        conn->linkState = 2;
    }
}
