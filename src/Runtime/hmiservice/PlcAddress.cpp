/*
 * Turns the address text of a tag into the area code, DB number, offsets and length of a
 * CommVariable, with one parser for each driver family. The tag loader calls parsePlcAddress
 * first, then correctTagAddress on the result, and placeScreenBit for each single bit a screen
 * uses. Nothing is kept between calls: all results travel in the CommVariable, whose length and
 * data type the caller fills in beforehand. A negative area marks an address that did not parse.
 * What the offsets count (bytes, registers or single bits) differs by family, so parser and bit
 * placement of a family must agree.
 */
#include "PlcAddress.h"

#include "CommVariable.h"

#include <QStringList>

namespace {

// Drivers that share a family share a parser. Two places still compare the driver name itself,
// because the DB form and the string correction belong to one S7 300 driver and not to its whole
// family.
enum Family { NoFamily, S7First, S7Second, ModbusRtu, ModbusTcp, Hostlink, Protocol4, Fx, Finslink,
              Mewtocol, Dvp, Fatek, Cnet, Printer };

// The match is exact and case-sensitive. An unknown name gives NoFamily, which parsePlcAddress
// turns into area -1.
Family familyOf(const QString &d)
{
    if (d == QLatin1String("SIMATIC S7 200") || d == QLatin1String("DUNMARSH Gateway")
        || d == QLatin1String("DUNMARSH UDP PPI") || d == QLatin1String("DUNMARSH ZEMB 200"))
        return S7First;
    if (d == QLatin1String("SIMATIC S7 300") || d == QLatin1String("DUNMARSH ZEMB 300"))
        return S7Second;
    if (d == QLatin1String("Modicon MODBUS"))
        return ModbusRtu;
    if (d == QLatin1String("Modicon MODBUS TCP/IP"))
        return ModbusTcp;
    if (d == QLatin1String("Omron Hostlink / Multilink"))
        return Hostlink;
    if (d == QLatin1String("Mitsubishi Protocol 4"))
        return Protocol4;
    if (d == QLatin1String("Mitsubishi FX"))
        return Fx;
    if (d == QLatin1String("Omron Finslink"))
        return Finslink;
    if (d == QLatin1String("Panasonic Mewtocol"))
        return Mewtocol;
    if (d == QLatin1String("Delta DVP"))
        return Dvp;
    if (d == QLatin1String("Fatek FBs"))
        return Fatek;
    if (d == QLatin1String("LS MASTER-K Cnet"))
        return Cnet;
    if (d == QLatin1String("BRIGHTEK Micro Printer"))
        return Printer;
    return NoFamily;
}

// Character at a position; 0 (matching nothing) past the end or outside Latin-1.
char at(const QString &s, int pos)
{
    if (pos < 0 || pos >= s.size())
        return 0;
    const ushort u = s.at(pos).unicode();
    return u > 0xFF ? 0 : char(u);
}

// The whole trimmed text must be a number. Anything else, such as "12a", a missing part or a value
// beyond 32 bits, reads as 0.
quint32 dec(const QString &s)
{
    bool ok = false;
    const uint v = s.trimmed().toUInt(&ok, 10);
    return ok ? v : 0;
}

// "17" gives 15. A digit 8 or 9 makes the text invalid and the result 0.
quint32 oct(const QString &s)
{
    bool ok = false;
    const uint v = s.trimmed().toUInt(&ok, 8);
    return ok ? v : 0;
}

// "D 100.3" gives "100.3". Without a blank the result is a null string, which dec and oct read as
// 0.
QString afterFirstBlank(const QString &s)
{
    const int i = s.indexOf(QLatin1Char(' '));
    return i < 0 ? QString() : s.mid(i + 1);
}

// hasBit tells "5.0" from "5", which b alone could not, as it is 0 in both.
struct NumberPart
{
    quint32 n = 0;
    bool hasBit = false;
    quint32 b = 0;
};

NumberPart numberPart(const QString &part)
{
    NumberPart r;
    const int dot = part.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        r.n = dec(part);
    } else {
        r.n = dec(part.left(dot));
        r.hasBit = true;
        r.b = dec(part.mid(dot + 1));
    }
    return r;
}

