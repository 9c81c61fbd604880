#include "MiProtocol4Service.h"

#include "CommRegistry.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {
constexpr int TunnelType = 3;
constexpr int MergeGapRegisters = 5;
constexpr int MergeGapCounters = 3;
constexpr int MergeGapBits = 8;

int bitOffsetOf(const CommVariable &v)
{
    return v.bit_offset < 0 ? 0 : v.bit_offset;
}

void putLe16(QByteArray &r, int at, int v)
{
    r[at] = char(v & 0xFF);
    r[at + 1] = char((v >> 8) & 0xFF);
}
} // namespace

MiProtocol4Service::MiProtocol4Service(const CommConnection &first)
    : SerialService(traits(), protocol4Limits(), first)
{
}

SerialTraits MiProtocol4Service::traits()
{
    SerialTraits t;
    t.protocolId = ProtoMiProtocol4;
    t.tunnelType = TunnelType;
    t.sendLimit = 31;
    t.firstPassMs = 10;
    // A reply for another area than asked holds other data: fail the group.
    t.checkReplyArea = true;
    t.writeRule = SerialTraits::RefuseWhileSilent;
    t.writeThroughInbox = false;
    return t;
}

// The caps of PLC kind 1; each station's own kind narrows its requests.
SerialLimits MiProtocol4Service::protocol4Limits()
{
    SerialLimits l;
    l.maxUnits16 = 58;
    l.maxUnits32 = 29;
    l.maxBits = 120;
    l.mergeBytes = 116;
    l.mergeGap16 = MergeGapRegisters;
    l.mergeGap32 = MergeGapCounters;
    l.mergeBits = 120;
    l.mergeGapBits = MergeGapBits;
    l.chunkRegisterBits = 58 * 16;
    l.chunkRegisterBytes = 116;
    l.chunkBits = 120;
    l.dataBytes = 116;
    return l;
}

MiProtocol4Service::KindLimits MiProtocol4Service::limitsOfKind(int plcKind)
{
    // Kinds the driver does not know get the smaller limits, which every
    // PLC of the family accepts.
    if (plcKind == 1)
        return {120, 58};
    return {46, 11};
}

void MiProtocol4Service::registerDriver()
{
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new MiProtocol4Service(c); };
    f.addConnection = [](CommService *s, const CommConnection &c) {
        return static_cast<MiProtocol4Service *>(s)->addConnection(c);
    };
    registerCommDriver(ProtoMiProtocol4, f);
}

MiProtocol4Service::KindLimits MiProtocol4Service::limitsFor(int connectId) const
{
    const DriverConnection *c = findConnection(connectId);
    return limitsOfKind(c ? c->head.serialBytes[PlcKindByte] : 0);
}

int MiProtocol4Service::registerVariable(CommVariable *var)
{
    if (!findConnection(var->connectId))
        return -1;
    if (var->chunks.isEmpty() && var->byte_offset < 0) {
        // A counter whose definition does not fit its area: never polled.
        QMutexLocker lock(&valueMutex);
        var->quality = CommVariable::Refused;
        return 0;
    }
    return SerialService::registerVariable(var);
}

bool MiProtocol4Service::isWordArea(int area) const
{
    return area >= 3 && area <= CounterArea32;
}

int MiProtocol4Service::unitBytes(int area) const
{
    return area == CounterArea32 ? 4 : 2;
}

bool MiProtocol4Service::hasBitForm(int area) const
{
    return (area >= 0 && area <= 2) || area == 7;
}

int MiProtocol4Service::valueByteOf(const CommVariable *v, int i) const
{
    return v->dataType == 22 ? i : (i ^ 1);
}

void MiProtocol4Service::splitVariable(CommVariable *var)
{
    if (!var->chunks.isEmpty())
        return;
    const KindLimits k = limitsFor(var->connectId);
    const bool registers = var->area == 3 || var->area == 4;
    const bool bits = isBitType(var->dataType);
    int limit = 0;
    if (registers)
        limit = bits ? k.wordLimit * 16 : k.wordLimit * 2;
    else if (!isWordArea(var->area))
        limit = k.bitLimit;
    if (limit <= 0 || var->length <= limit)
        return;
    const int bo = bitOffsetOf(*var);
    int n = 0;
    for (int s = 0; s < var->length; s += std::min(limit, var->length - s), ++n) {
        auto *ch = new CommVariable;
        ch->id = CommVariable::chunkId(var->id, n + 1);
        ch->connectId = var->connectId;
        ch->cycle = var->cycle;
        ch->area = var->area;
        ch->dataType = var->dataType;
        ch->length = std::min(limit, var->length - s);
        if (registers && bits) {
            ch->byte_offset = int(var->byte_offset + (qint64(s) + bo) / 16);
            ch->bit_offset = int((qint64(s) + bo) % 16);
        } else if (registers) {
            ch->byte_offset = int(qint64(var->byte_offset) + (qint64(s) + 1) / 2);
            ch->bit_offset = -1;
        } else {
            ch->byte_offset = int(qint64(var->byte_offset) + s);
            ch->bit_offset = -1;
        }
        ch->lastPollTick = -1;
        ch->writeStatus = 0;
        ch->quality = CommVariable::NoValueYet;
        var->chunks.append(ch);
    }
}

