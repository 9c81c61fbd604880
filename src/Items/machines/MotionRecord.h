#pragma once

#include <QByteArray>
#include <QtGlobal>

// One compiled G-code line as the PLC and the path view take it: 88 bytes,
// little-endian, floats in IEEE 754 single precision.
struct MotionRecord
{
    static constexpr int Size = 88;

    qint32 sequence = 0;
    qint32 motionCode = 0;
    qint32 axisMask = 0;
    float x = 0, y = 0, z = 0;
    float p = 0, q = 0, u = 0;
    float rapidOrLinear = 0;
    float feed = 0;
    float distance = 0;

    // Writes the 88 bytes at `out`.
    void writeTo(char *out) const;
    // Reads the record at byte offset `offset` of `bytes`; the caller makes
    // sure 88 bytes are there.
    static MotionRecord readFrom(const QByteArray &bytes, int offset);
};