// A dot makes the variable a single bit and overrides the length the caller set: "100.3" gives
// byte 100, bit 3, length 1. Without a dot, bit_offset -1 stands for the whole element and the
// length stays.
void generalRule(const QString &part, CommVariable &h)
{
    const NumberPart p = numberPart(part);
    h.byte_offset = qint32(p.n);
    if (p.hasBit) {
        h.bit_offset = qint32(p.b);
        h.length = 1;
    } else {
        h.bit_offset = -1;
    }
}

// Bit lengths of the Mitsubishi bit-group data types.
bool bitGroupLength(int dataType, qint32 &length)
{
    // Types 14 to 21 hold 4 * (type - 13) bits, so 17 gives 16; placeScreenBit bounds its bit
    // numbers by the same formula. Other types leave the caller's length as it was.
    switch (dataType) {
    case 9: length = 1; return true;
    case 14: length = 4; return true;
    case 15: length = 8; return true;
    case 16: length = 12; return true;
    case 17: length = 16; return true;
    case 18: length = 20; return true;
    case 19: length = 24; return true;
    case 20: length = 28; return true;
    case 21: length = 32; return true;
    default: return false;
    }
}

// A code has a meaning only together with its family: 0x84 is V in the first and D in the second.
// V exists only in the first, P only in the second.
int s7Area(Family f, char c)
{
    const bool second = f == S7Second;
    switch (c) {
    case 'I': return 0x81;
    case 'Q': return 0x82;
    case 'M': return 0x83;
    case 'V': return second ? -1 : 0x84;
    case 'D': return second ? 0x84 : 0x85;
    case 'T': return second ? 0x1D : 0x1F;
    case 'C': return second ? 0x1C : 0x1E;
    case 'P': return second ? 0x80 : -1;
    default: return -1;
    }
}

void parseS7(Family f, const QString &driver, const QString &text, CommVariable &h)
{
    const int area = s7Area(f, at(text, 0));
    h.area = area;
    if (area < 0)
        return;
    // The test goes by area code, so it has to follow the two numberings of s7Area: D is 0x84 for
    // the S7 300 driver and 0x85 in the first family.
    const bool dbForm = driver == QLatin1String("SIMATIC S7 300") ? area == 0x84
                                                                   : (f == S7First && area == 0x85);
    if (dbForm) {
        // "DB 1 DBX 10.3" splits into four parts: part 1 is the DB number, part 3 the offset,
        // giving DB 1, byte 10, bit 3. value() returns an empty string for a part that is absent,
        // so a short text reads as 0 and does not run past the list.
        const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = false;
        const int db = parts.value(1).toInt(&ok);
        h.dbNumber = ok ? db : 0;
        generalRule(parts.value(3), h);
        return;
    }
    generalRule(afterFirstBlank(text), h);
}

