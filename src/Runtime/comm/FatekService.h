#pragma once

#include "DvpService.h"

// "Fatek FBs": the DVP engine with fifteen areas: bits 0 to 5 (S X Y M T
// C), 16-bit areas 6 TMR, 7 CTR, 9 R, 10 D, 11 to 14 X Y M S as words and
// the 32-bit counter area 8. Strings keep their byte order.
class FatekService : public DvpService
{
    Q_OBJECT
public:
    explicit FatekService(const CommConnection &first);

    static SerialTraits traits();
    static void registerDriver();

protected:
    bool isWordArea(int area) const override;
    bool isChunkedArea(int area) const override;
    int valueByteOf(const CommVariable *v, int i) const override;
    void makeGroupHead(CommVariable &head) const override;
};
