#include "FinHostlinkService.h"

#include "CommRegistry.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int MaxWords = 64;
constexpr int MaxBits = 128;
constexpr int MergeGapBits = 16;

int bitOffsetOf(const CommVariable &v)
{
    return v.bit_offset < 0 ? 0 : v.bit_offset;
}

// Position of a variable's first bit, counted in bits from word 0.
int bitPosition(const CommVariable &v)
{
    return v.byte_offset * 16 + bitOffsetOf(v);
}

} // namespace

FinHostlinkService::FinHostlinkService(const CommConnection &first) : SerialService(traits(), finsLimits(), first) {}

SerialTraits FinHostlinkService::traits()
{
    return SerialTraits::of(ProtoFinHostlink);
}

SerialLimits FinHostlinkService::finsLimits()
{
    SerialLimits l;
    l.maxUnits16 = MaxWords;
    l.maxUnits32 = MaxWords / 2;
    l.maxBits = MaxBits;
    l.mergeBytes = 128;
    l.mergeGap16 = 8;
    l.mergeGap32 = 4;
    l.mergeBits = MaxBits;
    l.mergeGapBits = MergeGapBits;
    l.chunkRegisterBits = 1024;
    l.chunkRegisterBytes = 128;
    l.chunkBits = MaxBits;
    l.dataBytes = 128;
    return l;
}

void FinHostlinkService::registerDriver()
{
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new FinHostlinkService(c); };
    f.addConnection = [](CommService *s, const CommConnection &c) {
        return static_cast<FinHostlinkService *>(s)->addConnection(c);
    };
    registerCommDriver(ProtoFinHostlink, f);
}

bool FinHostlinkService::isBitType(int dataType) const
{
    return dataType == 9;
}

bool FinHostlinkService::isWordArea(int area) const
{
    return area >= 1 && area <= IndexRegisters;
}

int FinHostlinkService::unitBytes(int area) const
{
    return area == IndexRegisters ? 4 : 2;
}

bool FinHostlinkService::hasBitForm(int area) const
{
    return area > IndexRegisters && area <= LastArea;
}

bool FinHostlinkService::isChunkedArea(int area) const
{
    return area >= 1 && area <= LastArea;
}

void FinHostlinkService::wordBitAt(const CommVariable *, int p, int *byte, quint8 *mask) const
{
    // Bit 0 is the least significant bit of the first word, sent high byte first.
    *byte = (p / 8) ^ 1;
    *mask = quint8(1u << (p % 8));
}

int FinHostlinkService::valueByteOf(const CommVariable *v, int i) const
{
    if (v->dataType == 10)
        return i;
    if (v->area == IndexRegisters) {
        // A 32-bit register travels most significant byte first.
        const int group = i / 4;
        if (group * 4 + 3 < v->length)
            return group * 4 + 3 - i % 4;
        return i;
    }
    return i ^ 1;
}

void FinHostlinkService::splitVariable(CommVariable *var)
{
    if (!isWordBitArea(var->area)) {
        SerialService::splitVariable(var);
        return;
    }
    if (var->chunks.isEmpty())
        splitEvery(var, MaxBits, 16, 0);
}

int FinHostlinkService::requestCount(const CommVariable &head) const
{
    if (isWordArea(head.area)) {
        // Counted in 16-bit words, also for the 32-bit index registers.
        if (isBitType(head.dataType))
            return std::min((head.length + bitOffsetOf(head) + 15) / 16, MaxWords);
        return std::min((head.length + 1) / 2, MaxWords);
    }
    if (hasBitForm(head.area))
        return std::min(head.length, MaxBits);
    return 0;
}

bool FinHostlinkService::tryMerge(CommVariable &head, const CommVariable &s) const
{
    if (!isWordBitArea(head.area))
        return SerialService::tryMerge(head, s);
    if (s.area != head.area || head.noMerge() || s.noMerge())
        return false;
    const int lo = std::min(bitPosition(head), bitPosition(s));
    const int hi = std::max(bitPosition(head) + head.length, bitPosition(s) + s.length);
    const int span = hi - lo;
    if (span > MaxBits || span > s.length + head.length + MergeGapBits)
        return false;
    head.byte_offset = lo / 16;
    head.bit_offset = lo % 16;
    head.length = span;
    return true;
}

QByteArray FinHostlinkService::header(quint8 station, quint8 direction, const CommVariable &v, int count) const
{
    // Only bits of words carry the bit offset of their first bit.
    const int bitOffset = isWordBitArea(v.area) ? bitOffsetOf(v) : 0;
    return recordLayout().request(direction, station, v.area, quint32(v.byte_offset), count, bitOffset);
}

bool FinHostlinkService::buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record)
{
    const int count = requestCount(head);
    if (count <= 0)
        return false;
    record = header(conn->station, 0, head, count);
    return true;
}

bool FinHostlinkService::buildWriteRecord(SerialConnection *conn, CommVariable *v, QByteArray &record)
{
    const int count = requestCount(*v);
    if (count <= 0)
        return false;
    // Counted in 16-bit words, also for the 32-bit index registers.
    const int n = isWordArea(v->area) ? count * 2 : (count + 7) / 8;
    if (isWordArea(v->area))
        fillWordWrite(v, n);
    else
        fillBitWrite(v, n);
    record = header(conn->station, 1, *v, count);
    recordLayout().putData(record, v->value.constData(), n);
    return true;
}

bool FinHostlinkService::takeMemberData(SerialConnection *conn, CommVariable *v, const SerialReply &reply)
{
    if (!isWordBitArea(v->area))
        return SerialService::takeMemberData(conn, v, reply);
    // A bit value with a write waiting keeps what the write stored.
    if (conn->writeQueue.contains(v))
        return false;
    const int first = bitPosition(*v) - bitPosition(conn->pendingHead);
    if (first < 0)
        return false;
    const int n = (v->length + 7) / 8;
    if (v->value.size() < n)
        v->value = QByteArray(n, '\0');
    const char *data = reply.data();
    for (int i = 0; i < v->length; ++i) {
        const int k = first + i;
        if (k / 8 >= reply.dataLength)
            break;
        const quint8 bit = quint8(1u << (i % 8));
        if (quint8(data[k / 8]) & (1u << (k % 8)))
            v->value[i / 8] = char(quint8(v->value.at(i / 8)) | bit);
        else
            v->value[i / 8] = char(quint8(v->value.at(i / 8)) & ~bit);
    }
    return true;
}
