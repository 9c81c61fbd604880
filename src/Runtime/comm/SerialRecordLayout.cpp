/*
 * Builds and parses the fixed-size records from a table of offsets, so the same code serves each
 * family; a field with a negative offset is skipped when building and reads as -1 when parsing.
 */
#include "SerialRecordLayout.h"

#include "SerialReply.h"

#include <algorithm>
#include <cstring>

namespace {
// Lowest byte first: 300 in width 2 is stored as 44, 1.
void putLe(QByteArray &r, int at, quint32 v, int width)
{
    for (int i = 0; i < width; ++i)
        r[at + i] = char((v >> (8 * i)) & 0xFF);
}
} // namespace

QByteArray SerialRecordLayout::request(quint8 direction, int station, int area, quint32 start, int count,
                                       int bitOffset) const
{
    QByteArray r(size, '\0');
    if (operationAt >= 0)
        r[operationAt] = char(direction);
    if (stationAt >= 0)
        r[stationAt] = char(station);
    if (directionAt >= 0)
        r[directionAt] = char(direction);
    if (areaAt >= 0)
        r[areaAt] = char(area);
    if (startAt >= 0)
        putLe(r, startAt, start, startWidth);
    if (bitOffsetAt >= 0)
        r[bitOffsetAt] = char(bitOffset);
    if (countAt >= 0)
        putLe(r, countAt, quint32(count), 2);
    return r;
}

int SerialRecordLayout::putData(QByteArray &record, const char *src, int n) const
{
    // Clamped by the record's own room too, so a short record is not overrun.
    const int k = std::min({n, dataSize, int(record.size()) - dataAt});
    if (!src || k <= 0)
        return 0;
    std::memcpy(record.data() + dataAt, src, size_t(k));
    return k;
}

bool SerialRecordLayout::parse(const char *record, int n, SerialReply &reply) const
{
    if (!record || n < size)
        return false;
    // Through quint8 a byte of 200 stays 200, which leaves -1 free for an absent field.
    const auto at = [record](int offset) { return offset < 0 ? -1 : int(quint8(record[offset])); };
    reply.station = at(stationAt);
    if (directionAt >= 0)
        reply.direction = at(directionAt);
    else if (operationAt >= 0)
        reply.direction = at(operationAt) != 0 ? 1 : 0;
    else
        reply.direction = -1;
    reply.area = at(areaAt);
    reply.status = quint8(record[statusAt]);
    // A deep copy, since the caller reuses its receive buffer for the next message.
    reply.record = QByteArray(record, size);
    reply.dataAt = dataAt;
    reply.dataLength = dataSize;
    return true;
}
