/*
 * Pins down how tag values become controller bytes and back, for format codes that differ in
 * width, sign, byte order and text or date layout. Most tests are table driven: a _data method
 * lists the rows and its partner runs one TagValueCodec function on them. Encoding and decoding
 * are checked against fixed bytes first, then against each other in roundTrip and elements.
 * Further tests cover conversion for storing without bytes, the default limits of a code, packed
 * date and time, and the equality shortcut, which is compared with QVariant on generated pairs.
 */
#include "TagValueCodec.h"

#include <QDateTime>
#include <QtTest>

class TestTagValueCodec : public QObject
{
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void roundTrip_data();
    void roundTrip();
    void store_data();
    void store();
    void bounds_data();
    void bounds();
    void dateTime();
    void elements_data();
    void elements();
    void sameValueAsQVariant();
};

// Rows with ok false leave bytes empty, since encode() does not compare the output of a refused
// value. Numbers outside the range of a code are refused and not wrapped: 128 does not become -128
// for code 1.
void TestTagValueCodec::encode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("length");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("1: 128 refused") << 1 << 1 << QVariant(128) << false << QByteArray();
    QTest::newRow("1: -128") << 1 << 1 << QVariant(-128) << true << QByteArray::fromHex("80");
    QTest::newRow("2: -1 refused") << 2 << 1 << QVariant(-1) << false << QByteArray();
    QTest::newRow("2: 255") << 2 << 1 << QVariant(255) << true << QByteArray::fromHex("ff");
    // Fractions are cut toward zero, not rounded: 2.9 gives 2, and -2.9 gives -2, which is 0xfffe
    // with the low byte first.
    QTest::newRow("3: 2.9 truncates") << 3 << 2 << QVariant(2.9) << true << QByteArray::fromHex("0200");
    QTest::newRow("3: -2.9 truncates") << 3 << 2 << QVariant(-2.9) << true << QByteArray::fromHex("feff");
    QTest::newRow("4: little") << 4 << 2 << QVariant(0x1234) << true << QByteArray::fromHex("3412");
    QTest::newRow("4: 65536 refused") << 4 << 2 << QVariant(65536) << false << QByteArray();
    // The limits are passed as doubles because 2147483648 no longer fits an int.
    QTest::newRow("5: int min") << 5 << 4 << QVariant(-2147483648.0) << true << QByteArray::fromHex("00000080");
    QTest::newRow("5: above int max") << 5 << 4 << QVariant(2147483648.0) << false << QByteArray();
    QTest::newRow("6: uint max") << 6 << 4 << QVariant(4294967295.0) << true << QByteArray::fromHex("ffffffff");
    QTest::newRow("6: above uint max") << 6 << 4 << QVariant(4294967296.0) << false << QByteArray();
    QTest::newRow("6: huge") << 6 << 4 << QVariant(1e300) << false << QByteArray();
    // 1.0 in single precision is 0x3f800000, here with the low byte first.
    QTest::newRow("7: float little") << 7 << 4 << QVariant(1.0) << true << QByteArray::fromHex("0000803f");
    QTest::newRow("8: refused") << 8 << 8 << QVariant(1.0) << false << QByteArray();
    // A text tag's length comes from the scene: past one request it is refused.
    QTest::newRow("10: damaged length refused") << 10 << 0x7FFFFFF0 << QVariant("ab") << false << QByteArray();
    QTest::newRow("23: damaged length refused") << 23 << 0x7FFFFFF0 << QVariant("ab") << false << QByteArray();
    QTest::newRow("9: 1") << 9 << 1 << QVariant(1) << true << QByteArray::fromHex("01");
    // A bit takes 0 or 1; another number is an error and is not read as true.
    QTest::newRow("9: 2 refused") << 9 << 1 << QVariant(2) << false << QByteArray();
    // The bit order of the 16-bit word is mirrored: 1 moves from bit 0 to bit 15, giving 0x8000,
    // stored as 00 80.
    QTest::newRow("13: reversed") << 13 << 2 << QVariant(1) << true << QByteArray::fromHex("0080");
    // Some codes use fewer bits than their bytes offer, so the limit follows the code and not the
    // length: 15 is the largest value of code 14 in its one byte.
    QTest::newRow("14: 16 refused") << 14 << 1 << QVariant(16) << false << QByteArray();
    QTest::newRow("14: 15") << 14 << 1 << QVariant(15) << true << QByteArray::fromHex("0f");
    QTest::newRow("16: 4096 refused") << 16 << 2 << QVariant(4096) << false << QByteArray();
    // 1048575 is 2^20 - 1, or 0x0fffff, so the fourth byte stays 00.
    QTest::newRow("18: 20 bits") << 18 << 4 << QVariant(1048575) << true << QByteArray::fromHex("ffff0f00");
    QTest::newRow("18: 2^20 refused") << 18 << 4 << QVariant(1048576) << false << QByteArray();
    // Here the limit is decimal and does not fall on a power of two; code 25 below likewise takes
    // 999 and refuses 1000.
    QTest::newRow("24: 9990001 refused") << 24 << 4 << QVariant(9990001) << false << QByteArray();
    QTest::newRow("25: 1000 refused") << 25 << 2 << QVariant(1000) << false << QByteArray();
    QTest::newRow("25: 999") << 25 << 2 << QVariant(999) << true << QByteArray::fromHex("e703");
    QTest::newRow("32: big") << 32 << 2 << QVariant(-2) << true << QByteArray::fromHex("fffe");
    QTest::newRow("33: big") << 33 << 2 << QVariant(0x1234) << true << QByteArray::fromHex("1234");
    QTest::newRow("34: big") << 34 << 4 << QVariant(0x11223344) << true << QByteArray::fromHex("11223344");
    // Code 35 stores the low 16-bit half first, with the high byte first inside each half:
    // 0x11223344 becomes 33 44 11 22. Code 36 keeps the halves in order and swaps the bytes inside
    // them: 22 11 44 33.
    QTest::newRow("35: swapped bytes") << 35 << 4 << QVariant(0x11223344) << true << QByteArray::fromHex("33441122");
    QTest::newRow("36: swapped words") << 36 << 4 << QVariant(0x11223344) << true << QByteArray::fromHex("22114433");
    QTest::newRow("37: big") << 37 << 4 << QVariant(0x11223344) << true << QByteArray::fromHex("11223344");
    QTest::newRow("40: float big") << 40 << 4 << QVariant(1.0) << true << QByteArray::fromHex("3f800000");
    // The same two orders applied to 0x3f800000: code 41 moves the halves, code 42 the bytes
    // inside them.
    QTest::newRow("41: float swapped bytes") << 41 << 4 << QVariant(1.0) << true << QByteArray::fromHex("00003f80");
    QTest::newRow("42: float swapped words") << 42 << 4 << QVariant(1.0) << true << QByteArray::fromHex("803f0000");
    // Text for code 10 takes length + 1 bytes: "ab" with length 4 gives five bytes, the rest
    // filled with zeros. When the text is too long it uses the extra byte too, so length 2 keeps
    // "abc" and no closing zero.
    QTest::newRow("10: gb2312 padded") << 10 << 4 << QVariant(QStringLiteral("ab")) << true << QByteArray::fromHex("6162000000");
    QTest::newRow("10: cut") << 10 << 2 << QVariant(QStringLiteral("abcd")) << true << QByteArray::fromHex("616263");
    // Unlike code 10, code 29 keeps its extra byte as a zero: length 3 gives "abc" and 00.
    QTest::newRow("29: local 8-bit") << 29 << 3 << QVariant(QStringLiteral("abcdef")) << true << QByteArray::fromHex("61626300");
    // Two bytes precede the characters, the second being their count. They are part of the length,
    // so length 4 leaves room for two characters, and the count is that of the cut text, 2 and not
    // 6.
    QTest::newRow("23: s7 string") << 23 << 6 << QVariant(QStringLiteral("ab")) << true << QByteArray::fromHex("65026162000000");
    QTest::newRow("23: s7 string cut") << 23 << 4 << QVariant(QStringLiteral("abcdef")) << true << QByteArray::fromHex("6502616200");
    // A date is stored as days since 1 January 1990: 11 January is day 10, or 0a 00, and the noon
    // is lost.
    QTest::newRow("26: date") << 26 << 2 << QVariant(QDateTime(QDate(1990, 1, 11), QTime(12, 0))) << true
                              << QByteArray::fromHex("0a00");
    // One day before the start would be day -1, which the unsigned count cannot hold.
    QTest::newRow("26: before 1990") << 26 << 2 << QVariant(QDateTime(QDate(1989, 12, 31), QTime(0, 0))) << false
                                     << QByteArray();
    // Milliseconds since midnight: 1 s and 5 ms is 1005, or 0x03ed.
    QTest::newRow("28: time of day") << 28 << 4 << QVariant(QTime(0, 0, 1, 5)) << true << QByteArray::fromHex("ed030000");
    // Codes without an encoding fail even for a value as small as 1.
    QTest::newRow("0: refused") << 0 << 2 << QVariant(1) << false << QByteArray();
    QTest::newRow("22: refused") << 22 << 2 << QVariant(1) << false << QByteArray();
    QTest::newRow("44: refused") << 44 << 2 << QVariant(1) << false << QByteArray();
    QTest::newRow("text as number refused") << 4 << 2 << QVariant(QStringLiteral("x")) << false << QByteArray();
}

