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

    int size = 0;
    int operationAt = -1; // 0 read, any other value a write
    int stationAt = -1;
    int directionAt = -1;
    int areaAt = -1;
    int startAt = -1;
    int startWidth = 0;
    int bitOffsetAt = -1;
    int countAt = -1;
    int dataAt = 0;
    int dataSize = 0;
    int statusAt = 0;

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
    SerialRecordLayout l;
    switch (family) {
    case Modbus:
        l.size = 270; l.operationAt = 0; l.stationAt = 4; l.directionAt = 5; l.areaAt = 6;
        l.startAt = 8; l.startWidth = 2; l.bitOffsetAt = -1; l.countAt = 10;
        l.dataAt = 12; l.dataSize = 256; l.statusAt = 268;
        return l;
    case Cnet:
        l.size = 270; l.operationAt = -1; l.stationAt = 4; l.directionAt = 5; l.areaAt = 6;
        l.startAt = 8; l.startWidth = 2; l.bitOffsetAt = -1; l.countAt = 10;
        l.dataAt = 12; l.dataSize = 256; l.statusAt = 268;
        return l;
    case Hostlink:
        l.size = 126; l.operationAt = -1; l.stationAt = 4; l.directionAt = 5; l.areaAt = 6;
        l.startAt = 8; l.startWidth = 2; l.bitOffsetAt = -1; l.countAt = 10;
        l.dataAt = 12; l.dataSize = 112; l.statusAt = 124;
        return l;
    case Fins:
        l.size = 272; l.operationAt = -1; l.stationAt = 4; l.directionAt = 5; l.areaAt = 6;
        l.startAt = 8; l.startWidth = 2; l.bitOffsetAt = 10; l.countAt = 12;
        l.dataAt = 14; l.dataSize = 256; l.statusAt = 270;
        return l;
    case MitsubishiFx:
        l.size = 268; l.operationAt = 4; l.stationAt = -1; l.directionAt = -1; l.areaAt = 5;
        l.startAt = 6; l.startWidth = 2; l.bitOffsetAt = -1; l.countAt = 8;
        l.dataAt = 10; l.dataSize = 256; l.statusAt = 266;
        return l;
    case Protocol4:
        l.size = 270; l.operationAt = -1; l.stationAt = 4; l.directionAt = 6; l.areaAt = 7;
        l.startAt = 8; l.startWidth = 2; l.bitOffsetAt = -1; l.countAt = 10;
        l.dataAt = 12; l.dataSize = 256; l.statusAt = 269;
        return l;
    case Mewtocol:
        l.size = 116; l.operationAt = -1; l.stationAt = 4; l.directionAt = 5; l.areaAt = 6;
        l.startAt = 8; l.startWidth = 4; l.bitOffsetAt = -1; l.countAt = 14;
        l.dataAt = 16; l.dataSize = 96; l.statusAt = 112;
        return l;
    case Printer:
        // The count is the text's length in bytes.
        l.size = 264; l.operationAt = -1; l.stationAt = -1; l.directionAt = -1; l.areaAt = -1;
        l.startAt = -1; l.startWidth = 0; l.bitOffsetAt = -1; l.countAt = 4;
        l.dataAt = 6; l.dataSize = 256; l.statusAt = 262;
        return l;
    }
    return l;
}
