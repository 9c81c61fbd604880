#include "MewtocolService.h"

#include "CommRegistry.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {
constexpr int TunnelType = 6;
constexpr int ReadOnlyArea = 10;
constexpr int TimerArea = 11;
constexpr int LastMergedArea = 9;
constexpr quint8 WritePending = 225;

void putLe(QByteArray &r, int at, quint32 v, int width)
{
    for (int i = 0; i < width; ++i)
        r[at + i] = char((v >> (8 * i)) & 0xFF);
}
} // namespace

MewtocolService::MewtocolService(const CommConnection &first) : SerialService(traits(), mewtocolLimits(), first) {}

SerialTraits MewtocolService::traits()
{
    SerialTraits t;
    t.protocolId = ProtoMewtocol;
    t.tunnelType = TunnelType;
    t.sendLimit = 15;
    t.firstPassMs = 10;
    // A reply for another area than asked holds other data: fail the group.
    t.checkReplyArea = true;
    t.writeRule = SerialTraits::RefuseUnlessOnline;
    t.writeThroughInbox = true;
    return t;
}

SerialLimits MewtocolService::mewtocolLimits()
{
    SerialLimits l;
    l.maxUnits16 = 24;
    l.maxUnits32 = 12;
    l.maxBits = 0;
    l.mergeBytes = 48;
    l.mergeGap16 = 8;
    l.chunkRegisterBits = 384;
    l.chunkRegisterBytes = 48;
    l.chunkBits = 0;
    l.dataBytes = 48;
    return l;
}

void MewtocolService::registerDriver()
{
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new MewtocolService(c); };
    f.addConnection = [](CommService *s, const CommConnection &c) {
        return static_cast<MewtocolService *>(s)->addConnection(c);
    };
    registerCommDriver(ProtoMewtocol, f);
}

int MewtocolService::writeValue(CommVariable *var, const char *data, int length)
{
    if (!findConnection(var->connectId))
        return -1;
    // Timer contacts cannot be written.
    if (var->area == TimerArea)
        return 1;
    return SerialService::writeValue(var, data, length);
}

bool MewtocolService::isBitType(int dataType) const
{
    return dataType == 9;
}

bool MewtocolService::isWordArea(int area) const
{
    return area >= 1 && area <= TimerArea;
}

bool MewtocolService::hasBitForm(int) const
{
    return false;
}

void MewtocolService::wordBitAt(const CommVariable *, int p, int *byte, quint8 *mask) const
{
    // Words travel low byte first: bit p is simply bit p of the byte run.
    *byte = p / 8;
    *mask = quint8(1u << (p % 8));
}

int MewtocolService::valueByteOf(const CommVariable *v, int i) const
{
    return v->dataType == 10 ? (i ^ 1) : i;
}

int MewtocolService::copyOutValue(CommVariable *var, char *dst, int len)
{
    if (!isWordArea(var->area))
        return var->quality;
    return SerialService::copyOutValue(var, dst, len);
}

int MewtocolService::storeWriteValue(CommVariable *var, const char *src, int len)
{
    if (var->area == ReadOnlyArea || var->area == TimerArea)
        return -1;
    if (!isWordArea(var->area)) {
        QMutexLocker lock(&valueMutex);
        var->writeStatus = WritePending;
        return var->quality;
    }
    if (!isBitType(var->dataType))
        len = std::min(len, 2 * std::min((var->length + 1) / 2, mewtocolLimits().maxUnits16));
    return SerialService::storeWriteValue(var, src, len);
}

bool MewtocolService::tryMerge(CommVariable &head, const CommVariable &s) const
{
    if (head.area < 1 || head.area > LastMergedArea)
        return false;
    return SerialService::tryMerge(head, s);
}

QByteArray MewtocolService::header(quint8 station, quint8 direction, const CommVariable &v, int count)
{
    QByteArray r(Size, '\0');
    r[StationAt] = char(station);
    r[DirectionAt] = char(direction);
    r[AreaAt] = char(v.area);
    putLe(r, StartAt, quint32(v.byte_offset), 4);
    putLe(r, CountAt, quint32(count), 2);
    return r;
}

bool MewtocolService::buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record)
{
    if (!isWordArea(head.area))
        return false;
    const int count = requestCount(head);
    if (count <= 0)
        return false;
    record = header(conn->station, 0, head, count);
    return true;
}

bool MewtocolService::buildWriteRecord(SerialConnection *conn, CommVariable *v, QByteArray &record)
{
    if (v->area < 1 || v->area > LastMergedArea)
        return false;
    const int count = requestCount(*v);
    if (count <= 0)
        return false;
    const int n = count * 2;
    if (v->value.size() < n)
        v->value.append(QByteArray(n - v->value.size(), '\0'));
    mergeWriteIntoValue(v, n);
    record = header(conn->station, 1, *v, count);
    std::memcpy(record.data() + DataAt, v->value.constData(), size_t(std::min(n, int(DataSize))));
    return true;
}

bool MewtocolService::parseReply(const char *record, int size, SerialReply &reply) const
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