void TestTagValueCodec::encode()
{
    QFETCH(int, code);
    QFETCH(int, length);
    QFETCH(QVariant, value);
    QByteArray out;
    QTEST(TagValueCodec::encode(code, length, value, out), "ok");
    QFETCH(bool, ok);
    // What a failed call leaves in out is not checked.
    if (ok)
        QTEST(out, "bytes");
}

// The expected values mirror the byte orders of encode_data. Signed and unsigned codes share input
// bytes on purpose: fe ff is -2 for code 3 and 65534 for code 4.
void TestTagValueCodec::decode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("1 sign-extended") << 1 << 1 << QByteArray::fromHex("ff") << QVariant(-1);
    QTest::newRow("2") << 2 << 1 << QByteArray::fromHex("ff") << QVariant(255);
    QTest::newRow("3") << 3 << 2 << QByteArray::fromHex("feff") << QVariant(-2);
    QTest::newRow("4") << 4 << 2 << QByteArray::fromHex("feff") << QVariant(65534);
    QTest::newRow("5") << 5 << 4 << QByteArray::fromHex("ffffffff") << QVariant(-1);
    QTest::newRow("6") << 6 << 4 << QByteArray::fromHex("ffffffff") << QVariant(uint(4294967295u));
    // 03 has two bits set, but bit 0 alone counts, so the result is 1 and not 3.
    QTest::newRow("9 lowest bit") << 9 << 1 << QByteArray::fromHex("03") << QVariant(1);
    QTest::newRow("13 reversed") << 13 << 2 << QByteArray::fromHex("0080") << QVariant(1);
    QTest::newRow("25") << 25 << 2 << QByteArray::fromHex("e703") << QVariant(999);
    QTest::newRow("32") << 32 << 2 << QByteArray::fromHex("fffe") << QVariant(-2);
    QTest::newRow("33") << 33 << 2 << QByteArray::fromHex("fffe") << QVariant(65534);
    QTest::newRow("34") << 34 << 4 << QByteArray::fromHex("11223344") << QVariant(0x11223344);
    QTest::newRow("35") << 35 << 4 << QByteArray::fromHex("33441122") << QVariant(0x11223344);
    QTest::newRow("36") << 36 << 4 << QByteArray::fromHex("22114433") << QVariant(0x11223344);
    QTest::newRow("38") << 38 << 4 << QByteArray::fromHex("33441122") << QVariant(uint(0x11223344));
    QTest::newRow("40") << 40 << 4 << QByteArray::fromHex("3f800000") << QVariant(1.0f);
    // Text ends at the first zero byte; the 63 behind it is dropped.
    QTest::newRow("10 up to zero") << 10 << 4 << QByteArray::fromHex("6162006300") << QVariant(QStringLiteral("ab"));
    QTest::newRow("23 from byte 2") << 23 << 6 << QByteArray::fromHex("65026162000000") << QVariant(QStringLiteral("ab"));
    // The length comes from the scene: a damaged one must not size the text.
    QTest::newRow("10 damaged length") << 10 << 0x7FFFFFF0 << QByteArray("ab") << QVariant(QStringLiteral("ab"));
    // The count byte claims two characters but one is present, so the text ends with the bytes.
    QTest::newRow("23 damaged length") << 23 << 0x7FFFFFF0 << QByteArray::fromHex("650261") << QVariant(QStringLiteral("a"));
    // With less than the two leading bytes there is no text, yet decoding still succeeds with an
    // empty one.
    QTest::newRow("23 short, damaged length") << 23 << 0x7FFFFFF0 << QByteArray::fromHex("65") << QVariant(QString());
    QTest::newRow("26 days") << 26 << 2 << QByteArray::fromHex("0a00") << QVariant(QDateTime(QDate(1990, 1, 11), QTime(0, 0)));
    // 1005 ms becomes one full second, set on 1 January 1990 because the bytes carry no date.
    QTest::newRow("28 ms dropped") << 28 << 4 << QByteArray::fromHex("ed030000")
                                   << QVariant(QDateTime(QDate(1990, 1, 1), QTime(0, 0, 1)));
}

