#include "MiProtocol4Service.h"

#include "CommRegistry.h"

#include <QMutexLocker>

#include <algorithm>

namespace {
constexpr int MergeGapRegisters = 5;
constexpr int MergeGapCounters = 3;
constexpr int MergeGapBits = 8;

int bitOffsetOf(const CommVariable &v)
{
    return v.bit_offset < 0 ? 0 : v.bit_offset;
}
} // namespace

MiProtocol4Service::MiProtocol4Service(const CommConnection &first)
    : SerialService(traits(), protocol4Limits(), first)
{
}

SerialTraits MiProtocol4Service::traits()
{
    return SerialTraits::of(ProtoMiProtocol4);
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
    if (registers && isBitType(var->dataType))
        splitEvery(var, k.wordLimit * 16, 16, 0);
    else if (registers)
        splitEvery(var, k.wordLimit * 2, 0, 2);
    else if (!isWordArea(var->area))
        splitEvery(var, k.bitLimit, 0, 1);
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
    if (s.area != head.area || head.noMerge() || s.noMerge())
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

void MiProtocol4Service::addStationBytes(const SerialConnection *conn, QByteArray &record)
{
    record[PlcKindAt] = char(conn->head.serialBytes[PlcKindByte]);
    record[PortValueAt] = char(conn->head.serialBytes[PortValueByte]);
}

bool MiProtocol4Service::buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record)
{
    if (!SerialService::buildReadRecord(conn, head, record))
        return false;
    addStationBytes(conn, record);
    return true;
}

bool MiProtocol4Service::buildWriteRecord(SerialConnection *conn, CommVariable *v, QByteArray &record)
{
    const int count = requestCount(*v);
    if (count <= 0)
        return false;
    const int n = isWordArea(v->area) ? count * unitBytes(v->area) : (count + 7) / 8;
    if (isWordArea(v->area))
        fillWordWrite(v, n);
    else
        fillBitWrite(v, n);
    record = recordLayout().request(1, conn->station, v->area, quint32(v->byte_offset), count);
    addStationBytes(conn, record);
    recordLayout().putData(record, v->value.constData(), n);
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
