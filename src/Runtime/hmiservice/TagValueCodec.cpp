/*
 * Converts tag values between QVariant and PLC bytes, driven by a numeric type code. storeConvert
 * checks and normalizes a value before it is stored, encode turns it into bytes, and decode, with
 * the size from readSize, turns received bytes back; array elements have their own pair, with a
 * size given by the caller. The scalar paths share the range and width tables at the top, and both
 * kinds use the same 4-byte order step, so a new code needs an entry in each table and switch that
 * should know it.
 */
#include "TagValueCodec.h"

#include <climits>

#include <QDateTime>
#include <QTextCodec>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

enum Order { Little, Big, SwapBytes, SwapWords };

// Codes missing from the list count as little-endian, so a new code with another order needs an
// entry here.
Order orderOf(int code)
{
    switch (code) {
    case 32: case 33: case 34: case 37: case 40: return Big;
    case 35: case 38: case 41: return SwapBytes;
    case 36: case 39: case 42: return SwapWords;
    default: return Little;
    }
}

QTextCodec *gbCodec()
{
    // Looked up once; a missing codec stays null, and toGb and fromGb then both fall back to
    // UTF-8.
    static QTextCodec *c = QTextCodec::codecForName("GB2312");
    return c;
}

QByteArray toGb(const QString &s)
{
    QTextCodec *c = gbCodec();
    return c ? c->fromUnicode(s) : s.toUtf8();
}

QString fromGb(const QByteArray &b)
{
    QTextCodec *c = gbCodec();
    return c ? c->toUnicode(b) : QString::fromUtf8(b);
}

QByteArray toLocal(const QString &s)
{
    return QTextCodec::codecForLocale()->fromUnicode(s);
}

QByteArray upToZero(const QByteArray &b, int from = 0)
{
    const QByteArray tail = b.mid(from);
    const int z = tail.indexOf('\0');
    return z < 0 ? tail : tail.left(z);
}

// Integer ranges of the codes; false for codes without an integer form.
bool intRange(int code, double &lo, double &hi)
{
    // The limits can be narrower than the bytes they travel in: code 16 stops at 4095 in two
    // bytes, code 25 at 999. All of them are exact in a double, which holds integers up to 2^53.
    switch (code) {
    case 1: lo = -128; hi = 127; return true;
    case 2: case 15: lo = 0; hi = 255; return true;
    case 3: case 32: lo = -32768; hi = 32767; return true;
    case 4: case 17: case 33: lo = 0; hi = 65535; return true;
    case 5: case 34: case 35: case 36: lo = -2147483648.0; hi = 2147483647.0; return true;
    case 6: case 12: case 21: case 27: case 37: case 38: case 39: lo = 0; hi = 4294967295.0; return true;
    case 9: lo = 0; hi = 1; return true;
    case 13: lo = -2147483648.0; hi = 4294967295.0; return true;
    case 14: lo = 0; hi = 15; return true;
    case 16: lo = 0; hi = 4095; return true;
    case 18: lo = 0; hi = 1048575; return true;
    case 19: lo = 0; hi = 16777215; return true;
    case 20: lo = 0; hi = 268435455; return true;
    case 24: lo = 0; hi = 9990000; return true;
    case 25: lo = 0; hi = 999; return true;
    default: return false;
    }
}

int byteWidth(int code)
{
    // 0 marks codes without a fixed-width form; encode and decode refuse them unless a branch of
    // their own came first.
    switch (code) {
    case 1: case 2: case 9: case 14: case 15: return 1;
    case 3: case 4: case 13: case 16: case 17: case 25: case 26: case 32: case 33: return 2;
    case 5: case 6: case 7: case 12: case 18: case 19: case 20: case 21: case 24: case 27: case 28:
    case 34: case 35: case 36: case 37: case 38: case 39: case 40: case 41: case 42: return 4;
    default: return 0;
    }
}

// Truncated toward zero and inside [lo, hi]; the double is checked before
// any conversion so an out-of-range value never reaches an integer cast.
bool truncInRange(const QVariant &v, double lo, double hi, qint64 &out)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    // Truncation comes before the range check: for 0 to 255, 255.9 passes as 255 and -0.5 as 0,
    // while 256 fails. On failure out is left untouched.
    const double t = std::trunc(d);
    if (t < lo || t > hi)
        return false;
    out = qint64(t);
    return true;
}

void putLittle(QByteArray &out, quint64 v, int n)
{
    out.resize(n);
    for (int i = 0; i < n; ++i)
        out[i] = char((v >> (8 * i)) & 0xFF);
}