void TestTagValueCodec::decode()
{
    QFETCH(int, code);
    QFETCH(int, length);
    QFETCH(QByteArray, bytes);
    QFETCH(QVariant, value);
    QVariant out;
    QVERIFY(TagValueCodec::decode(code, length, bytes, out));
    // QVariant equality converts between number types, so this checks the value and not the stored
    // type.
    QCOMPARE(out, value);
}

// 13 fits the narrowest code in the list, whose limit is 15, so one value serves all the integer
// codes.
void TestTagValueCodec::roundTrip_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("value");
    for (int code : {1, 2, 3, 4, 5, 6, 12, 14, 15, 16, 17, 18, 19, 20, 21, 24, 25, 27, 32, 33, 34, 35, 36, 37, 38, 39})
        QTest::newRow(qPrintable(QStringLiteral("code %1").arg(code))) << code << 13.0;
    // 0.5, -2.25 and 1e10 are exact in single precision, so no rounding comes between the value
    // sent and the value read.
    QTest::newRow("code 7") << 7 << 0.5;
    QTest::newRow("code 41") << 41 << -2.25;
    QTest::newRow("code 42") << 42 << 1e10;
}

void TestTagValueCodec::roundTrip()
{
    QFETCH(int, code);
    QFETCH(double, value);
    QByteArray bytes;
    QVERIFY(TagValueCodec::encode(code, 4, value, bytes));
    // A write must be as long as the read asked for the same tag, or the two would cover different
    // bytes.
    QCOMPARE(bytes.size(), TagValueCodec::readSize(code, 4));
    QVariant back;
    QVERIFY(TagValueCodec::decode(code, 4, bytes, back));
    QCOMPARE(back.toDouble(), value);
}

