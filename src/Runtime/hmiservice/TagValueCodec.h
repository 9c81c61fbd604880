#pragma once

#include <QByteArray>
#include <QVariant>

// Tag data type codes: the check applied when a value is stored, the PLC
// bytes of a value and back, the bounds standing in for missing limits.
class TagValueCodec
{
public:
    // The longest text a tag's bytes can hold: what one request carries.
    static constexpr int MaxTextBytes = 65535;

    static bool isFloating(int code);
    static bool isText(int code);
    // Codes held as 64-bit integers when written.
    static bool isWide(int code);

    // Whether two values are equal as QVariant's == judges them; two integers
    // of one type are compared as they are, without the conversions == makes.
    static bool sameValue(const QVariant &a, const QVariant &b);

    // The store check: false (out leaves untouched) when the value does not fit.
    static bool storeConvert(int code, int length, const QVariant &in, QVariant &out);

    // The PLC bytes of a scalar value; false when the code or the value cannot be written.
    static bool encode(int code, int length, const QVariant &value, QByteArray &out);
    // Bytes to read for a scalar of the code; 0 when the code cannot be read.
    static int readSize(int code, int length);
    // The value of the bytes a driver delivered; false when the code cannot be read.
    static bool decode(int code, int length, const QByteArray &bytes, QVariant &out);

    static void defaultBounds(int code, double &upper, double &lower);

    // Array elements of `size` bytes each.
    static bool decodeElement(int code, int size, const char *p, double &out);
    static void encodeElement(int code, int size, const QVariant &value, char *p);

    // PLC byte order of a 4-byte value held as little-endian bytes; also used backwards.
    static void toPlcOrder(int code, const quint8 in[4], quint8 out[4]);
    static void fromPlcOrder(int code, const quint8 in[4], quint8 out[4]);

    static quint8 toBcd(int v);
    // -1 for a byte that is not two BCD digits.
    static int fromBcd(quint8 b);
    // 1 Sunday, 2 Monday ... 7 Saturday.
    static int plcDayOfWeek(const QDate &d);
};
