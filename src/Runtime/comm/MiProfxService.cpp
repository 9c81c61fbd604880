#include "MiProfxService.h"

#include "CommRegistry.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {
constexpr int MaxBytes = 64;
constexpr int MaxBits = 512;
constexpr int MergeGapBytes = 10;
constexpr quint8 WritePending = 225;

int bitOffsetOf(const CommVariable &v)
{
    return v.bit_offset < 0 ? 0 : v.bit_offset;
}

bool isRegisterArea(int area)
{
    return area >= 3 && area <= 6;
}

void growTo(QByteArray &b, int n)
{
    if (b.size() < n)
        b.append(QByteArray(n - b.size(), '\0'));
}
} // namespace

MiProfxService::MiProfxService(const CommConnection &first) : SerialService(traits(), fxLimits(), first) {}

SerialTraits MiProfxService::traits()
{
    return SerialTraits::of(ProtoMiProfx);
}

SerialLimits MiProfxService::fxLimits()
{
    SerialLimits l;
    l.maxUnits16 = MaxBytes / 2;
    l.maxUnits32 = MaxBytes / 4;
    l.maxBits = MaxBits;
    l.mergeBytes = MaxBytes;
    l.chunkRegisterBits = MaxBits;
    l.chunkRegisterBytes = MaxBytes;
    l.chunkBits = MaxBits;
    l.dataBytes = MaxBytes;
    return l;
}

void MiProfxService::registerDriver()
{
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new MiProfxService(c); };
    // One PLC per port: the registry never hands a second connection on.
    f.addConnection = [](CommService *, const CommConnection &) { return 0; };
    registerCommDriver(ProtoMiProfx, f);
}

bool MiProfxService::isBitwise(const CommVariable &v)
{
    return v.dataType == 9 || (v.area >= 0 && v.area <= 2);
}

bool MiProfxService::isSingleBit(const CommVariable &v)
{
    return isBitwise(v) && v.length == 1 && ((v.area >= 0 && v.area <= 2) || v.area == StateArea);
}

int MiProfxService::imageBytes(const CommVariable &v)
{
    if (isBitwise(v)) {
        if (v.area >= 3 && v.area <= 5)
            return (v.length + bitOffsetOf(v) + 15) / 16 * 2;
        return (v.length + bitOffsetOf(v) + 7) / 8;
    }
    return (v.length + 1) / 2 * 2;
}

int MiProfxService::chunkBytes(const CommVariable &v)
{
    return isBitwise(v) ? (v.length + 7) / 8 : v.length;
}

bool MiProfxService::isBitType(int dataType) const
{
    return dataType == 9;
}

bool MiProfxService::readsBeforeWrite(const CommVariable *v) const
{
    // A single device is set on its own; everything else that covers part
    // of the bytes it is sent with goes out with freshly read neighbours.
    if (isSingleBit(*v))
        return false;
    return isBitwise(*v) || v->dataType == 10;
}

void MiProfxService::splitVariable(CommVariable *var)
{
    if (!var->chunks.isEmpty())
        return;
    // Bits are counted from their byte's least significant bit.
    if (isBitwise(*var))
        splitEvery(var, MaxBits, 8, 0);
    else
        splitEvery(var, MaxBytes, 0, 1);
}

int MiProfxService::readValue(CommVariable *var, char *buf, int length)
{
    if (!findConnection(var->connectId))
        return -1;
    QMutexLocker lock(&valueMutex);
    if (var->chunks.isEmpty()) {
        // No value until the PLC has confirmed the write.
        if (var->writeStatus == WritePending)
            return WritePending;
        return copyOutValue(var, buf, length);
    }
    int offset = 0;
    int r = 0;
    for (CommVariable *ch : qAsConst(var->chunks)) {
        const int room = std::max(0, length - offset);
        r = copyOutValue(ch, buf + std::min(offset, length), room);
        if (r != 0)
            return r;
        offset += chunkBytes(*ch);
    }
    return r;
}

