#pragma once

#include "SerialService.h"

// "Mitsubishi Protocol 4": Mitsubishi PLCs, several stations on a serial
// port of the remote box. Bit areas 0 M, 1 X, 2 Y, 7 S; register areas 3 D,
// 4 T, 5 C below 200; 6 the 32-bit counters. Request limits follow each
// station's PLC kind.
class MiProtocol4Service : public SerialService
{
    Q_OBJECT
public:
    // Bytes of the 270-byte record of tunnel type 3 that only this family has.
    enum { PlcKindAt = 5, PortValueAt = 268 };
    // Bytes of the connection record: value G of the port settings and the PLC kind H.
    enum { PortValueByte = 5, PlcKindByte = 6 };
    enum Area { CounterArea32 = 6 };

    struct KindLimits
    {
        int bitLimit;
        int wordLimit;
    };

    explicit MiProtocol4Service(const CommConnection &first);

    static SerialTraits traits();
    static SerialLimits protocol4Limits();
    static void registerDriver();
    static KindLimits limitsOfKind(int plcKind);

    int registerVariable(CommVariable *var) override;

protected:
    bool isWordArea(int area) const override;
    int unitBytes(int area) const override;
    bool hasBitForm(int area) const override;
    int valueByteOf(const CommVariable *v, int i) const override;
    void splitVariable(CommVariable *var) override;
    int requestCount(const CommVariable &head) const override;
    bool tryMerge(CommVariable &head, const CommVariable &s) const override;
    bool buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record) override;
    bool buildWriteRecord(SerialConnection *conn, CommVariable *v, QByteArray &record) override;
    bool takeMemberData(SerialConnection *conn, CommVariable *v, const SerialReply &reply) override;

private:
    KindLimits limitsFor(int connectId) const;
    // The station's PLC kind and port value, which every request carries.
    static void addStationBytes(const SerialConnection *conn, QByteArray &record);
};
