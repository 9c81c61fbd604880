#pragma once

#include "SerialService.h"

// "Mitsubishi FX": one FX PLC on a serial port of the remote box. Every
// start address is a byte address in the area's memory image: bit areas
// 0 M, 1 X, 2 Y, 7 S (device number / 8 with the bit offset), register
// areas 3 D, 4 T, 5 C and 6 the 32-bit counters. One message in flight.
class MiProfxService : public SerialService
{
    Q_OBJECT
public:
    // The 268-byte record of tunnel type 4; it names no station.
    enum Layout {
        Size = SerialRecordLayout::of(SerialRecordLayout::MitsubishiFx).size,
        StatusAt = SerialRecordLayout::of(SerialRecordLayout::MitsubishiFx).statusAt
    };
    enum Operation : quint8 { ReadBytes = 0, WriteBytes = 1, WriteBit = 2 };
    enum Area { StateArea = 7 };

    explicit MiProfxService(const CommConnection &first);

    static SerialTraits traits();
    static SerialLimits fxLimits();
    static void registerDriver();

    int readValue(CommVariable *var, char *buf, int length) override;
    int writeValue(CommVariable *var, const char *data, int length) override;

protected:
    bool isBitType(int dataType) const override;
    bool readsBeforeWrite(const CommVariable *v) const override;
    void splitVariable(CommVariable *var) override;
    int copyOutValue(CommVariable *var, char *dst, int len) override;
    int storeWriteValue(CommVariable *var, const char *src, int len) override;
    void makeGroupHead(CommVariable &head) const override;
    bool tryMerge(CommVariable &head, const CommVariable &s) const override;
    bool buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record) override;
    bool buildWriteRecord(SerialConnection *conn, CommVariable *v, QByteArray &record) override;
    bool parseReply(const char *record, int size, SerialReply &reply) const override;
    bool takeMemberData(SerialConnection *conn, CommVariable *v, const SerialReply &reply) override;
    bool writeStep(DriverConnection *conn) override;

private:
    static bool isBitwise(const CommVariable &v);
    static bool isSingleBit(const CommVariable &v);
    // Bytes of the memory image a variable covers.
    static int imageBytes(const CommVariable &v);
    static int chunkBytes(const CommVariable &v);
    QByteArray header(quint8 operation, int area, int start, int count) const;
    void mergeBits(CommVariable *v) const;
};
