#pragma once

#include "SerialService.h"

// "Panasonic Mewtocol": Panasonic PLCs on a serial port of the remote box.
// Areas 1 to 11 are word areas (D LD - S E X Y R L - T); words travel low
// byte first, bits are bits of words.
class MewtocolService : public SerialService
{
    Q_OBJECT
public:
    explicit MewtocolService(const CommConnection &first);

    static SerialTraits traits();
    static SerialLimits mewtocolLimits();
    static void registerDriver();

    int writeValue(CommVariable *var, const char *data, int length) override;

protected:
    bool isBitType(int dataType) const override;
    bool isWordArea(int area) const override;
    bool hasBitForm(int area) const override;
    void wordBitAt(const CommVariable *v, int p, int *byte, quint8 *mask) const override;
    int valueByteOf(const CommVariable *v, int i) const override;
    int copyOutValue(CommVariable *var, char *dst, int len) override;
    int storeWriteValue(CommVariable *var, const char *src, int len) override;
    bool tryMerge(CommVariable &head, const CommVariable &s) const override;
    bool buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record) override;
    bool buildWriteRecord(SerialConnection *conn, CommVariable *v, QByteArray &record) override;
};