// Reads texts such as "4x40001": the digit before the x is the area, the number after it counts
// from 1 and repeats the area digit in front. byte_offset becomes a zero-based register or coil
// index, not a byte count.
void parseModbus(bool tcp, const QString &text, CommVariable &h, int dataType)
{
    int area = -1;
    switch (at(text, 0)) {
    case '0': area = 0; break;
    case '1': area = 1; break;
    case '3': area = 3; break;
    case '4': area = 4; break;
    default: break;
    }
    h.area = area;
    if (area < 0)
        return;
    const int x = text.indexOf(QLatin1Char('x'));
    const quint32 d = dec(x < 0 ? text : text.left(x));
    const NumberPart p = numberPart(x < 0 ? QString() : text.mid(x + 1));
    // Signed 64 bits, so that subtracting the area prefix from a small number goes below zero and
    // does not wrap.
    const qint64 n = p.n;
    // Strips the area digit of a five-digit number: 40001 - 4 * 10000 - 1 = 0. The six-digit form
    // does the same for 400001. The size of the number decides which applies, so the limits below
    // differ by area.
    const auto five = [&] { return qint32(n - qint64(d) * 10000 - 1); };
    const auto six = [&] { return qint32(n - qint64(d) * 100000 - 1); };

    if (p.hasBit) {
        // Bits in the text count from 1. On TCP the register areas are mirrored: "4x40001.1" gives
        // bit 15 there and bit 0 on the serial driver.
        const qint32 bit = qint32(p.b) - 1;
        switch (area) {
        case 0: h.byte_offset = qint32(n - 1); break;
        case 1: h.byte_offset = n < 20000 ? five() : six(); break;
        case 3: h.byte_offset = n < 40000 ? five() : six(); break;
        default: h.byte_offset = n <= 49999 ? five() : six(); break;
        }
        h.bit_offset = (tcp && (area == 3 || area == 4)) ? 15 - bit : bit;
        h.length = 1;
        return;
    }
    // Areas 0 and 1 hold single bits and accept data types 9 (one bit) and 13 (16 bits) only;
    // another type turns the area to -1. Areas 3 and 4 keep the caller's length.
    switch (area) {
    case 0:
        if (dataType == 9 || dataType == 13) {
            h.byte_offset = qint32(n - 1);
            h.bit_offset = -1;
            h.length = dataType == 9 ? 1 : 16;
        } else {
            h.area = -1;
        }
        break;
    case 1:
        if (dataType == 9) {
            h.byte_offset = n <= 19999 ? five() : six();
            h.bit_offset = -1;
            h.length = 1;
        } else if (dataType == 13) {
            h.byte_offset = n < 20000 ? five() : six();
            h.bit_offset = -1;
            h.length = 16;
        } else {
            h.area = -1;
        }
        break;
    case 3:
        h.byte_offset = n <= 39999 ? five() : six();
        h.bit_offset = -1;
        break;
    default:
        h.byte_offset = n <= 49999 ? five() : six();
        h.bit_offset = -1;
        break;
    }
}

void parseHostlink(const QString &text, CommVariable &h)
{
    int area = -1;
    switch (at(text, 0)) {
    case 'A': area = 4; break;
    case 'D': area = 6; break;
    case 'H': area = 3; break;
    case 'I': area = 2; break;
    case 'L': area = 5; break;
    // "CPU Status" and "CPU Type" differ first at index 4, as do the texts starting with "T/C".
    // Hence the look at the fifth character.
    case 'C': area = at(text, 4) == 'S' ? 0 : at(text, 4) == 'T' ? 1 : -1; break;
    case 'T': area = at(text, 4) == 'V' ? 7 : at(text, 4) == 'B' ? 8 : -1; break;
    default: break;
    }
    h.area = area;
    if (area < 0)
        return;
    if (text.startsWith(QLatin1String("CPU Status"))) {
        h.byte_offset = text.endsWith(QLatin1String("RUN")) ? 0 : 1;
        h.bit_offset = -1;
        h.length = 1;
    } else if (text.startsWith(QLatin1String("CPU Type"))) {
        h.byte_offset = 0;
        h.bit_offset = -1;
        h.length = 1;
    } else if (text.startsWith(QLatin1String("T/C"))) {
        // The search starts at 4 to pass the blank right after "T/C". "T/C Bit 5" finds the blank
        // at 7, giving offset 5 and, because of the "Bit" before it, length 1.
        const int blank = text.indexOf(QLatin1Char(' '), 4);
        h.byte_offset = blank < 0 ? 0 : qint32(dec(text.mid(blank + 1)));
        h.bit_offset = -1;
        if (blank >= 0 && text.left(blank).endsWith(QLatin1String("Bit")))
            h.length = 1;
    } else {
        generalRule(afterFirstBlank(text), h);
    }
}

