#pragma once

#include "SerialService.h"

// "Delta DVP": Delta DVP PLCs on a serial port of the remote box. Bit areas
// 0 to 5 (S X Y M T C), 16-bit areas 6 TV, 7 CV, 9 D and the 32-bit
// counter area 8.
class DvpService : public SerialService
{
    Q_OBJECT
public:
    explicit DvpService(const CommConnection &first);

    static SerialTraits traits();
    static SerialLimits dvpLimits();
    static void registerDriver();

protected:
    DvpService(const SerialTraits &traits, const CommConnection &first);

    bool isBitType(int dataType) const override;
    bool isWordArea(int area) const override;
    int unitBytes(int area) const override;
    bool hasBitForm(int area) const override;
    bool isChunkedArea(int area) const override;
    void wordBitAt(const CommVariable *v, int p, int *byte, quint8 *mask) const override;
    int valueByteOf(const CommVariable *v, int i) const override;
};
