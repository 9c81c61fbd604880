#pragma once

#include "SerialService.h"

// "LS MASTER-K Cnet": LS MASTER-K PLCs on a serial port of the remote box.
// Every area (8 D to 15 F) is a word area; single bits are bits of words.
class CnetService : public SerialService
{
    Q_OBJECT
public:
    explicit CnetService(const CommConnection &first);

    static SerialTraits traits();
    static SerialLimits cnetLimits();
    static void registerDriver();

    int registerVariable(CommVariable *var) override;

protected:
    bool isBitType(int dataType) const override;
    bool isWordArea(int area) const override;
    bool hasBitForm(int area) const override;
    void wordBitAt(const CommVariable *v, int p, int *byte, quint8 *mask) const override;
    int valueByteOf(const CommVariable *v, int i) const override;
    bool buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record) override;
};