// Offsets count whole elements here, registers as well as single bits, unlike parseFx, which works
// in bytes.
void parseProtocol4(const QString &text, CommVariable &h, int dataType)
{
    const char c = at(text, 0);
    int area = -1;
    switch (c) {
    case 'M': area = 0; break;
    case 'X': area = 1; break;
    case 'Y': area = 2; break;
    case 'D': area = 3; break;
    case 'T': area = 4; break;
    case 'C': area = 5; break;
    case 'S': area = 7; break;
    default: break;
    }
    h.area = area;
    if (area < 0)
        return;
    const QString part = afterFirstBlank(text);
    const NumberPart p = numberPart(part);
    if (p.hasBit) {
        h.byte_offset = qint32(p.n);
        // Bits within a register are mirrored: "D 100.3" gives bit 12. placeScreenBit mirrors in
        // the same way.
        h.bit_offset = 15 - qint32(p.b);
        h.length = 1;
        return;
    }
    h.bit_offset = -1;
    if (c == 'M' || c == 'S' || c == 'X' || c == 'Y') {
        // X and Y are numbered in octal, so "X 17" is element 15; M and S are decimal.
        h.byte_offset = qint32((c == 'X' || c == 'Y') ? oct(part) : p.n);
        bitGroupLength(dataType, h.length);
    } else {
        h.byte_offset = qint32(p.n);
    }
}

void parseFx(const QString &text, CommVariable &h, int dataType)
{
    const char c = at(text, 0);
    int area = -1;
    switch (c) {
    case 'M': area = 0; break;
    case 'X': area = 1; break;
    case 'Y': area = 2; break;
    case 'D': area = 3; break;
    case 'T': area = 4; break;
    case 'S': area = 7; break;
    // The third character separates the two counter ranges: '1' as in "C-16-Bit", '3' as in
    // "C-32-Bit".
    case 'C': area = at(text, 2) == '1' ? 5 : at(text, 2) == '3' ? 6 : -1; break;
    default: break;
    }
    h.area = area;
    if (area < 0)
        return;
    const QString part = afterFirstBlank(text);
    const NumberPart p = numberPart(part);
    if (p.hasBit) {
        // A register takes two bytes, so "D 100.3" gives byte 200, bit 3. A bit number from 16 on
        // moves into the following registers: "D 100.17" gives byte 202, bit 1.
        h.byte_offset = qint32(2 * p.n + (p.b / 16) * 2);
        h.bit_offset = qint32(p.b % 16);
        h.length = 1;
        return;
    }
    if (c == 'M' || c == 'S' || c == 'X' || c == 'Y') {
        const quint32 n = (c == 'X' || c == 'Y') ? oct(part) : p.n;
        // Bit elements are packed eight to a byte: "X 17" is octal for 15, giving byte 1, bit 7.
        h.byte_offset = qint32(n / 8);
        h.bit_offset = qint32(n % 8);
        bitGroupLength(dataType, h.length);
    } else if (text.startsWith(QLatin1String("C-32-Bit"))) {
        // These counters take four bytes each and start at number 200, so "C-32-Bit 200" gives 4 *
        // 200 - 800 = 0. The 64-bit product keeps lower numbers negative instead of wrapping.
        h.byte_offset = qint32(4 * qint64(p.n) - 800);
        h.bit_offset = -1;
    } else {
        h.byte_offset = qint32(2 * p.n);
        h.bit_offset = -1;
    }
}