quint32 getLittle(const QByteArray &b, int n)
{
    // Bytes missing from a short array count as zero; n may be at most 4, the width of the result.
    quint32 v = 0;
    for (int i = 0; i < n && i < b.size(); ++i)
        v |= quint32(quint8(b.at(i))) << (8 * i);
    return v;
}

quint16 reverse16(quint16 v)
{
    // Bit 0 trades places with bit 15, bit 1 with bit 14, and so on: 0x0005 becomes 0xA000.
    // Applying it twice gives the input back, so encode and decode use the same call.
    quint16 r = 0;
    for (int i = 0; i < 16; ++i)
        if (v & (1u << i))
            r |= quint16(1u << (15 - i));
    return r;
}

const QDate &epoch1990()
{
    static const QDate d(1990, 1, 1);
    return d;
}

} // namespace

bool TagValueCodec::isFloating(int code)
{
    return code == 7 || code == 8 || (code >= 40 && code <= 42);
}

bool TagValueCodec::isText(int code)
{
    return code == 10 || code == 43;
}

bool TagValueCodec::isWide(int code)
{
    switch (code) {
    case 5: case 6: case 12: case 18: case 19: case 20: case 21: case 24: case 25: case 27:
    case 34: case 35: case 36: case 37: case 38: case 39:
        return true;
    default:
        return false;
    }
}

void TagValueCodec::toPlcOrder(int code, const quint8 in[4], quint8 out[4])
{
    // in and out must be separate arrays, as bytes are written before all are read. For
    // 0x12345678, held as 78 56 34 12, Big gives 12 34 56 78, SwapBytes 56 78 12 34 and SwapWords
    // 34 12 78 56.
    switch (orderOf(code)) {
    case Little: std::memcpy(out, in, 4); break;
    case Big: out[0] = in[3]; out[1] = in[2]; out[2] = in[1]; out[3] = in[0]; break;
    case SwapBytes: out[0] = in[1]; out[1] = in[0]; out[2] = in[3]; out[3] = in[2]; break;
    case SwapWords: out[0] = in[2]; out[1] = in[3]; out[2] = in[0]; out[3] = in[1]; break;
    }
}

void TagValueCodec::fromPlcOrder(int code, const quint8 in[4], quint8 out[4])
{
    // Every order is its own inverse.
    toPlcOrder(code, in, out);
}

quint8 TagValueCodec::toBcd(int v)
{
    // Clamped first so that each digit fits its four bits: 59 becomes 0x59, 120 becomes 0x99.
    v = qBound(0, v, 99);
    return quint8(((v / 10) << 4) | (v % 10));
}

int TagValueCodec::fromBcd(quint8 b)
{
    // 0x59 gives 59, while 0x5A has a low digit of 10 and gives -1.
    const int hi = b >> 4, lo = b & 0x0F;
    if (hi > 9 || lo > 9)
        return -1;
    return hi * 10 + lo;
}

int TagValueCodec::plcDayOfWeek(const QDate &d)
{
    return d.dayOfWeek() % 7 + 1;
}

bool TagValueCodec::sameValue(const QVariant &a, const QVariant &b)
{
    // Both types must match for the direct path. A stored code 5 value is a qlonglong but a
    // decoded one an int, so that pair goes to == below.
    const int t = a.userType();
    if (t == b.userType()) {
        if (t == QMetaType::Int)
            return a.toInt() == b.toInt();
        if (t == QMetaType::LongLong)
            return a.toLongLong() == b.toLongLong();
    }
    // Doubles are compared fuzzily there, and other types after conversion.
    return a == b;
}

bool TagValueCodec::storeConvert(int code, int length, const QVariant &in, QVariant &out)
{
    qint64 n = 0;
    switch (code) {
    case 1: case 2: case 3: case 4: case 9: case 32: case 33: {
        double lo = 0, hi = 0;
        intRange(code, lo, hi);
        if (!truncInRange(in, lo, hi, n))
            return false;
        out = QVariant(int(n));
        return true;
    }
    case 5: case 34: case 35: case 36:
        if (!truncInRange(in, -2147483648.0, 2147483647.0, n))
            return false;
        out = QVariant(qlonglong(n));
        return true;
    case 6: case 12: case 37: case 38: case 39:
        if (!truncInRange(in, 0, 4294967295.0, n))
            return false;
        out = QVariant(qlonglong(n));
        return true;
    case 7: case 8: case 40: case 41: case 42: {
        bool ok = false;
        const double d = in.toDouble(&ok);
        if (!ok)
            return false;
        out = QVariant(d);
        return true;
    }
    case 10: {
        // QVariant::toString gives nothing for a list of several texts.
        const QString text = in.type() == QVariant::StringList ? in.toStringList().join(QLatin1Char(','))
                                                                : in.toString();
        // length counts characters here but bytes in encode; a negative one gives an empty text.
        out = QVariant(text.left(qMax(0, length)));
        return true;
    }
    default:
        // Codes without a branch are stored unchecked, such as 11, 13 or 16; encode is where their
        // value is checked.
        out = in;
        return true;
    }
}

