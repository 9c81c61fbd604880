/*
 * Checks with data tables how a driver name and an address text become the place of a value in a
 * PLC. parsePlcAddress fills a CommVariable from the text, correctTagAddress then adjusts it
 * together with the tag's type and length, and placeScreenBit moves an already placed variable to
 * a single bit of its tag. Each test runs once per row of its _data function and builds a fresh
 * CommVariable, so rows do not affect each other. The expected numbers differ by driver, even for
 * the same text.
 */
#include "CommVariable.h"
#include "PlcAddress.h"

#include <QtTest>

class TestPlcAddress : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void correction_data();
    void correction();
    void screenBit_data();
    void screenBit();
};

void TestPlcAddress::parse_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dataType");
    // An area of -1 means the text was refused. Byte, bit and length then keep the values set by
    // the test, while the DB number becomes 0.
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("db");
    QTest::addColumn<int>("byte");
    // A bit of -1 means the address was accepted but is not split into a bit part.
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("length");

    const QString s7200 = QStringLiteral("SIMATIC S7 200");
    const QString s7300 = QStringLiteral("SIMATIC S7 300");
    const QString rtu = QStringLiteral("Modicon MODBUS");
    const QString tcp = QStringLiteral("Modicon MODBUS TCP/IP");
    // Heads start with byte 77, bit 66, length 2 so untouched fields show.
    QTest::newRow("s7-300 DB bit") << s7300 << "DB 1 DBX 10.3" << 9 << 0x84 << 1 << 10 << 3 << 1;
    QTest::newRow("s7-300 DB word") << s7300 << "DB 12 DBW 20" << 4 << 0x84 << 12 << 20 << -1 << 2;
    QTest::newRow("s7-200 V word") << s7200 << "VW 100" << 4 << 0x84 << 0 << 100 << -1 << 2;
    // On this driver the DB form with D lands in area 0x85, while V addresses use 0x84.
    QTest::newRow("s7-200 DB form on D") << s7200 << "DB 2 DBW 8" << 4 << 0x85 << 2 << 8 << -1 << 2;
    QTest::newRow("gateway M bit") << "DUNMARSH Gateway" << "M 3.1" << 9 << 0x83 << 0 << 3 << 1 << 1;
    QTest::newRow("zemb-300 D general") << "DUNMARSH ZEMB 300" << "D 6" << 4 << 0x84 << 0 << 6 << -1 << 2;
    // The same kind of address is accepted for the S7 200, so the letters allowed depend on the
    // driver.
    QTest::newRow("s7-300 no V") << s7300 << "VW 4" << 4 << -1 << 0 << 77 << 66 << 2;
    QTest::newRow("s7-200 no P") << s7200 << "P 1" << 4 << -1 << 0 << 77 << 66 << 2;
    QTest::newRow("s7-300 timer") << s7300 << "T 5" << 4 << 0x1D << 0 << 5 << -1 << 2;
    QTest::newRow("s7-200 counter") << s7200 << "C 7" << 4 << 0x1E << 0 << 7 << -1 << 2;
    // Letters are matched by case: VW is accepted above, vw is not.
    QTest::newRow("s7 lower case") << s7200 << "vw 2" << 4 << -1 << 0 << 77 << 66 << 2;
    // The Cyrillic letter has no Latin-1 form and must be refused, not mistaken for another area.
    QTest::newRow("s7 non-latin1") << s7200 << QString::fromUtf8("Д 5") << 4 << -1 << 0 << 77 << 66 << 2;

    // Registers are counted from 1 in the text and from 0 in the result. Both the five and the six
    // digit form of the first register give 0.
    QTest::newRow("4x five digits") << rtu << "4x40001" << 4 << 4 << 0 << 0 << -1 << 2;
    QTest::newRow("4x six digits") << rtu << "4x400001" << 4 << 4 << 0 << 0 << -1 << 2;
    // Register 40010 becomes 9, and bit 1, also counted from 1, becomes 0.
    QTest::newRow("4x bit rtu") << rtu << "4x40010.1" << 9 << 4 << 0 << 9 << 0 << 1;
    // The bit order is reversed against the row above: bit 1 becomes 16 - 1 = 15, and bit 16
    // becomes 0.
    QTest::newRow("4x bit tcp") << tcp << "4x40010.1" << 9 << 4 << 0 << 9 << 15 << 1;
    QTest::newRow("4x bit 16 tcp") << tcp << "4x40001.16" << 9 << 4 << 0 << 0 << 0 << 1;
    QTest::newRow("3x six digits") << rtu << "3x300001" << 4 << 3 << 0 << 0 << -1 << 2;
    QTest::newRow("3x five digits") << rtu << "3x30005" << 4 << 3 << 0 << 4 << -1 << 2;
    QTest::newRow("0x coil") << rtu << "0x5" << 9 << 0 << 0 << 4 << -1 << 1;
    // For type 13 the length counts coils, 16 of them, starting at coil 17 - 1 = 16.
    QTest::newRow("0x word of coils") << rtu << "0x17" << 13 << 0 << 0 << 16 << -1 << 16;
    QTest::newRow("0x coil bit") << rtu << "0x17.3" << 9 << 0 << 0 << 16 << 2 << 1;
    QTest::newRow("1x five digits") << rtu << "1x10003" << 9 << 1 << 0 << 2 << -1 << 1;
    QTest::newRow("1x six digits") << tcp << "1x100003" << 9 << 1 << 0 << 2 << -1 << 1;
    QTest::newRow("1x word") << rtu << "1x10001" << 13 << 1 << 0 << 0 << -1 << 16;
    // A coil address is refused for type 4, though types 9 and 13 accept it.
    QTest::newRow("0x word type") << rtu << "0x5" << 4 << -1 << 0 << 77 << 66 << 2;
    QTest::newRow("modbus 2x") << rtu << "2x20001" << 4 << -1 << 0 << 77 << 66 << 2;

    // The number is octal: 17 is 15 in decimal, which is byte 1, bit 7.
    QTest::newRow("fx X octal") << "Mitsubishi FX" << "X 17" << 9 << 1 << 0 << 1 << 7 << 1;
    // The 32-bit counters are counted from 200, so C 200 is offset 0.
    QTest::newRow("fx C-32-Bit") << "Mitsubishi FX" << "C-32-Bit 200" << 5 << 6 << 0 << 0 << -1 << 2;
    // Each 16-bit counter takes two bytes, so number 5 starts at byte 10.
    QTest::newRow("fx C 16") << "Mitsubishi FX" << "C-16-Bit 5" << 4 << 5 << 0 << 10 << -1 << 2;
    QTest::newRow("fx D word") << "Mitsubishi FX" << "D 10" << 4 << 3 << 0 << 20 << -1 << 2;
    // D 10 starts at byte 20. Bit 17 is decimal here and reaches past the word: 20 + 17 / 8 = 22,
    // with bit 1 left over.
    QTest::newRow("fx D bit") << "Mitsubishi FX" << "D 10.17" << 9 << 3 << 0 << 22 << 1 << 1;
    // M 20 is split into byte 2, bit 4, and the group covers 8 bits.
    QTest::newRow("fx M group") << "Mitsubishi FX" << "M 20" << 15 << 0 << 0 << 2 << 4 << 8;
    // Octal again, but this driver keeps the plain bit number 15 and does not split it into byte
    // and bit.
    QTest::newRow("p4 X octal") << "Mitsubishi Protocol 4" << "X 17" << 9 << 1 << 0 << 15 << -1 << 1;
    // Bits within a word are counted from the other end: 15 - 3 = 12.
    QTest::newRow("p4 D bit") << "Mitsubishi Protocol 4" << "D 10.3" << 9 << 3 << 0 << 10 << 12 << 1;
    QTest::newRow("p4 M group") << "Mitsubishi Protocol 4" << "M 100" << 21 << 0 << 0 << 100 << -1 << 32;
    QTest::newRow("p4 D word") << "Mitsubishi Protocol 4" << "D 7" << 4 << 3 << 0 << 7 << -1 << 2;

    // The base added depends on the range the number falls in: M 2000 gives 0xB1D0, while M 100
    // below gives 0x864.
    QTest::newRow("dvp M high") << "Delta DVP" << "M 2000" << 9 << 3 << 0 << 2000 + 0xAA00 << -1 << 1;
    QTest::newRow("dvp M low") << "Delta DVP" << "M 100" << 9 << 3 << 0 << 100 + 0x800 << -1 << 1;
    // Octal 17 is 15, and the base of 0x400 makes it 0x40F.
    QTest::newRow("dvp X octal") << "Delta DVP" << "X 17" << 9 << 1 << 0 << 15 + 0x400 << -1 << 1;
    QTest::newRow("dvp D high") << "Delta DVP" << "D 5000" << 4 << 9 << 0 << 5000 + 0x8000 << -1 << 2;
    QTest::newRow("dvp D low") << "Delta DVP" << "D 10" << 4 << 9 << 0 << 10 + 0x1000 << -1 << 2;
    QTest::newRow("dvp TV") << "Delta DVP" << "TV 3" << 4 << 6 << 0 << 3 + 0x600 << -1 << 2;
    QTest::newRow("dvp bit") << "Delta DVP" << "D 10.2" << 9 << 9 << 0 << 10 + 0x1000 << 2 << 1;

    // The CPU status texts are fixed words without a number; RUN and STOP differ only in the byte.
    QTest::newRow("hostlink run") << "Omron Hostlink / Multilink" << "CPU Status RUN" << 9 << 0 << 0 << 0 << -1 << 1;
    QTest::newRow("hostlink stop") << "Omron Hostlink / Multilink" << "CPU Status STOP" << 9 << 0 << 0 << 1 << -1 << 1;
    QTest::newRow("hostlink type") << "Omron Hostlink / Multilink" << "CPU Type" << 4 << 1 << 0 << 0 << -1 << 1;
    QTest::newRow("hostlink DM bit") << "Omron Hostlink / Multilink" << "D 100.3" << 9 << 6 << 0 << 100 << 3 << 1;
    QTest::newRow("hostlink T/C bit") << "Omron Hostlink / Multilink" << "T/C Bit 12" << 9 << 8 << 0 << 12 << -1 << 1;
    QTest::newRow("hostlink T/C pv") << "Omron Hostlink / Multilink" << "T/C PV 12" << 4 << -1 << 0 << 77 << 66 << 2;

    QTest::newRow("fins DM") << "Omron Finslink" << "DM 10" << 4 << 5 << 0 << 10 << -1 << 2;
    // The bank is one hexadecimal digit added to 8: bank 3 gives area 11 and bank A gives area 18.
    QTest::newRow("fins EM digit") << "Omron Finslink" << "EM3 7" << 4 << 11 << 0 << 7 << -1 << 2;
    QTest::newRow("fins EM letter") << "Omron Finslink" << "EMA 1" << 4 << 18 << 0 << 1 << -1 << 2;
    QTest::newRow("fins CIO") << "Omron Finslink" << "CIO 4.2" << 9 << 1 << 0 << 4 << 2 << 1;

    // Contacts are grouped by 16: 35 is word 2, bit 3.
    QTest::newRow("mewtocol T") << "Panasonic Mewtocol" << "T 35" << 9 << 11 << 0 << 2 << 3 << 1;
    QTest::newRow("mewtocol LD") << "Panasonic Mewtocol" << "LD 4" << 4 << 2 << 0 << 4 << -1 << 2;
    QTest::newRow("mewtocol L") << "Panasonic Mewtocol" << "L 4.1" << 9 << 9 << 0 << 4 << 1 << 1;
    QTest::newRow("mewtocol WX") << "Panasonic Mewtocol" << "WX 3" << 4 << 6 << 0 << 3 << -1 << 2;

    // The data type picks the area for the same text: X 5 is area 1 as a bit and area 11 as a
    // word.
    QTest::newRow("fatek X bit") << "Fatek FBs" << "X 5" << 9 << 1 << 0 << 5 << -1 << 1;
    QTest::newRow("fatek X word") << "Fatek FBs" << "X 5" << 4 << 11 << 0 << 5 << -1 << 2;
    QTest::newRow("fatek TMR") << "Fatek FBs" << "TMR 5" << 4 << 6 << 0 << 5 << -1 << 2;
    // With type 4 the bit part is read, but the length stays that of a word.
    QTest::newRow("fatek R bit part") << "Fatek FBs" << "R 5.4" << 4 << 9 << 0 << 5 << 4 << 2;

    QTest::newRow("cnet D bit") << "LS MASTER-K Cnet" << "D 10.2" << 9 << 8 << 0 << 10 << 2 << 1;
    // The text does not name an address here, yet it is accepted, with a length of 256.
    QTest::newRow("printer") << "BRIGHTEK Micro Printer" << "whatever" << 10 << 0 << 0 << 0 << -1 << 256;
    QTest::newRow("unknown driver") << "Acme Bus" << "D 1" << 4 << -1 << 0 << 77 << 66 << 2;
    QTest::newRow("empty driver") << "" << "D 1" << 4 << -1 << 0 << 77 << 66 << 2;
    QTest::newRow("empty text") << rtu << "" << 4 << -1 << 0 << 77 << 66 << 2;
}

