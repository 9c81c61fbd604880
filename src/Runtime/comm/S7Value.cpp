#include "S7Value.h"

#include "CommService.h"

#include <cstring>

namespace {

quint32 le32(const QByteArray &b, int at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) {
        if (at + i < b.size())
            v |= quint32(quint8(b.at(at + i))) << (8 * i);
    }
    return v;
}

quint16 le16(const QByteArray &b, int at)
{
    return quint16(le32(b.left(at + 2), at) & 0xFFFF);
}

void ensureSize(QByteArray &b, int n)
{
    if (b.size() < n)
        b.append(QByteArray(n - b.size(), '\0'));
}

} // namespace

QByteArray S7Value::reversed(const QByteArray &in, int width)
{
    if (width < 2)
        return in;
    QByteArray out = in;
    const int whole = in.size() / width * width;
    for (int e = 0; e < whole; e += width) {
        for (int j = 0; j < width; ++j)
            out[e + j] = in.at(e + width - 1 - j);
    }
    return out;
}

int S7Value::hostSize(S7Pdu::Line line, const CommVariable &v)
{
    if (S7Pdu::isBit(v))
        return 1;
    if (line == S7Pdu::Line300) {
        if (S7Pdu::isCounter300(v))
            return (v.length + 1) / 2 * 2;
        if (S7Pdu::isTimer300(v))
            return (v.length + 1) / 2 * 4;
    }
    return v.length;
}

bool S7Value::decodeCounter(quint8 b0, quint8 b1, quint16 *value)
{
    const int h = b0 & 0x0F, t = b1 >> 4, o = b1 & 0x0F;
    if (h > 9 || t > 9 || o > 9)
        return false;
    *value = quint16(h * 100 + t * 10 + o);
    return true;
}

bool S7Value::encodeCounter(quint32 value, quint8 *b0, quint8 *b1)
{
    // Three digits: 1000 and above does not read back.
    if (value > 999)
        return false;
    *b0 = quint8(value / 100);
    *b1 = quint8(((value / 10 % 10) << 4) | (value % 10));
    return true;
}

bool S7Value::decodeTime(quint8 b0, quint8 b1, quint32 *ms)
{
    static const quint32 bases[] = {10, 100, 1000, 10000};
    quint16 digits = 0;
    if (!decodeCounter(b0, b1, &digits))
        return false;
    const quint32 r = digits * bases[(b0 >> 4) & 3];
    if (r > 9990000)
        return false;
    *ms = r;
    return true;
}

bool S7Value::encodeTime(quint32 ms, quint8 *b0, quint8 *b1)
{
    static const quint32 bases[] = {10, 100, 1000, 10000};
    int code = ms < 10000 ? 0 : ms < 100000 ? 1 : ms < 1000000 ? 2 : 3;
    quint64 digits = (quint64(ms) + bases[code] / 2) / bases[code];
    if (digits >= 1000) {
        if (code == 3)
            return false;
        ++code;
        digits = 100;
    }
    *b0 = quint8((code << 4) | (digits / 100));
    *b1 = quint8(((digits / 10 % 10) << 4) | (digits % 10));
    return true;
}

int S7Value::toHost(S7Pdu::Line line, const CommVariable &v, char *buf, int length)
{
    const QByteArray &c = v.value;
    const int limit = qMin(length, hostSize(line, v));
    if (limit <= 0)
        return 0;
    if (S7Pdu::isBit(v)) {
        if (!c.isEmpty())
            buf[0] = char((quint8(c.at(0)) >> qMax(0, v.bit_offset)) & 1);
        return 0;
    }
    QByteArray host;
    if (line == S7Pdu::Line200 && S7Pdu::isTimer200(v.area)) {
        for (int k = 0; (k + 1) * 5 <= c.size(); ++k) {
            for (int j = 0; j < 4; ++j)
                host.append(c.at(5 * k + 4 - j));
        }
    } else if (line == S7Pdu::Line200 && S7Pdu::isCounter200(v.area)) {
        for (int k = 0; (k + 1) * 3 <= c.size(); ++k) {
            host.append(c.at(3 * k + 2));
            host.append(c.at(3 * k + 1));
        }
    } else if (line == S7Pdu::Line300 && (S7Pdu::isCounter300(v) || S7Pdu::isTimer300(v))) {
        const bool timer = !S7Pdu::isCounter300(v);
        for (int k = 0; 2 * k + 1 < c.size() && host.size() < limit; ++k) {
            const quint8 b0 = quint8(c.at(2 * k)), b1 = quint8(c.at(2 * k + 1));
            if (timer) {
                quint32 ms = 0;
                if (!decodeTime(b0, b1, &ms))
                    return 1;
                for (int i = 0; i < 4; ++i)
                    host.append(char((ms >> (8 * i)) & 0xFF));
            } else {
                quint16 n = 0;
                if (!decodeCounter(b0, b1, &n))
                    return 1;
                host.append(char(n & 0xFF));
                host.append(char(n >> 8));
            }
        }
    } else {
        host = reversed(c.left(v.length), CommService::dataTypeWidth(v.dataType));
    }
    const int n = qMin(limit, host.size());
    if (n > 0)
        std::memcpy(buf, host.constData(), size_t(n));
    return 0;
}