bool TagValueCodec::encode(int code, int length, const QVariant &value, QByteArray &out)
{
    // A text longer than one request can carry cannot reach a PLC; its
    // length comes from the scene and must not size the buffer.
    if ((isText(code) || code == 23 || code == 29) && length > MaxTextBytes)
        return false;
    // From here on a refused value leaves out empty.
    out.clear();
    if (isFloating(code)) {
        if (code == 8)
            return false;
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return false;
        // Sent as a 32-bit float, so digits beyond about seven are lost. The copied bytes are
        // taken as little-endian, which assumes such a host. 1.5 is 0x3FC00000: code 7 sends 00 00
        // C0 3F, code 40 sends 3F C0 00 00.
        const float f = float(d);
        quint8 le[4], plc[4];
        std::memcpy(le, &f, 4);
        toPlcOrder(code, le, plc);
        out = QByteArray(reinterpret_cast<const char *>(plc), 4);
        return true;
    }
    switch (code) {
    case 10: {
        // The detour through the locale codec replaces characters it cannot represent before the
        // GB2312 step.
        const QString roundTrip = QTextCodec::codecForLocale()->toUnicode(toLocal(value.toString()));
        QByteArray buf(qMax(0, length) + 1, '\0');
        const QByteArray gb = toGb(roundTrip);
        std::memcpy(buf.data(), gb.constData(), size_t(qMin(gb.size(), buf.size())));
        out = buf;
        return true;
    }
    case 29: {
        QByteArray buf(qMax(0, length) + 1, '\0');
        const QByteArray local = toLocal(value.toString()).left(qMax(0, length));
        std::memcpy(buf.data(), local.constData(), size_t(local.size()));
        out = buf;
        return true;
    }
    case 23: {
        QByteArray buf(qMax(0, length) + 1, '\0');
        buf[0] = char(101);
        // Two leading bytes and one closing zero are kept free. With length 10 the buffer has 11
        // bytes and room is 8: Hello puts 5 in byte 1, fills bytes 2 to 6 and leaves zeros after
        // it.
        const int room = qMax(0, buf.size() - 3);
        const QByteArray local = toLocal(value.toString()).left(room);
        if (buf.size() > 1)
            buf[1] = char(qMin(local.size(), 255));
        if (buf.size() > 2)
            std::memcpy(buf.data() + 2, local.constData(), size_t(local.size()));
        out = buf;
        return true;
    }
    case 11: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return false;
        const QDate d = dt.date();
        const QTime t = dt.time();
        out.resize(8);
        // Only the last two year digits are sent; decode maps 90 to 99 to the 1900s and 0 to 89 to
        // the 2000s, so years from 1990 to 2089 survive the round trip.
        out[0] = char(toBcd(d.year() % 100));
        out[1] = char(toBcd(d.month()));
        out[2] = char(toBcd(d.day()));
        out[3] = char(toBcd(t.hour()));
        out[4] = char(toBcd(t.minute()));
        out[5] = char(toBcd(t.second()));
        out[6] = 0;
        out[7] = char(plcDayOfWeek(d));
        return true;
    }
    case 26: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return false;
        // Days since 1990-01-01 in two unsigned bytes: 1990-01-02 sends 01 00, and earlier dates
        // are refused.
        const qint64 days = epoch1990().daysTo(dt.date());
        if (days < 0 || days > 65535)
            return false;
        putLittle(out, quint64(days), 2);
        return true;
    }
    case 28: {
        const QTime t = value.toTime();
        if (!t.isValid())
            return false;
        putLittle(out, quint64(t.msecsSinceStartOfDay()), 4);
        return true;
    }
    default:
        break;
    }

    double lo = 0, hi = 0;
    const int width = byteWidth(code);
    // Code 43 ends here: it can be read but not written.
    if (width == 0 || !intRange(code, lo, hi))
        return false;
    qint64 n = 0;
    if (!truncInRange(value, lo, hi, n))
        return false;
    if (code == 13) {
        // Only the low 16 bits are kept, then reversed: 5 is 0x0005, becomes 0xA000 and sends 00
        // A0.
        putLittle(out, reverse16(quint16(n & 0xFFFF)), 2);
        return true;
    }
    // The unsigned copy keeps the two's complement bits, so -2 as code 3 sends FE FF.
    const quint64 u = quint64(n);
    if (width == 4) {
        quint8 le[4], plc[4];
        for (int i = 0; i < 4; ++i)
            le[i] = quint8((u >> (8 * i)) & 0xFF);
        toPlcOrder(code, le, plc);
        out = QByteArray(reinterpret_cast<const char *>(plc), 4);
    } else if (width == 2 && orderOf(code) == Big) {
        out.resize(2);
        out[0] = char((u >> 8) & 0xFF);
        out[1] = char(u & 0xFF);
    } else {
        putLittle(out, u, width);
    }
    return true;
}