void TestPlcAddress::parse()
{
    QFETCH(QString, driver);
    QFETCH(QString, text);
    QFETCH(int, dataType);
    CommVariable h;
    h.byte_offset = 77;
    h.bit_offset = 66;
    h.length = 2;
    // Differs from the 0 expected in refused rows, which shows that the parser clears the DB
    // number even when it refuses the text.
    h.dbNumber = 9;
    parsePlcAddress(driver, text, h, dataType);
    // QTEST compares with the column of that name and needs the same type, hence the casts to int
    // here and below.
    QTEST(int(h.area), "area");
    QTEST(int(h.dbNumber), "db");
    QTEST(int(h.byte_offset), "byte");
    QTEST(int(h.bit_offset), "bit");
    QTEST(int(h.length), "length");
}

void TestPlcAddress::correction_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("newType");
    QTest::addColumn<int>("newLength");

    // C 250 belongs to the 32-bit counters in area 6 and C 100 to the 16-bit ones in area 5. If
    // the tag's type does not fit the counter's width, the byte becomes -1 while area, type and
    // length stay.
    QTest::newRow("p4 C 250 short") << "Mitsubishi Protocol 4" << "C 250" << 4 << 2 << 6 << -1 << 4 << 2;
    QTest::newRow("p4 C 250 long") << "Mitsubishi Protocol 4" << "C 250" << 6 << 4 << 6 << 250 << 6 << 4;
    QTest::newRow("p4 C 100 short") << "Mitsubishi Protocol 4" << "C 100" << 4 << 2 << 5 << 100 << 4 << 2;
    QTest::newRow("p4 C 100 long") << "Mitsubishi Protocol 4" << "C 100" << 6 << 4 << 5 << -1 << 6 << 4;
    // Both counters add 0xE00, so 200 gives 0xEC8 and 10 gives 0xE0A; only the area differs with
    // the width.
    QTest::newRow("dvp CV 32-bit") << "Delta DVP" << "CV 200" << 6 << 4 << 8 << 0xEC8 << 6 << 4;
    QTest::newRow("dvp CV 16-bit") << "Delta DVP" << "CV 10" << 4 << 2 << 7 << 0xE0A << 4 << 2;
    QTest::newRow("fatek CT 32-bit") << "Fatek FBs" << "CT 200" << 6 << 4 << 8 << 200 << 6 << 4;
    // Counter 20 is a 16-bit one, so a 32-bit type leaves it with byte -1.
    QTest::newRow("fatek CT wrong") << "Fatek FBs" << "CT 20" << 6 << 4 << 7 << -1 << 6 << 4;
    QTest::newRow("fins bit area") << "Omron Finslink" << "H 5.1" << 9 << 1 << 25 << 5 << 9 << 1;
    QTest::newRow("fins T bit stays") << "Omron Finslink" << "TIV 5.1" << 9 << 1 << 6 << 5 << 9 << 1;
    // On the S7 300 a string of 8 turns into type 23 with two more bytes, 10 in all. The S7 200
    // row below stays as it was.
    QTest::newRow("s7-300 string") << "SIMATIC S7 300" << "DB 1 DBB 0" << 10 << 8 << 0x84 << 0 << 23 << 10;
    QTest::newRow("s7-200 string") << "SIMATIC S7 200" << "VB 0" << 10 << 8 << 0x84 << 0 << 10 << 8;
}

