#pragma once

#include <QString>

struct CommVariable;

// Address texts of the project (DB 1 DBW 10, 4x40001, D 100.3 ...) turned
// into the area, DB number, offsets and length a driver family works with.
void parsePlcAddress(const QString &driverName, const QString &address, CommVariable &head, int dataType);

// The corrections the tag loader applies after parsing a tag's address
// (counter ranges, bit areas, S7 300 strings). `dataType` and `tagLength`
// are updated where a correction changes them.
void correctTagAddress(const QString &driverName, CommVariable &head, int &dataType, int &tagLength);

// Places the variable of bit `bit` of a tag: `head` starts as the tag's
// area, DB number and byte offset; returns the bit number after clamping.
int placeScreenBit(const QString &driverName, int dataType, int tagLength, int tagBitOffset, int bit,
                   CommVariable &head);
