#include "FatekService.h"

#include "CommRegistry.h"

FatekService::FatekService(const CommConnection &first) : DvpService(traits(), first) {}

SerialTraits FatekService::traits()
{
    return SerialTraits::of(ProtoFatek);
}

void FatekService::registerDriver()
{
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new FatekService(c); };
    f.addConnection = [](CommService *s, const CommConnection &c) {
        return static_cast<FatekService *>(s)->addConnection(c);
    };
    registerCommDriver(ProtoFatek, f);
}

bool FatekService::isWordArea(int area) const
{
    return area >= 6 && area <= 14;
}

bool FatekService::isChunkedArea(int area) const
{
    return isWordArea(area);
}

int FatekService::valueByteOf(const CommVariable *v, int i) const
{
    if (v->area == 8)
        return v->dataType == 10 ? (i ^ 1) : (i & ~3) + 3 - (i & 3);
    return v->dataType == 10 ? i : (i ^ 1);
}

void FatekService::makeGroupHead(CommVariable &head) const
{
    if (head.area != 8 || !isBitType(head.dataType)) {
        DvpService::makeGroupHead(head);
        return;
    }
    // A bit head in the counter area is read as whole 16-bit registers; the
    // request then asks for the double words that hold them.
    const int bo = head.bit_offset < 0 ? 0 : head.bit_offset;
    head.length = ((head.length + bo + 15) / 16) * 2;
    head.dataType = 4;
    head.bit_offset = -1;
}