int TagValueCodec::readSize(int code, int length)
{
    switch (code) {
    // One byte more than length, like the buffers encode builds for 10 and 23; the INT_MAX test
    // keeps the + 1 from overflowing.
    case 10: case 43: case 23: return length >= INT_MAX ? INT_MAX : qMax(0, length) + 1;
    case 11: return 8;
    case 8: case 29: return 0;
    default: return byteWidth(code);
    }
}

bool TagValueCodec::decode(int code, int length, const QByteArray &b, QVariant &out)
{
    const int need = readSize(code, length);
    if (need <= 0)
        return false;
    // Extra bytes are cut and missing ones zero-filled below, so the fixed-index reads further
    // down stay inside the array. A short answer therefore decodes as if its tail were zero: the
    // single byte 05 for code 4 gives 5.
    QByteArray bytes = b.left(need);
    // Text ends at its first zero, so two zero bytes past what arrived end
    // it as well as the whole length would: a text tag's length comes from
    // the scene and may be anything up to 2 GB.
    const bool text = code == 10 || code == 43 || code == 23;
    const int padded = text ? qMin(need, bytes.size() + 2) : need;
    if (bytes.size() < padded)
        bytes.append(QByteArray(padded - bytes.size(), '\0'));

    if (code == 10 || code == 43) {
        out = QVariant(fromGb(upToZero(bytes)));
        return true;
    }
    if (code == 23) {
        out = QVariant(QString::fromUtf8(upToZero(bytes, 2)));
        return true;
    }
    if (code == 11) {
        int f[6];
        for (int i = 0; i < 6; ++i)
            f[i] = fromBcd(quint8(bytes.at(i)));
        const int year = f[0] < 0 ? -1 : (f[0] <= 89 ? 2000 + f[0] : 1900 + f[0]);
        out = QVariant(QDateTime(QDate(year, f[1], f[2]), QTime(f[3], f[4], f[5])));
        return true;
    }
    const int width = byteWidth(code);
    if (width == 4) {
        quint8 plc[4], le[4];
        std::memcpy(plc, bytes.constData(), 4);
        fromPlcOrder(code, plc, le);
        quint32 u = 0;
        std::memcpy(&u, le, 4);
        if (isFloating(code)) {
            float f = 0;
            std::memcpy(&f, &u, 4);
            out = QVariant(f);
        } else if (code == 5 || code == 34 || code == 35 || code == 36) {
            // Signed codes become int and the remaining integers uint, so their top bit is not
            // taken as a sign: FF FF FF FF is -1 for code 5 and 4294967295 for code 6.
            out = QVariant(int(qint32(u)));
        } else if (code == 28) {
            // Milliseconds are dropped.
            const int ms = int(u % 86400000u);
            // The remainder brings a count beyond one day back into it: 90061500 leaves 3661500,
            // which becomes 01:01:01 on 1990-01-01.
            out = QVariant(QDateTime(epoch1990(), QTime::fromMSecsSinceStartOfDay(ms - ms % 1000)));
        } else {
            out = QVariant(uint(u));
        }
        return true;
    }
    if (width == 2) {
        quint16 u = 0;
        if (orderOf(code) == Big)
            u = quint16((quint8(bytes.at(0)) << 8) | quint8(bytes.at(1)));
        else
            u = quint16(getLittle(bytes, 2));
        switch (code) {
        case 3: case 32: out = QVariant(int(qint16(u))); break;
        case 13: out = QVariant(int(reverse16(u))); break;
        case 26: out = QVariant(QDateTime(epoch1990().addDays(u), QTime(0, 0))); break;
        default: out = QVariant(int(u)); break;
        }
        return true;
    }
    if (width == 1) {
        const quint8 u = quint8(bytes.at(0));
        if (code == 1)
            out = QVariant(int(qint8(u)));
        else if (code == 9)
            out = QVariant(int(u & 1));
        else
            out = QVariant(int(u));
        return true;
    }
    return false;
}

