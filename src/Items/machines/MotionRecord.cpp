/*
 * Converts a motion record to and from its fixed little-endian form. writeTo() and readFrom() use
 * the same offsets, so a field moved in one must be moved in the other.
 */
#include "MotionRecord.h"

#include <QtEndian>
#include <cstring>

namespace {

void putInt(char *out, int offset, qint32 v)
{
    qToLittleEndian<qint32>(v, out + offset);
}

void putFloat(char *out, int offset, float v)
{
    quint32 bits;
    // Copies the bit pattern instead of converting the value: 1.0f becomes 0x3F800000, stored as
    // 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    qToLittleEndian<quint32>(bits, out + offset);
}

qint32 getInt(const char *in, int offset)
{
    return qFromLittleEndian<qint32>(in + offset);
}

float getFloat(const char *in, int offset)
{
    const quint32 bits = qFromLittleEndian<quint32>(in + offset);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

} // namespace

void MotionRecord::writeTo(char *out) const
{
    // Gives the bytes that no field covers a defined value: 36 to 55, 60 to 63, 68 to 71 and 84 to
    // 87.
    std::memset(out, 0, Size);
    putInt(out, 0, sequence);
    putInt(out, 4, motionCode);
    putInt(out, 8, axisMask);
    putFloat(out, 12, x);
    putFloat(out, 16, y);
    putFloat(out, 20, z);
    putFloat(out, 24, p);
    putFloat(out, 28, q);
    putFloat(out, 32, u);
    putFloat(out, 56, rapidOrLinear);
    putFloat(out, 64, feed);
    // These two floats are constants without a member, so readFrom() passes over bytes 72 to 79.
    putFloat(out, 72, 100.0f);
    putFloat(out, 76, 100.0f);
    putFloat(out, 80, distance);
}

MotionRecord MotionRecord::readFrom(const QByteArray &bytes, int offset)
{
    // The offset counts bytes, not records: the third record of a packed array starts at 176.
    const char *in = bytes.constData() + offset;
    MotionRecord r;
    r.sequence = getInt(in, 0);
    r.motionCode = getInt(in, 4);
    r.axisMask = getInt(in, 8);
    r.x = getFloat(in, 12);
    r.y = getFloat(in, 16);
    r.z = getFloat(in, 20);
    r.p = getFloat(in, 24);
    r.q = getFloat(in, 28);
    r.u = getFloat(in, 32);
    r.rapidOrLinear = getFloat(in, 56);
    r.feed = getFloat(in, 64);
    r.distance = getFloat(in, 80);
    return r;
}
