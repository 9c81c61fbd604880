#pragma once

#include "SerialService.h"

// "Omron Finslink": Omron PLCs addressed with FINS memory areas on a serial
// port of the remote box. Areas 1 to 21 are 16-bit word areas, 22 the
// 32-bit index registers, 23 to 27 and 30 to 42 bits of words (addressed by
// word and bit), 28 and 29 the timer and counter completion flags.
class FinHostlinkService : public SerialService
{
    Q_OBJECT
public:
    enum Area { IndexRegisters = 22, TimerFlags = 28, CounterFlags = 29, LastArea = 42 };

    explicit FinHostlinkService(const CommConnection &first);

    static SerialTraits traits();
    static SerialLimits finsLimits();
    static void registerDriver();

protected:
    bool isBitType(int dataType) const override;
    bool isWordArea(int area) const override;
    int unitBytes(int area) const override;
    bool hasBitForm(int area) const override;
    bool isChunkedArea(int area) const override;
    void wordBitAt(const CommVariable *v, int p, int *byte, quint8 *mask) const override;
    int valueByteOf(const CommVariable *v, int i) const override;
    void splitVariable(CommVariable *var) override;
    int requestCount(const CommVariable &head) const override;
    bool tryMerge(CommVariable &head, const CommVariable &s) const override;
    bool buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record) override;
    bool buildWriteRecord(SerialConnection *conn, CommVariable *v, QByteArray &record) override;
    bool takeMemberData(SerialConnection *conn, CommVariable *v, const SerialReply &reply) override;

private:
    // Bits of words, addressed by word number and bit offset.
    static bool isWordBitArea(int area) { return (area >= 23 && area <= 27) || (area >= 30 && area <= LastArea); }
    static bool isFlagArea(int area) { return area == TimerFlags || area == CounterFlags; }
    QByteArray header(quint8 station, quint8 direction, const CommVariable &v, int count) const;
};
