#pragma once

#include <QByteArray>
#include <QtGlobal>

struct SerialReply;

// Where the fixed-size record a serial family exchanges with the remote box
// keeps its fields. Every family's record has the same fields at its own
// offsets (-1: the family's record has no such field); multi-byte fields are
// little-endian. One builder and one parser serve them all.
struct SerialRecordLayout
{
    enum Family {
        Modbus, // also Delta DVP and Fatek
        Cnet,
        Hostlink,
        Fins,
        MitsubishiFx,
        Protocol4,
        Mewtocol,
        Printer
    };

    int size;
    int operationAt; // 0 read, any other value a write
    int stationAt;
    int directionAt;
    int areaAt;
    int startAt;
    int startWidth;
    int bitOffsetAt;
    int countAt;
    int dataAt;
    int dataSize;
    int statusAt;

    static constexpr SerialRecordLayout of(Family family);

    // A zeroed record with the request's fields filled in. `direction` also
    // goes into the operation byte where the record has one.
    QByteArray request(quint8 direction, int station, int area, quint32 start, int count, int bitOffset = 0) const;
    // Copies at most the data field's size; returns the bytes copied.
    int putData(QByteArray &record, const char *src, int n) const;
    // False for a message shorter than the record.
    bool parse(const char *record, int size, SerialReply &reply) const;
};

constexpr SerialRecordLayout SerialRecordLayout::of(Family family)
{
    // size, operation, station, direction, area, start (width), bit offset, count, data (size), status
    switch (family) {
    case Modbus:
        return {270, 0, 4, 5, 6, 8, 2, -1, 10, 12, 256, 268};
    case Cnet:
        return {270, -1, 4, 5, 6, 8, 2, -1, 10, 12, 256, 268};
    case Hostlink:
        return {126, -1, 4, 5, 6, 8, 2, -1, 10, 12, 112, 124};
    case Fins:
        return {272, -1, 4, 5, 6, 8, 2, 10, 12, 14, 256, 270};
    case MitsubishiFx:
        return {268, 4, -1, -1, 5, 6, 2, -1, 8, 10, 256, 266};
    case Protocol4:
        return {270, -1, 4, 6, 7, 8, 2, -1, 10, 12, 256, 269};
    case Mewtocol:
        return {116, -1, 4, 5, 6, 8, 4, -1, 14, 16, 96, 112};
    case Printer:
        // The count is the text's length in bytes.
        return {264, -1, -1, -1, -1, -1, 0, -1, 4, 6, 256, 262};
    }
    return {0, -1, -1, -1, -1, -1, 0, -1, -1, 0, 0, 0};
}