void parseFinslink(const QString &text, CommVariable &h)
{
    int area = -1;
    const char c2 = at(text, 2);
    // Codes 28 and 29 for T and C are 22 above their 'V' codes 6 and 7. The other areas get that
    // shift later, in correctTagAddress or placeScreenBit, when a bit is addressed.
    switch (at(text, 0)) {
    case 'A': area = 4; break;
    case 'H': area = 3; break;
    case 'I': area = 22; break;
    case 'W': area = 2; break;
    case 'D': area = at(text, 1) == 'M' ? 5 : at(text, 1) == 'R' ? 21 : -1; break;
    case 'T': area = c2 == 'V' ? 6 : c2 == 'F' ? 28 : -1; break;
    case 'C': area = c2 == 'V' ? 7 : c2 == 'F' ? 29 : c2 == 'O' ? 1 : -1; break;
    case 'E':
        // The third character picks the code: '0' to '9' give 8 to 17, 'A' to 'C' give 18 to 20.
        // Any other character leaves -1.
        if (c2 >= '0' && c2 <= '9')
            area = 8 + (c2 - '0');
        else if (c2 >= 'A' && c2 <= 'C')
            area = 18 + (c2 - 'A');
        break;
    default: break;
    }
    h.area = area;
    if (area < 0)
        return;
    // The number follows the second blank. "T Flag 5" gives offset 5, and the final 'g' of the
    // word before it makes the length 1.
    if (text.startsWith(QLatin1String("T ")) || text.startsWith(QLatin1String("C "))) {
        const int blank = text.indexOf(QLatin1Char(' '), 2);
        h.byte_offset = blank < 0 ? 0 : qint32(dec(text.mid(blank + 1)));
        h.bit_offset = -1;
        if (blank >= 0 && text.left(blank).endsWith(QLatin1Char('g')))
            h.length = 1;
    } else {
        generalRule(afterFirstBlank(text), h);
    }
}

void parseMewtocol(const QString &text, CommVariable &h)
{
    int area = -1;
    const char c1 = at(text, 1);
    switch (at(text, 0)) {
    case 'D': area = 1; break;
    case 'S': area = 4; break;
    case 'E': area = 5; break;
    case 'X': area = 6; break;
    case 'Y': area = 7; break;
    case 'R': area = 8; break;
    case 'T': area = 11; break;
    case 'L': area = c1 == 'D' ? 2 : 9; break;
    case 'W':
        // The second letter names the area, so a W text gets the same code as the plain letter:
        // "WX" and "X" both give 6.
        area = c1 == 'X' ? 6 : c1 == 'Y' ? 7 : c1 == 'R' ? 8 : c1 == 'L' ? 9 : -1;
        break;
    default: break;
    }
    h.area = area;
    if (area < 0)
        return;
    if (text.startsWith(QLatin1Char('T'))) {
        // The number counts single bits, 16 to a word: "T 35" gives word 2, bit 3.
        const quint32 n = dec(afterFirstBlank(text));
        h.byte_offset = qint32(n / 16);
        h.bit_offset = qint32(n % 16);
        h.length = 1;
    } else {
        generalRule(afterFirstBlank(text), h);
    }
}

void parseDvp(const QString &text, CommVariable &h)
{
    int area = -1;
    const char c1 = at(text, 1);
    switch (at(text, 0)) {
    case 'S': area = 0; break;
    case 'X': area = 1; break;
    case 'Y': area = 2; break;
    case 'M': area = 3; break;
    case 'D': area = 9; break;
    case 'T': area = c1 == 'V' ? 6 : 4; break;
    case 'C': area = c1 == 'V' ? 7 : 5; break;
    default: break;
    }
    h.area = area;
    if (area < 0)
        return;
    const QString part = afterFirstBlank(text);
    const NumberPart p = numberPart(part);
    // X and Y are numbered in octal; a bit of an element ("D 10.2") lies in
    // that element, so every form gets the element's own PLC address.
    const int dot = part.indexOf(QLatin1Char('.'));
    const quint32 n = (area == 1 || area == 2) ? oct(dot < 0 ? part : part.left(dot)) : p.n;
    qint64 off = n;
    // Adds the base of each area to the element number: "X 17" is 15 + 0x400 = 0x40F. M and D
    // continue in a second block, so M 1535 gives 0xDFF but M 1536 gives 0xB000, and D 4096 gives
    // 0x9000.
    switch (area) {
    case 1: off = n + 0x400; break;
    case 2: off = n + 0x500; break;
    case 4: case 6: off = n + 0x600; break;
    case 3: off = n <= 1535 ? n + 0x800 : n + 0xAA00; break;
    case 5: case 7: off = n + 0xE00; break;
    case 9: off = n <= 4095 ? n + 0x1000 : n + 0x8000; break;
    default: break;
    }
    h.byte_offset = qint32(off);
    if (p.hasBit) {
        h.bit_offset = qint32(p.b);
        h.length = 1;
        return;
    }
    h.bit_offset = -1;
    // Codes up to 5 are the single-bit areas; 6, 7 and 9 keep the tag's own length.
    if (area <= 5)
        h.length = 1;
}

