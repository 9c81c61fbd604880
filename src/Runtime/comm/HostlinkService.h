#pragma once

#include "SerialService.h"

// "Omron Hostlink / Multilink": Omron PLCs on a serial port of the remote
// box. Areas 2 to 7 (IR HR AR LR DM, timer/counter values) are word areas,
// 8 the timer/counter flags; 0 and 1 are the CPU status and CPU type.
class HostlinkService : public SerialService
{
    Q_OBJECT
public:
    // The 126-byte record of tunnel type 2.
    enum Layout {
        Size = SerialRecordLayout::of(SerialRecordLayout::Hostlink).size,
        DirectionAt = SerialRecordLayout::of(SerialRecordLayout::Hostlink).directionAt
    };
    enum Area { CpuStatus = 0, CpuType = 1, TimerCounterValues = 7, Flags = 8 };

    explicit HostlinkService(const CommConnection &first);

    static SerialTraits traits();
    static SerialLimits hostlinkLimits();
    static void registerDriver();
    // Mode code that sets bit `bit` (0 RUN, 1 the other) of the CPU status
    // to `value`, given the status byte as last read.
    static quint8 modeCode(int bit, bool value, quint8 status);

    int writeValue(CommVariable *var, const char *data, int length) override;

protected:
    bool isWordArea(int area) const override;
    bool hasBitForm(int area) const override;
    bool isChunkedArea(int area) const override;
    void wordBitAt(const CommVariable *v, int p, int *byte, quint8 *mask) const override;
    int valueByteOf(const CommVariable *v, int i) const override;
    int copyOutValue(CommVariable *var, char *dst, int len) override;
    int storeWriteValue(CommVariable *var, const char *src, int len) override;
    bool tryMerge(CommVariable &head, const CommVariable &s) const override;
    bool buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record) override;
    bool buildWriteRecord(SerialConnection *conn, CommVariable *v, QByteArray &record) override;
    bool takeMemberData(SerialConnection *conn, CommVariable *v, const SerialReply &reply) override;
    bool writeStep(DriverConnection *conn) override;

private:
    static bool isStatusArea(int area) { return area == CpuStatus || area == CpuType; }
    QByteArray header(quint8 station, quint8 direction, const CommVariable &v, int count) const;
};