// storeConvert brings a value to the form a tag keeps, without going through bytes. Its rules are
// not all those of encode(): code 8 is accepted here and refused there.
void TestTagValueCodec::store_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("length");
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("out");
    QTest::newRow("1 in range") << 1 << 1 << QVariant(-5.7) << true << QVariant(-5);
    QTest::newRow("1 out of range") << 1 << 1 << QVariant(300) << false << QVariant();
    // The result is a 64-bit integer even though the input is an int; store() compares the type as
    // well.
    QTest::newRow("5 as 64-bit") << 5 << 4 << QVariant(-7) << true << QVariant(qlonglong(-7));
    QTest::newRow("6 negative") << 6 << 4 << QVariant(-1) << false << QVariant();
    QTest::newRow("8 double") << 8 << 8 << QVariant(2.5) << true << QVariant(2.5);
    // The cut is at length characters, so "abcd" for length 4, where encode() would fill one more
    // byte.
    QTest::newRow("10 cut") << 10 << 4 << QVariant(QStringLiteral("abcdef")) << true << QVariant(QStringLiteral("abcd"));
    const QStringList urls{QStringLiteral("url-a"), QStringLiteral("url-b")};
    // A list given to a text tag is joined with commas and then cut like other text: length 7
    // leaves "url-a,u". Code 43 further down keeps the list as it is.
    QTest::newRow("10 list as its text") << 10 << 20 << QVariant(urls) << true << QVariant(QStringLiteral("url-a,url-b"));
    QTest::newRow("10 list cut") << 10 << 7 << QVariant(urls) << true << QVariant(QStringLiteral("url-a,u"));
    QTest::newRow("10 one-entry list") << 10 << 20 << QVariant(QStringList{QStringLiteral("x")}) << true
                                       << QVariant(QStringLiteral("x"));
    QTest::newRow("43 list unchanged") << 43 << 20 << QVariant(urls) << true << QVariant(urls);
    QTest::newRow("11 unchanged") << 11 << 8 << QVariant(QStringLiteral("x")) << true << QVariant(QStringLiteral("x"));
    QTest::newRow("9 two refused") << 9 << 1 << QVariant(2) << false << QVariant();
    QTest::newRow("4 text refused") << 4 << 2 << QVariant(QStringLiteral("#####")) << false << QVariant();
}

