#pragma once

#include "CommVariable.h"
#include "S7Pdu.h"

#include <QByteArray>
#include <QtGlobal>

// Conversions between the PLC's answer bytes (the cache) and the host
// form the tag service reads and writes. The host form is little-endian
// per element, the PLC's big-endian.
class S7Value
{
public:
    // Host bytes of the variable's value (its size in the host form).
    static int hostSize(S7Pdu::Line line, const CommVariable &v);

    // Cache to host; returns 0, or 1 when the cache holds a bad BCD word.
    static int toHost(S7Pdu::Line line, const CommVariable &v, char *buf, int length);
    // Host value to the cache layout (written over the cached bytes so that
    // reads before the next poll show it).
    static void mirrorToCache(S7Pdu::Line line, CommVariable &v, const QByteArray &host);
    // Host value to the bytes a write request carries; false when the value
    // cannot be encoded (a counter above 999, a time beyond 9990 s).
    static bool toPlc(S7Pdu::Line line, const CommVariable &v, const QByteArray &host, QByteArray *plc);

    // Each element of `width` bytes reversed (widths below 2 copy).
    static QByteArray reversed(const QByteArray &in, int width);

    // S7 counter word: three BCD digits.
    static bool decodeCounter(quint8 b0, quint8 b1, quint16 *value);
    static bool encodeCounter(quint32 value, quint8 *b0, quint8 *b1);
    // S7 time word: time base and three BCD digits; milliseconds.
    static bool decodeTime(quint8 b0, quint8 b1, quint32 *ms);
    static bool encodeTime(quint32 ms, quint8 *b0, quint8 *b1);
};