void parseFatek(const QString &text, CommVariable &h, int dataType)
{
    int area = -1;
    // X, Y, M and S have two codes each, one for single bits and one for other types: "X 10" is
    // area 1 with data type 9 and area 11 otherwise. Length 1 follows from the data type, not from
    // a dot in the text.
    const bool bit = dataType == 9;
    const char c1 = at(text, 1);
    switch (at(text, 0)) {
    case 'X': area = bit ? 1 : 11; break;
    case 'Y': area = bit ? 2 : 12; break;
    case 'M': area = bit ? 3 : 13; break;
    case 'S': area = bit ? 0 : 14; break;
    case 'T': area = c1 == 'M' ? 6 : 4; break;
    case 'C': area = c1 == 'T' ? 7 : 5; break;
    case 'R': area = 9; break;
    case 'D': area = 10; break;
    default: break;
    }
    h.area = area;
    if (area < 0)
        return;
    const NumberPart p = numberPart(afterFirstBlank(text));
    h.byte_offset = qint32(p.n);
    h.bit_offset = p.hasBit ? qint32(p.b) : -1;
    if (bit)
        h.length = 1;
}

void parseCnet(const QString &text, CommVariable &h)
{
    int area = -1;
    switch (at(text, 0)) {
    case 'D': area = 8; break;
    case 'T': area = 9; break;
    case 'C': area = 10; break;
    case 'P': area = 11; break;
    case 'K': area = 12; break;
    case 'M': area = 13; break;
    case 'L': area = 14; break;
    case 'F': area = 15; break;
    default: break;
    }
    h.area = area;
    if (area < 0)
        return;
    generalRule(afterFirstBlank(text), h);
}

} // namespace

// The caller must set the length first, since the parsers change it only where the address or data
// type fixes it. When the first letter names no area, the offsets and length stay as passed in.
void parsePlcAddress(const QString &driverName, const QString &address, CommVariable &h, int dataType)
{
    // Only the S7 DB form sets a DB number, so it is cleared for all others.
    h.dbNumber = 0;
    const Family f = familyOf(driverName);
    if (f == NoFamily) {
        h.area = -1;
        return;
    }
    if (address.isEmpty()) {
        h.area = -1;
        return;
    }
    switch (f) {
    case S7First:
    case S7Second: parseS7(f, driverName, address, h); break;
    case ModbusRtu: parseModbus(false, address, h, dataType); break;
    case ModbusTcp: parseModbus(true, address, h, dataType); break;
    case Hostlink: parseHostlink(address, h); break;
    case Protocol4: parseProtocol4(address, h, dataType); break;
    case Fx: parseFx(address, h, dataType); break;
    case Finslink: parseFinslink(address, h); break;
    case Mewtocol: parseMewtocol(address, h); break;
    case Dvp: parseDvp(address, h); break;
    case Fatek: parseFatek(address, h, dataType); break;
    case Cnet: parseCnet(address, h); break;
    // Any address that is not empty gives the same fixed variable; its text is not looked at.
    case Printer:
        h.area = 0;
        h.byte_offset = 0;
        h.bit_offset = -1;
        h.length = 256;
        break;
    case NoFamily: break;
    }
}