void TestTagValueCodec::store()
{
    QFETCH(int, code);
    QFETCH(int, length);
    QFETCH(QVariant, in);
    QFETCH(QVariant, out);
    // The marker shows that a refused conversion leaves the result as it was.
    QVariant result = QStringLiteral("untouched");
    QTEST(TagValueCodec::storeConvert(code, length, in, result), "ok");
    QFETCH(bool, ok);
    QCOMPARE(result, ok ? out : QVariant(QStringLiteral("untouched")));
    // Equality alone would accept an int -7 where a 64-bit -7 is expected.
    if (ok)
        QCOMPARE(result.type(), out.type());
}

// The upper limit comes before the lower one, as in the arguments of defaultBounds. Codes with no
// numeric range, such as text code 10, give 0 for both.
void TestTagValueCodec::bounds_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("lower");
    QTest::newRow("1") << 1 << 127.0 << -128.0;
    QTest::newRow("15") << 15 << 255.0 << 0.0;
    QTest::newRow("32") << 32 << 32767.0 << -32768.0;
    QTest::newRow("26") << 26 << 65535.0 << 0.0;
    QTest::newRow("36") << 36 << 2147483647.0 << -2147483648.0;
    QTest::newRow("28") << 28 << 4294967295.0 << 0.0;
    QTest::newRow("41") << 41 << 3.402823e38 << -3.402823e38;
    QTest::newRow("8") << 8 << 1.7976931348623e308 << -1.7976931348623e308;
    QTest::newRow("9") << 9 << 1.0 << 0.0;
    QTest::newRow("10") << 10 << 0.0 << 0.0;
    QTest::newRow("50") << 50 << 0.0 << 0.0;
}

void TestTagValueCodec::bounds()
{
    QFETCH(int, code);
    // Starting from -1 makes a 0 in the result proof that defaultBounds wrote it.
    double upper = -1, lower = -1;
    TagValueCodec::defaultBounds(code, upper, lower);
    QTEST(upper, "upper");
    QTEST(lower, "lower");
}

// Each byte holds two decimal digits, in the order year, month, day, hour, minute, second: 95 03
// 15 10 20 30. The year has two digits, so the century is chosen while decoding: 95 gives 1995 and
// 24 gives 2024.
void TestTagValueCodec::dateTime()
{
    QVariant v;
    QVERIFY(TagValueCodec::decode(11, 8, QByteArray::fromHex("9503151020300000"), v));
    QCOMPARE(v.toDateTime(), QDateTime(QDate(1995, 3, 15), QTime(10, 20, 30)));
    QVERIFY(TagValueCodec::decode(11, 8, QByteArray::fromHex("2403151020300000"), v));
    QCOMPARE(v.toDateTime().date(), QDate(2024, 3, 15));

    // 2 March 2025 is a Sunday: day of the week 1.
    QByteArray b;
    QVERIFY(TagValueCodec::encode(11, 8, QDateTime(QDate(2025, 3, 2), QTime(23, 59, 58)), b));
    QCOMPARE(b, QByteArray::fromHex("2503022359580001"));
    // 8 March 2025 is a Saturday, the other end of the week, so the last byte must be 7.
    QVERIFY(TagValueCodec::encode(11, 8, QDateTime(QDate(2025, 3, 8), QTime(0, 0)), b));
    QCOMPARE(quint8(b.at(7)), quint8(7));
    // An invalid date has no digits to store and is refused.
    QVERIFY(!TagValueCodec::encode(11, 8, QDateTime(), b));
}