void TagValueCodec::defaultBounds(int code, double &upper, double &lower)
{
    // These bounds can be wider than what encode accepts: for code 16 a value of 5000 lies within
    // them, yet encode refuses anything above 4095. Codes without an entry, such as text, get 0
    // for both.
    switch (code) {
    case 1: upper = 127; lower = -128; break;
    case 2: case 14: case 15: upper = 255; lower = 0; break;
    case 3: case 32: upper = 32767; lower = -32768; break;
    case 4: case 13: case 16: case 17: case 25: case 26: case 33: upper = 65535; lower = 0; break;
    case 5: case 34: case 35: case 36: upper = 2147483647.0; lower = -2147483648.0; break;
    case 6: case 12: case 18: case 19: case 20: case 21: case 24: case 27: case 28: case 37: case 38: case 39:
        upper = 4294967295.0; lower = 0; break;
    case 7: case 40: case 41: case 42: upper = 3.402823e38; lower = -3.402823e38; break;
    case 8: upper = 1.7976931348623e308; lower = -1.7976931348623e308; break;
    case 9: upper = 1; lower = 0; break;
    default: upper = 0; lower = 0; break;
    }
}

bool TagValueCodec::decodeElement(int code, int size, const char *p, double &out)
{
    // size comes from the caller rather than from byteWidth, and p must hold that many bytes.
    const auto *u = reinterpret_cast<const quint8 *>(p);
    switch (size) {
    case 1:
        out = code == 2 ? double(u[0]) : double(qint8(u[0]));
        return true;
    case 2: {
        const quint16 be = quint16((u[0] << 8) | u[1]);
        const quint16 le = quint16((u[1] << 8) | u[0]);
        // Only codes 4 and 33 are unsigned here, and only 32 and 33 are big-endian.
        if (code == 32)
            out = double(qint16(be));
        else if (code == 33)
            out = double(be);
        else if (code == 4)
            out = double(le);
        else
            out = double(qint16(le));
        return true;
    }
    case 4: {
        quint8 le[4];
        fromPlcOrder(code, u, le);
        quint32 v = 0;
        std::memcpy(&v, le, 4);
        if (isFloating(code)) {
            float f = 0;
            std::memcpy(&f, &v, 4);
            // The detour through six decimals drops the noise of widening a float: 0.1 stays 0.1
            // instead of 0.10000000149. Magnitudes below 0.0000005 become 0.
            out = QString::number(double(f), 'f', 6).toDouble();
        } else if (code == 6 || (code >= 37 && code <= 39)) {
            out = double(v);
        } else {
            out = double(qint32(v));
        }
        return true;
    }
    default:
        return false;
    }
}

void TagValueCodec::encodeElement(int code, int size, const QVariant &value, char *p)
{
    auto *u = reinterpret_cast<quint8 *>(p);
    // Elements are written as the integer they hold, in 32 bits; doubles
    // beyond 64 bits saturate instead of converting undefined.
    const auto asInt = [&value]() -> qint32 {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return value.toInt();
        // 9.2e18 lies just inside the signed 64-bit limit; larger values set all bits, and their
        // negative counterparts give 0.
        if (d >= 9.2e18)
            return -1;
        if (d <= -9.2e18)
            return 0;
        // The low 32 bits are kept: 4294967295 gives FF FF FF FF, the same pattern as -1, so
        // signed and unsigned elements share one path.
        return qint32(quint32(quint64(qint64(d)) & 0xFFFFFFFFu));
    };
    switch (size) {
    case 1:
        // Cut to the element's size without a range check: 300 in one byte is stored as 44.
        u[0] = quint8(asInt() & 0xFF);
        break;
    case 2: {
        const quint32 v = quint32(asInt());
        if (code == 32 || code == 33) {
            u[0] = quint8((v >> 8) & 0xFF);
            u[1] = quint8(v & 0xFF);
        } else {
            u[0] = quint8(v & 0xFF);
            u[1] = quint8((v >> 8) & 0xFF);
        }
        break;
    }
    case 3: {
        const quint32 v = quint32(asInt());
        for (int i = 0; i < 3; ++i)
            u[i] = quint8((v >> (8 * i)) & 0xFF);
        break;
    }
    case 4: {
        quint8 le[4];
        if (isFloating(code)) {
            const float f = float(value.toDouble());
            std::memcpy(le, &f, 4);
        } else {
            const quint32 v = quint32(asInt());
            for (int i = 0; i < 4; ++i)
                le[i] = quint8((v >> (8 * i)) & 0xFF);
        }
        toPlcOrder(code, le, u);
        break;
    }
    default:
        break;
    }
}