// Needs the area and offset from parsePlcAddress and must run once per tag, because a second run
// would lengthen an S7 300 string again.
void correctTagAddress(const QString &driverName, CommVariable &h, int &dataType, int &tagLength)
{
    const Family f = familyOf(driverName);
    // A 16-bit and a 32-bit counter range share one letter; the offset
    // decides, and the tag's length must fit the range.
    const auto counterRange = [&h](int area, int limit) {
        if (h.area != area)
            return;
        // With limit 200, counter 199 needs two bytes, while counter 200 moves to the next area
        // code and needs four. A length that does not fit sets the offset to -1.
        int need = 2;
        if (h.byte_offset >= limit) {
            h.area = area + 1;
            need = 4;
        }
        if (h.length != need)
            h.byte_offset = -1;
    };
    switch (f) {
    case Protocol4: counterRange(5, 200); break;
    // parseDvp has already added the base 0xE00, so counter 200 appears here as 0xEC8.
    case Dvp: counterRange(7, 0xEC8); break;
    case Fatek: counterRange(7, 200); break;
    case Finslink:
        // A single bit is read through a code 22 higher, so area 1 becomes 23. Areas 6 and 7 stay
        // out, as their bit codes 28 and 29 come straight from the text.
        if (dataType == 9 && h.area >= 1 && h.area <= 20 && h.area != 6 && h.area != 7)
            h.area += 22;
        break;
    default: break;
    }
    // An S7 string starts with two bytes for its maximum and current length, so two more bytes are
    // needed. The tag's length and the variable's must grow together.
    if (driverName == QLatin1String("SIMATIC S7 300") && (dataType == 10 || dataType == 23)) {
        dataType = 23;
        tagLength += 2;
        h.dataType = 23;
        h.length += 2;
    }
}

