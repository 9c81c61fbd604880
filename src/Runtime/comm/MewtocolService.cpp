#include "MewtocolService.h"

#include "CommRegistry.h"

#include <QMutexLocker>

#include <algorithm>

namespace {
constexpr int ReadOnlyArea = 10;
constexpr int TimerArea = 11;
constexpr int LastMergedArea = 9;
constexpr quint8 WritePending = 225;
} // namespace

MewtocolService::MewtocolService(const CommConnection &first) : SerialService(traits(), mewtocolLimits(), first) {}

SerialTraits MewtocolService::traits()
{
    return SerialTraits::of(ProtoMewtocol);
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

bool MewtocolService::buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record)
{
    if (!isWordArea(head.area))
        return false;
    return SerialService::buildReadRecord(conn, head, record);
}

bool MewtocolService::buildWriteRecord(SerialConnection *conn, CommVariable *v, QByteArray &record)
{
    if (v->area < 1 || v->area > LastMergedArea)
        return false;
    return SerialService::buildWriteRecord(conn, v, record);
}