int MiProfxService::writeValue(CommVariable *var, const char *data, int length)
{
    DriverConnection *c = findConnection(var->connectId);
    if (!c)
        return -1;
    if (c->linkState.load() == 1)
        return 2;
    if (!data || length <= 0)
        return CommVariable::Refused;
    QMutexLocker lock(&writeMutex);
    if (var->chunks.isEmpty()) {
        storeWriteValue(var, data, length);
        c->writeQueue.append(var);
        return 0;
    }
    int offset = 0;
    for (CommVariable *ch : qAsConst(var->chunks)) {
        if (offset >= length)
            break;
        const int n = chunkBytes(*ch);
        storeWriteValue(ch, data + offset, std::min(n, length - offset));
        c->writeQueue.append(ch);
        offset += n;
    }
    // Stored and queued: its result arrives later as a write update.
    return 0;
}

int MiProfxService::copyOutValue(CommVariable *var, char *dst, int len)
{
    const int q = var->quality;
    if (q != 0)
        return q;
    const QByteArray &val = var->value;
    if (isBitwise(*var)) {
        const int n = (var->length + 7) / 8;
        if (len < n || val.size() < n)
            return q;
        const int bo = bitOffsetOf(*var);
        for (int i = 0; i < var->length; ++i) {
            const int p = bo + i;
            if (p / 8 >= val.size())
                break;
            const quint8 bit = quint8(1u << (i % 8));
            if (quint8(val.at(p / 8)) & (1u << (p % 8)))
                dst[i / 8] = char(quint8(dst[i / 8]) | bit);
            else
                dst[i / 8] = char(quint8(dst[i / 8]) & ~bit);
        }
        return q;
    }
    if (len < var->length || val.size() < var->length)
        return q;
    for (int i = 0; i < var->length; ++i) {
        const int j = var->dataType == 10 ? (i ^ 1) : i;
        if (j < val.size())
            dst[i] = val.at(j);
    }
    return q;
}

void MiProfxService::mergeBits(CommVariable *v) const
{
    const int bo = bitOffsetOf(*v);
    const QByteArray &w = v->pendingWrites;
    for (int i = 0; i < v->length && i / 8 < w.size(); ++i) {
        const int p = bo + i;
        if (p / 8 >= v->value.size())
            break;
        const quint8 mask = quint8(1u << (p % 8));
        if (quint8(w.at(i / 8)) & (1u << (i % 8)))
            v->value[p / 8] = char(quint8(v->value.at(p / 8)) | mask);
        else
            v->value[p / 8] = char(quint8(v->value.at(p / 8)) & ~mask);
    }
}

int MiProfxService::storeWriteValue(CommVariable *var, const char *src, int len)
{
    QMutexLocker lock(&valueMutex);
    len = std::max(0, len);
    if (isBitwise(*var)) {
        const int n = std::min({len, MaxBytes, imageBytes(*var)});
        var->pendingWrites = QByteArray(src, n);
        growTo(var->value, n);
        mergeBits(var);
    } else {
        const int n = std::min(var->length, len);
        var->pendingWrites = QByteArray(src, n);
        growTo(var->value, n);
        for (int i = 0; i < n; ++i) {
            const int j = var->dataType == 10 ? (i ^ 1) : i;
            if (j < n)
                var->value[i] = src[j];
        }
    }
    var->lastPollTick = -1;
    var->writeStatus = WritePending;
    return var->quality;
}

void MiProfxService::makeGroupHead(CommVariable &head) const
{
    if (!isBitwise(head))
        return;
    // Bits are read as the bytes that hold them.
    head.length = imageBytes(head);
    head.dataType = 10;
    head.bit_offset = -1;
}