// L is the tag's length in bytes, t its bit offset and b the wanted bit. A combination without a
// rule leaves the offsets as passed in; byte offset -1 marks a length that does not fit a counter
// range. The loader uses the returned number in its lookup key for the bit.
int placeScreenBit(const QString &driverName, int dataType, int L, int t, int b, CommVariable &h)
{
    const Family f = familyOf(driverName);
    const qint32 O = h.byte_offset;
    const int area = h.area;
    const auto put = [&h](qint32 byte, qint32 bit) {
        h.byte_offset = byte;
        h.bit_offset = bit;
    };
    switch (f) {
    case ModbusRtu:
    case ModbusTcp: {
        const bool tcp = f == ModbusTcp;
        // Type 13 is 16 separate elements with the highest bit first: bit 15 lies at O and bit 0
        // at O + 15.
        if (dataType == 13 && b >= 0 && b < 16) {
            put(O + 15 - b, -1);
        } else if (area == 3 || area == 4) {
            // The second register holds bits 16 to 31. Bit 20 lands in O + 1, as bit 4 on TCP and
            // as 11 on the serial driver, which counts from the other end.
            if ((L == 2 || L == 4) && b >= 0 && b < 16)
                put(O, tcp ? b : 15 - b);
            else if (L == 4 && b >= 16 && b <= 31)
                put(O + 1, tcp ? b - 16 : 31 - b);
        }
        break;
    }
    case S7First:
    case S7Second:
        if (L == 1) {
            if (b >= 0 && b < 8)
                put(O, b);
        } else if (L == 2) {
            // Too high a bit becomes the top one, and the clamped number is also what the caller
            // gets back. S7 stores the high byte first, so bit 10 of a word is bit 2 of byte O and
            // bit 3 is in O + 1.
            if (b >= 16)
                b = 15;
            if (b >= 8)
                put(O, b - 8);
            else if (b >= 0)
                put(O + 1, b);
        } else if (L == 4) {
            if (b >= 32)
                b = 31;
            if (b >= 24)
                put(O, b - 24);
            else if (b >= 16)
                put(O + 1, b - 16);
            else if (b >= 8)
                put(O + 2, b - 8);
            else if (b >= 0)
                put(O + 3, b);
        }
        break;
    case Hostlink:
    case Finslink:
    case Mewtocol:
    case Cnet:
    case Fatek: {
        // The range limits placement to this family's codes; a tag in another area is left alone.
        int lo = 0, hi = -1;
        switch (f) {
        case Hostlink: lo = 2; hi = 7; break;
        case Finslink: lo = 1; hi = 20; break;
        case Mewtocol: lo = 1; hi = 11; break;
        case Cnet: lo = 7; hi = 15; break;
        default: lo = 6; hi = 14; break;
        }
        if (area < lo || area > hi)
            break;
        // The same shift correctTagAddress makes for data type 9. Those tags are already above 20
        // and fail the range test, so no area is shifted twice.
        if (f == Finslink && area != 6 && area != 7)
            h.area = area + 22;
        if ((L == 2 || L == 4) && b >= 0 && b < 16)
            put(O, b);
        else if (L == 4 && b >= 16 && b <= 31)
            put(O + 1, b - 16);
        break;
    }
    case Protocol4:
        // Each bit of a group is an element with its own number, so bit 5 lies at O + 5.
        if (dataType >= 14 && dataType <= 21 && b >= 0 && b < 4 * (dataType - 13)) {
            put(O + b, -1);
        } else if (area >= 3 && area <= 6) {
            if (L == 2) {
                // Area 6 holds the 32-bit counters that correctTagAddress split off, so a two-byte
                // tag cannot lie there, nor a four-byte one in area 5. Its counters are one
                // element each and keep O for all 32 bits.
                if (area == 6)
                    put(-1, 0);
                else if (b >= 0 && b < 16)
                    put(O, 15 - b);
            } else if (L == 4) {
                if (area == 5)
                    put(-1, 0);
                else if (area == 6)
                    put(O, 31 - b);
                else if (b >= 16 && b <= 31)
                    put(O + 1, 31 - b);
                else if (b >= 0 && b < 16)
                    put(O, 15 - b);
            }
        }
        break;
    case Fx:
        if (dataType >= 14 && dataType <= 21 && b >= 0 && b < 4 * (dataType - 13) && t >= 0) {
            // The group may start inside a byte: with t = 7, bit 3 gives w = 10, which is byte O +
            // 1, bit 2.
            const int w = t + b;
            put(O + w / 8, w % 8);
        } else if (area >= 3 && area <= 6) {
            if (L == 2) {
                if (area == 6)
                    put(-1, 0);
                else if (b >= 0 && b < 16)
                    put(O, b);
            } else if (L == 4) {
                // Offsets are bytes in this family, so the second register starts at O + 2: bit 20
                // gives O + 2, bit 4.
                if (area == 5)
                    put(-1, 0);
                else if (b >= 16 && b <= 31)
                    put(O + 2, b % 16);
                else if (b >= 0 && b < 16)
                    put(O, b);
            }
        }
        break;
    case Dvp:
        if (area < 6 || area > 9)
            break;
        if (L == 2) {
            if (area == 8)
                put(-1, 0);
            else if (b >= 0 && b < 16)
                put(O, b);
        } else if (L == 4) {
            // Area 8 is the 32-bit counter range, one element per counter with its bits mirrored.
            // Other areas spread four bytes over two registers, low one first.
            if (area == 8)
                put(O, 31 - b);
            else if (b >= 16 && b <= 31)
                put(O + 1, b % 16);
            else if (b >= 0 && b < 16)
                put(O, b);
        }
        break;
    default:
        break;
    }
    return b;
}
