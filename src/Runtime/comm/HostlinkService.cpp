#include "HostlinkService.h"

#include "CommRegistry.h"

#include <QMutexLocker>

#include <algorithm>

namespace {
constexpr int FirstWordArea = 2;
constexpr quint8 WritePending = 225;
} // namespace

HostlinkService::HostlinkService(const CommConnection &first) : SerialService(traits(), hostlinkLimits(), first) {}

SerialTraits HostlinkService::traits()
{
    return SerialTraits::of(ProtoHostlink);
}

SerialLimits HostlinkService::hostlinkLimits()
{
    SerialLimits l;
    l.maxUnits16 = 28;
    l.maxUnits32 = 14;
    l.maxBits = 112;
    l.mergeBytes = 56;
    l.mergeGap16 = 5;
    l.mergeBits = 112;
    l.mergeGapBits = 8;
    l.chunkRegisterBits = 448;
    l.chunkRegisterBytes = 56;
    l.chunkBits = 112;
    l.dataBytes = 56;
    return l;
}

void HostlinkService::registerDriver()
{
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new HostlinkService(c); };
    f.addConnection = [](CommService *s, const CommConnection &c) {
        return static_cast<HostlinkService *>(s)->addConnection(c);
    };
    registerCommDriver(ProtoHostlink, f);
}

quint8 HostlinkService::modeCode(int bit, bool value, quint8 status)
{
    const bool current = (status >> (bit & 1)) & 1;
    if (current == value) {
        if (status == 2)
            return 3;
        if (status == 3)
            return 2;
        // Already in the asked mode: ask for it again rather than switch.
    }
    if (!value)
        return 0;
    return bit == 1 ? 3 : 2;
}

int HostlinkService::writeValue(CommVariable *var, const char *data, int length)
{
    if (!findConnection(var->connectId))
        return -1;
    if (var->area == CpuType)
        return 2;
    return SerialService::writeValue(var, data, length);
}

bool HostlinkService::isWordArea(int area) const
{
    return area >= FirstWordArea && area <= TimerCounterValues;
}

bool HostlinkService::hasBitForm(int area) const
{
    return area == Flags;
}

bool HostlinkService::isChunkedArea(int area) const
{
    return area >= FirstWordArea && area <= Flags;
}

void HostlinkService::wordBitAt(const CommVariable *, int p, int *byte, quint8 *mask) const
{
    // Bit 0 is the least significant bit of the first register, sent high byte first.
    *byte = (p / 8) ^ 1;
    *mask = quint8(1u << (p % 8));
}

int HostlinkService::valueByteOf(const CommVariable *v, int i) const
{
    // Timer/counter present values and texts keep their byte order.
    return (v->dataType == 10 || v->area == TimerCounterValues) ? i : (i ^ 1);
}

int HostlinkService::copyOutValue(CommVariable *var, char *dst, int len)
{
    if (!isStatusArea(var->area))
        return SerialService::copyOutValue(var, dst, len);
    const int q = var->quality;
    if (q != 0 || len < 1 || var->value.isEmpty())
        return q;
    const quint8 status = quint8(var->value.at(0));
    if (var->area == CpuStatus)
        dst[0] = char(((status & 3) >> (var->byte_offset & 1)) & 1);
    else
        dst[0] = char(status);
    return q;
}

int HostlinkService::storeWriteValue(CommVariable *var, const char *src, int len)
{
    if (var->area != CpuStatus) {
        if (isWordArea(var->area) && !isBitType(var->dataType))
            len = std::min(len, var->length);
        return SerialService::storeWriteValue(var, src, len);
    }
    QMutexLocker lock(&valueMutex);
    if (len > 0) {
        const quint8 status = var->value.isEmpty() ? 0 : quint8(var->value.at(0));
        // The status shows the new mode only once it is read again.
        var->pendingWrites = QByteArray(1, char(modeCode(var->byte_offset, quint8(src[0]) & 1, status)));
    }
    var->lastPollTick = -1;
    var->writeStatus = WritePending;
    return var->quality;
}

bool HostlinkService::tryMerge(CommVariable &head, const CommVariable &s) const
{
    if (isStatusArea(head.area) || isStatusArea(s.area))
        return false;
    return SerialService::tryMerge(head, s);
}

QByteArray HostlinkService::header(quint8 station, quint8 direction, const CommVariable &v, int count) const
{
    return recordLayout().request(direction, station, v.area, quint32(v.byte_offset), count);
}

bool HostlinkService::buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record)
{
    if (isStatusArea(head.area)) {
        record = header(conn->station, 0, head, 0);
        return true;
    }
    const int count = requestCount(head);
    if (count <= 0)
        return false;
    record = header(conn->station, 0, head, count);
    return true;
}

bool HostlinkService::buildWriteRecord(SerialConnection *conn, CommVariable *v, QByteArray &record)
{
    if (v->area == CpuStatus) {
        if (v->pendingWrites.isEmpty())
            return false;
        record = header(conn->station, 1, *v, 0);
        recordLayout().putData(record, v->pendingWrites.constData(), 1);
        return true;
    }
    int count = 0;
    int n = 0;
    if (isWordArea(v->area)) {
        count = requestCount(*v);
        n = count * 2;
        fillWordWrite(v, n);
    } else if (v->area == Flags) {
        count = std::min(v->length, hostlinkLimits().maxBits);
        n = (count + 7) / 8;
        fillBitWrite(v, n);
    }
    if (count <= 0)
        return false;
    record = header(conn->station, 1, *v, count);
    recordLayout().putData(record, v->value.constData(), n);
    return true;
}

bool HostlinkService::takeMemberData(SerialConnection *conn, CommVariable *v, const SerialReply &reply)
{
    if (!isStatusArea(v->area))
        return SerialService::takeMemberData(conn, v, reply);
    const int n = std::max(1, std::min(v->length, reply.dataLength));
    v->value = QByteArray(reply.data(), n);
    return true;
}

bool HostlinkService::writeStep(DriverConnection *dc)
{
    // A write goes out only while nothing of the port is in flight.
    if (outstandingCount() > 0)
        return false;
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
