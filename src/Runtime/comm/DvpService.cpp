#include "DvpService.h"

#include "CommRegistry.h"

namespace {
constexpr int DoubleWordArea = 8;
}

DvpService::DvpService(const CommConnection &first) : DvpService(traits(), first) {}

DvpService::DvpService(const SerialTraits &t, const CommConnection &first) : SerialService(t, dvpLimits(), first) {}

SerialTraits DvpService::traits()
{
    return SerialTraits::of(ProtoDvp);
}

SerialLimits DvpService::dvpLimits()
{
    SerialLimits l;
    l.maxUnits16 = 50;
    l.maxUnits32 = 25;
    l.maxBits = 784;
    l.mergeBytes = 100;
    l.mergeGap16 = 5;
    l.mergeGap32 = 3;
    l.mergeBits = 50;
    l.mergeGapBits = 8;
    l.chunkRegisterBits = 800;
    l.chunkRegisterBytes = 100;
    l.chunkBits = 784;
    l.dataBytes = 100;
    return l;
}

void DvpService::registerDriver()
{
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new DvpService(c); };
    f.addConnection = [](CommService *s, const CommConnection &c) {
        return static_cast<DvpService *>(s)->addConnection(c);
    };
    registerCommDriver(ProtoDvp, f);
}

bool DvpService::isBitType(int dataType) const
{
    return dataType == 9;
}

bool DvpService::isWordArea(int area) const
{
    return area >= 6 && area <= 9;
}

int DvpService::unitBytes(int area) const
{
    return area == DoubleWordArea ? 4 : 2;
}

bool DvpService::hasBitForm(int area) const
{
    return area >= 0 && area <= 5;
}

bool DvpService::isChunkedArea(int area) const
{
    return area == 9;
}

void DvpService::wordBitAt(const CommVariable *v, int p, int *byte, quint8 *mask) const
{
    if (v->area == DoubleWordArea) {
        // Counted from the double word's most significant bit.
        *byte = p / 8;
        *mask = quint8(0x80 >> (p % 8));
        return;
    }
    // Register bit number from the least significant bit.
    *byte = (p / 8) ^ 1;
    *mask = quint8(1u << (p % 8));
}

int DvpService::valueByteOf(const CommVariable *v, int i) const
{
    if (v->dataType == 22)
        return i;
    if (v->area == DoubleWordArea)
        return v->dataType == 10 ? (i ^ 1) : (i & ~3) + 3 - (i & 3);
    return i ^ 1;
}