// Elements are single numbers read straight from a buffer, with the size given by the caller. The
// values are exact in their formats, because elements() expects encoding to restore the same
// bytes.
void TestTagValueCodec::elements_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("value");
    QTest::newRow("1 byte signed") << 1 << 1 << QByteArray::fromHex("ff") << -1.0;
    QTest::newRow("1 byte unsigned") << 2 << 1 << QByteArray::fromHex("ff") << 255.0;
    QTest::newRow("2 bytes signed big") << 32 << 2 << QByteArray::fromHex("fffe") << -2.0;
    QTest::newRow("2 bytes unsigned big") << 33 << 2 << QByteArray::fromHex("fffe") << 65534.0;
    QTest::newRow("2 bytes unsigned little") << 4 << 2 << QByteArray::fromHex("feff") << 65534.0;
    QTest::newRow("2 bytes signed little") << 3 << 2 << QByteArray::fromHex("feff") << -2.0;
    QTest::newRow("4 bytes float") << 40 << 4 << QByteArray::fromHex("3fc00000") << 1.5;
    QTest::newRow("4 bytes unsigned") << 39 << 4 << QByteArray::fromHex("ffffffff") << 4294967295.0;
    // -2 is ff ff ff fe with the high byte first; swapping the bytes inside each half gives ff ff
    // fe ff.
    QTest::newRow("4 bytes signed swapped") << 36 << 4 << QByteArray::fromHex("fffffeff") << -2.0;
}

void TestTagValueCodec::elements()
{
    QFETCH(int, code);
    QFETCH(int, size);
    QFETCH(QByteArray, bytes);
    QFETCH(double, value);
    double out = 0;
    QVERIFY(TagValueCodec::decodeElement(code, size, bytes.constData(), out));
    QCOMPARE(out, value);
    // encodeElement gets a bare pointer and cannot grow the array, so it must have its full size
    // beforehand.
    QByteArray back(size, '\0');
    TagValueCodec::encodeElement(code, size, value, back.data());
    QCOMPARE(back, bytes);
}

QTEST_GUILESS_MAIN(TestTagValueCodec)
// The shortcut for integers gives what QVariant's own comparison gives,
// over generated pairs of every kind a tag holds (and a few it does not).
void TestTagValueCodec::sameValueAsQVariant()
{
    // A fixed seed gives the same pairs on each run, so a failure can be repeated.
    QRandomGenerator rng(20261217);
    // The numbers sit at the edges of the integer widths, where conversions change them:
    // 4294967295 becomes -1 as an int, and -1 becomes 4294967295 as a uint.
    const qint64 pool[] = {0, 1, -1, 7, 255, 65535, -32768, 2147483647LL, -2147483648LL, 4294967295LL,
                           (1LL << 40) + 3};
    const auto make = [&]() -> QVariant {
        const qint64 n = pool[rng.bounded(int(sizeof(pool) / sizeof(pool[0])))];
        switch (rng.bounded(8)) {
        case 0: return QVariant(int(n));
        case 1: return QVariant(qlonglong(n));
        // Half of the doubles get a fraction, so that 7.5 against 7 shows a comparison that cuts
        // to integers.
        case 2: return QVariant(double(n) + (rng.bounded(2) ? 0.0 : 0.5));
        case 3: return QVariant(uint(n));
        case 4: return QVariant(QString::number(n));
        case 5: return QVariant(n != 0);
        case 6: return QVariant(float(n));
        default: return QVariant();
        }
    };
    int equal = 0;
    for (int i = 0; i < 20000; ++i) {
        const QVariant a = make();
        // About a quarter of the pairs are copies; independent draws alone would seldom be equal.
        const QVariant b = rng.bounded(4) == 0 ? a : make();
        const bool want = a == b;
        equal += want ? 1 : 0;
        QVERIFY2(TagValueCodec::sameValue(a, b) == want,
                 qPrintable(QStringLiteral("%1 (%2) against %3 (%4)")
                                .arg(a.toString(), QString::fromLatin1(a.typeName()), b.toString(),
                                     QString::fromLatin1(b.typeName()))));
    }
    // Both answers came up often enough to mean something.
    QVERIFY(equal > 2000);
    QVERIFY(equal < 18000);
}

#include "tst_tagvaluecodec.moc"