bool MiProfxService::tryMerge(CommVariable &head, const CommVariable &s) const
{
    if (s.area != head.area || head.noMerge() || s.noMerge())
        return false;
    const int z = imageBytes(s);
    const int lo = std::min(s.byte_offset, head.byte_offset);
    const int span = std::max(s.byte_offset + z, head.byte_offset + head.length) - lo;
    if (span > MaxBytes || span > z + head.length + MergeGapBytes)
        return false;
    head.byte_offset = lo;
    head.length = span;
    return true;
}

QByteArray MiProfxService::header(quint8 operation, int area, int start, int count) const
{
    return recordLayout().request(operation, 0, area, quint32(start), count);
}

bool MiProfxService::buildReadRecord(SerialConnection *, const CommVariable &head, QByteArray &record)
{
    // S is read like the other bit areas so that its bits have values.
    if (head.area < 0 || head.area > StateArea)
        return false;
    int count = head.length;
    if (isRegisterArea(head.area))
        count = (count + 1) / 2 * 2;
    count = std::min(count, MaxBytes);
    if (count <= 0)
        return false;
    record = header(ReadBytes, head.area, head.byte_offset, count);
    return true;
}

bool MiProfxService::buildWriteRecord(SerialConnection *, CommVariable *v, QByteArray &record)
{
    if (isBitwise(*v)) {
        if (v->area < 0 || v->area > StateArea || (v->area == StateArea && v->dataType != 9))
            return false;
        if (isSingleBit(*v)) {
            // Sets or resets that one device, whatever its neighbours hold.
            if (v->pendingWrites.isEmpty())
                return false;
            record = header(WriteBit, v->area, v->byte_offset * 8 + bitOffsetOf(*v), 1);
            const char bit = char(quint8(v->pendingWrites.at(0)) & 1);
            recordLayout().putData(record, &bit, 1);
            return true;
        }
        const int n = std::min(imageBytes(*v), MaxBytes);
        growTo(v->value, n);
        mergeBits(v);
        record = header(WriteBytes, v->area, v->byte_offset, n);
        recordLayout().putData(record, v->value.constData(), n);
        return true;
    }
    if (!isRegisterArea(v->area))
        return false;
    const int count = std::min((v->length + 1) / 2 * 2, MaxBytes);
    if (count <= 0)
        return false;
    growTo(v->value, count);
    const QByteArray &w = v->pendingWrites;
    for (int i = 0; i < count; ++i) {
        const int j = v->dataType == 10 ? (i ^ 1) : i;
        if (j < w.size())
            v->value[i] = w.at(j);
    }
    record = header(WriteBytes, v->area, v->byte_offset, count);
    recordLayout().putData(record, v->value.constData(), count);
    return true;
}

bool MiProfxService::parseReply(const char *record, int size, SerialReply &reply) const
{
    const QList<SerialConnection *> conns = serialConnections();
    if (conns.isEmpty() || !SerialService::parseReply(record, size, reply))
        return false;
    // One PLC per port: every answer is the connection's.
    reply.station = conns.first()->station;
    return true;
}

bool MiProfxService::takeMemberData(SerialConnection *conn, CommVariable *v, const SerialReply &reply)
{
    const int offset = v->byte_offset - conn->pendingHead.byte_offset;
    const int size = imageBytes(*v);
    if (offset < 0 || size <= 0 || offset + size > MaxBytes)
        return false;
    if (v->value.size() < size)
        v->value = QByteArray(size, '\0');
    std::memcpy(v->value.data(), reply.data() + offset, size_t(size));
    return true;
}

bool MiProfxService::writeStep(DriverConnection *dc)
{
    CommVariable *v = nullptr;
    {
        QMutexLocker lock(&writeMutex);
        if (!dc->writeQueue.isEmpty())
            v = dc->writeQueue.first();
    }
    if (!SerialService::writeStep(dc))
        return false;
    // Its next cyclic read comes one cycle time after the write.
    if (v)
        v->lastPollTick = passTick;
    return true;
}