void S7Value::mirrorToCache(S7Pdu::Line line, CommVariable &v, const QByteArray &host)
{
    if (S7Pdu::isBit(v)) {
        const bool on = !host.isEmpty() && (host.at(0) & 1);
        ensureSize(v.value, 1);
        v.value[0] = char(on ? (1 << qBound(0, v.bit_offset, 7)) : 0);
        return;
    }
    if (line == S7Pdu::Line200 && S7Pdu::isTimer200(v.area)) {
        const int n = (v.length + 3) / 4;
        ensureSize(v.value, n * 5);
        for (int k = 0; k < n; ++k) {
            const quint32 x = le32(host, 4 * k);
            for (int j = 0; j < 4; ++j)
                v.value[5 * k + 1 + j] = char((x >> (8 * (3 - j))) & 0xFF);
        }
        return;
    }
    if (line == S7Pdu::Line200 && S7Pdu::isCounter200(v.area)) {
        const int n = (v.length + 1) / 2;
        ensureSize(v.value, n * 3);
        for (int k = 0; k < n; ++k) {
            const quint16 x = le16(host, 2 * k);
            v.value[3 * k + 1] = char(x >> 8);
            v.value[3 * k + 2] = char(x & 0xFF);
        }
        return;
    }
    QByteArray plc;
    if (toPlc(line, v, host, &plc)) {
        ensureSize(v.value, plc.size());
        std::memcpy(v.value.data(), plc.constData(), size_t(plc.size()));
    }
}

bool S7Value::toPlc(S7Pdu::Line line, const CommVariable &v, const QByteArray &host, QByteArray *plc)
{
    QByteArray out;
    if (S7Pdu::isBit(v)) {
        out.append(char(!host.isEmpty() && (host.at(0) & 1) ? 1 : 0));
    } else if (line == S7Pdu::Line200 && S7Pdu::isTimer200(v.area)) {
        const int n = (v.length + 3) / 4;
        for (int k = 0; k < n; ++k) {
            const quint16 x = quint16(le32(host, 4 * k) & 0xFFFF);
            out.append(QByteArray(3, '\0'));
            out.append(char(x >> 8));
            out.append(char(x & 0xFF));
        }
    } else if (line == S7Pdu::Line200 && S7Pdu::isCounter200(v.area)) {
        const int n = (v.length + 1) / 2;
        for (int k = 0; k < n; ++k) {
            const quint16 x = le16(host, 2 * k);
            out.append(char(0));
            out.append(char(x >> 8));
            out.append(char(x & 0xFF));
        }
    } else if (line == S7Pdu::Line300 && (S7Pdu::isCounter300(v) || S7Pdu::isTimer300(v))) {
        const bool timer = !S7Pdu::isCounter300(v);
        const int n = timer ? S7Pdu::timers300(v) : (v.length + 1) / 2;
        for (int k = 0; k < n; ++k) {
            quint8 b0 = 0, b1 = 0;
            const bool ok = timer ? encodeTime(le32(host, 4 * k), &b0, &b1) : encodeCounter(le16(host, 2 * k), &b0, &b1);
            if (!ok)
                return false;
            out.append(char(b0));
            out.append(char(b1));
        }
        if (!timer)
            out.truncate(v.length);
    } else {
        QByteArray h = host.left(v.length);
        ensureSize(h, v.length);
        out = reversed(h, CommService::dataTypeWidth(v.dataType));
    }
    *plc = out;
    return true;
}