void TestPlcAddress::correction()
{
    QFETCH(QString, driver);
    QFETCH(QString, text);
    QFETCH(int, dataType);
    QFETCH(int, length);
    CommVariable h;
    // Set before parsing, since the parser leaves the length alone for some addresses.
    h.length = length;
    h.dataType = quint8(dataType);
    parsePlcAddress(driver, text, h, dataType);
    // Passed by reference and changed by the correction, so the fetched originals stay as they
    // were.
    int type = dataType, tagLength = length;
    correctTagAddress(driver, h, type, tagLength);
    QTEST(int(h.area), "area");
    QTEST(int(h.byte_offset), "byte");
    QTEST(type, "newType");
    QTEST(tagLength, "newLength");
    // The length must change in the variable and in the tag alike, or the two would disagree about
    // the size of the value.
    QCOMPARE(int(h.length), tagLength);
}

void TestPlcAddress::screenBit_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("tagLength");
    QTest::addColumn<int>("tagBit");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("newArea");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("newBit");
    // The bit number returned by the call. It counts within the whole tag, while newBit counts
    // within the byte or word addressed.
    QTest::addColumn<int>("keyBit");

    const QString s7 = QStringLiteral("SIMATIC S7 200");
    // Tags at byte 10.
    QTest::newRow("s7 word low byte") << s7 << 4 << 0x84 << 2 << -1 << 3 << 0x84 << 11 << 3 << 3;
    // The high byte comes first in an S7 word, so bits 8 to 15 lie in byte 10 and bits 0 to 7 in
    // byte 11. Bit 9 is byte 10, bit 1.
    QTest::newRow("s7 word high byte") << s7 << 4 << 0x84 << 2 << -1 << 9 << 0x84 << 10 << 1 << 9;
    // A bit beyond the word is taken as its last one: 20 becomes 15, which is byte 10, bit 7.
    QTest::newRow("s7 word clamped") << s7 << 4 << 0x84 << 2 << -1 << 20 << 0x84 << 10 << 7 << 15;
    QTest::newRow("s7 dword top") << s7 << 6 << 0x84 << 4 << -1 << 26 << 0x84 << 10 << 2 << 26;
    // The lowest bit of a double word lies in its last byte, 10 + 3 = 13.
    QTest::newRow("s7 dword bottom") << s7 << 6 << 0x84 << 4 << -1 << 0 << 0x84 << 13 << 0 << 0;
    QTest::newRow("s7 dword clamped") << s7 << 6 << 0x84 << 4 << -1 << 40 << 0x84 << 10 << 7 << 31;
    QTest::newRow("s7 byte") << s7 << 2 << 0x84 << 1 << -1 << 5 << 0x84 << 10 << 5 << 5;
    // A one-byte tag is not clamped like the wider ones: bit 9 is placed at bit 0, but the key
    // keeps 9.
    QTest::newRow("s7 byte out of width") << s7 << 2 << 0x84 << 1 << -1 << 9 << 0x84 << 10 << 0 << 9;
    // RTU reverses the bit within the register, 15 - 3 = 12, while TCP in the next row keeps 3.
    QTest::newRow("rtu register") << "Modicon MODBUS" << 4 << 4 << 2 << -1 << 3 << 4 << 10 << 12 << 3;
    QTest::newRow("tcp register") << "Modicon MODBUS TCP/IP" << 4 << 4 << 2 << -1 << 3 << 4 << 10 << 3 << 3;
    // Bit 20 is bit 4 of the second register, 11. RTU reverses it to 15 - 4 = 11; TCP keeps 4.
    QTest::newRow("rtu dword high") << "Modicon MODBUS" << 6 << 3 << 4 << -1 << 20 << 3 << 11 << 11 << 20;
    QTest::newRow("tcp dword high") << "Modicon MODBUS TCP/IP" << 6 << 3 << 4 << -1 << 20 << 3 << 11 << 4 << 20;
    // Coils have an address each, so the bit moves the offset, in reversed order: 10 + 15 - 2 =
    // 23. No bit part remains.
    QTest::newRow("modbus coil word") << "Modicon MODBUS" << 13 << 0 << 2 << -1 << 2 << 0 << 23 << -1 << 2;
    QTest::newRow("p4 word") << "Mitsubishi Protocol 4" << 4 << 3 << 2 << -1 << 2 << 3 << 10 << 13 << 2;
    // A 16-bit tag on a 32-bit counter gets byte -1, as in the correction rows.
    QTest::newRow("p4 long counter word") << "Mitsubishi Protocol 4" << 4 << 6 << 2 << -1 << 2 << 6 << -1 << 0 << 2;
    // Here the offset moves in straight order: 10 + 5 = 15.
    QTest::newRow("p4 bit group") << "Mitsubishi Protocol 4" << 15 << 0 << 1 << -1 << 5 << 0 << 15 << -1 << 5;
    // The group starts at bit 2 of its byte, so its bit 3 is bit 5 there.
    QTest::newRow("fx bit group") << "Mitsubishi FX" << 14 << 0 << 1 << 2 << 3 << 0 << 10 << 5 << 3;
    // Offsets count bytes for this driver: 10 + 17 / 8 = 12, bit 1.
    QTest::newRow("fx dword high") << "Mitsubishi FX" << 6 << 3 << 4 << -1 << 17 << 3 << 12 << 1 << 17;
    // The offset stays and the bit is counted from the far end of 32 bits: 31 - 5 = 26.
    QTest::newRow("dvp 32-bit counter") << "Delta DVP" << 6 << 8 << 4 << -1 << 5 << 8 << 10 << 26 << 5;
    QTest::newRow("dvp word") << "Delta DVP" << 4 << 9 << 2 << -1 << 5 << 9 << 10 << 5 << 5;
    // Offsets count words here, so bit 17 is bit 1 of the next word, 11.
    QTest::newRow("hostlink dword") << "Omron Hostlink / Multilink" << 6 << 6 << 4 << -1 << 17 << 6 << 11 << 1 << 17;
    // Bit access uses an area of its own: 5 becomes 27. The timer area 6 in the next row keeps its
    // number.
    QTest::newRow("fins bit area") << "Omron Finslink" << 4 << 5 << 2 << -1 << 4 << 27 << 10 << 4 << 4;
    QTest::newRow("fins timer area") << "Omron Finslink" << 4 << 6 << 2 << -1 << 4 << 6 << 10 << 4 << 4;
    QTest::newRow("printer") << "BRIGHTEK Micro Printer" << 4 << 0 << 2 << -1 << 4 << 0 << 10 << 0 << 4;
}

void TestPlcAddress::screenBit()
{
    QFETCH(QString, driver);
    QFETCH(int, dataType);
    QFETCH(int, area);
    QFETCH(int, tagLength);
    QFETCH(int, tagBit);
    QFETCH(int, bit);
    CommVariable h;
    h.area = area;
    h.byte_offset = 10;
    // The tag's own start bit is passed separately as tagBit, so the variable starts at 0.
    h.bit_offset = 0;
    h.length = 1;
    const int key = placeScreenBit(driver, dataType, tagLength, tagBit, bit, h);
    QTEST(int(h.area), "newArea");
    QTEST(int(h.byte_offset), "byte");
    QTEST(int(h.bit_offset), "newBit");
    QTEST(key, "keyBit");
}

// No widgets are used, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestPlcAddress)
#include "tst_plcaddress.moc"