int MiProtocol4Service::requestCount(const CommVariable &head) const
{
    const KindLimits k = limitsFor(head.connectId);
    if (head.area == CounterArea32) {
        const int c = isBitType(head.dataType) ? (head.length + bitOffsetOf(head) + 31) / 32 : (head.length + 3) / 4;
        return 2 * c > k.wordLimit ? k.wordLimit / 2 : c;
    }
    if (isWordArea(head.area))
        return std::min(unitsOf(head), k.wordLimit);
    if (hasBitForm(head.area))
        return std::min(head.length, k.bitLimit);
    return 0;
}

bool MiProtocol4Service::tryMerge(CommVariable &head, const CommVariable &s) const
{
    if (s.area != head.area || head.noMerge || s.noMerge)
        return false;
    const KindLimits k = limitsFor(head.connectId);
    const int lo = std::min(s.byte_offset, head.byte_offset);
    if (isWordArea(head.area)) {
        const int ub = unitBytes(head.area);
        const int o = unitsOf(s);
        const int g = unitsOf(head);
        const int span = std::max(s.byte_offset + o, head.byte_offset + g) - lo;
        const bool fits = ub == 4 ? (4 * span <= 2 * k.wordLimit && span <= o + g + MergeGapCounters)
                                  : (span <= k.wordLimit && span <= o + g + MergeGapRegisters);
        if (!fits)
            return false;
        head.byte_offset = lo;
        head.length = span * ub;
        return true;
    }
    const int span = std::max(s.byte_offset + s.length, head.byte_offset + head.length) - lo;
    if (span > k.bitLimit || span > s.length + head.length + MergeGapBits)
        return false;
    head.byte_offset = lo;
    head.length = span;
    return true;
}

QByteArray MiProtocol4Service::header(const SerialConnection *conn, quint8 direction, const CommVariable &v, int count)
{
    QByteArray r(Size, '\0');
    r[StationAt] = char(conn->station);
    r[PlcKindAt] = char(conn->head.serialBytes[PlcKindByte]);
    r[DirectionAt] = char(direction);
    r[AreaAt] = char(v.area);
    putLe16(r, StartAt, v.byte_offset);
    putLe16(r, CountAt, count);
    r[PortValueAt] = char(conn->head.serialBytes[PortValueByte]);
    return r;
}

bool MiProtocol4Service::buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record)
{
    const int count = requestCount(head);
    if (count <= 0)
        return false;
    record = header(conn, 0, head, count);
    return true;
}

bool MiProtocol4Service::buildWriteRecord(SerialConnection *conn, CommVariable *v, QByteArray &record)
{
    const int count = requestCount(*v);
    if (count <= 0)
        return false;
    int n = 0;
    if (isWordArea(v->area)) {
        n = count * unitBytes(v->area);
        if (v->value.size() < n)
            v->value.append(QByteArray(n - v->value.size(), '\0'));
        mergeWriteIntoValue(v, n);
    } else {
        n = (count + 7) / 8;
        if (v->value.size() < n)
            v->value.append(QByteArray(n - v->value.size(), '\0'));
        const int k = std::min(n, v->pendingWrites.size());
        if (k > 0)
            std::memcpy(v->value.data(), v->pendingWrites.constData(), size_t(k));
    }
    record = header(conn, 1, *v, count);
    std::memcpy(record.data() + DataAt, v->value.constData(), size_t(std::min(n, int(DataSize))));
    return true;
}

bool MiProtocol4Service::parseReply(const char *record, int size, SerialReply &reply) const
{
    if (size < Size)
        return false;
    reply.station = quint8(record[StationAt]);
    reply.direction = quint8(record[DirectionAt]);
    reply.area = quint8(record[AreaAt]);
    reply.status = quint8(record[StatusAt]);
    reply.record = QByteArray(record, Size);
    reply.dataAt = DataAt;
    reply.dataLength = DataSize;
    return true;
}

bool MiProtocol4Service::takeMemberData(SerialConnection *conn, CommVariable *v, const SerialReply &reply)
{
    if (isWordArea(v->area)) {
        // Only what one request of this station's kind can carry.
        const int ub = unitBytes(v->area);
        const int offset = (v->byte_offset - conn->pendingHead.byte_offset) * ub;
        const int size = isBitType(v->dataType) ? unitsOf(*v) * ub : ((v->length + ub - 1) / ub) * ub;
        if (offset + size > 2 * limitsFor(v->connectId).wordLimit)
            return false;
    }
    return SerialService::takeMemberData(conn, v, reply);
}
