#pragma once

#include "CommVariable.h"
#include "S7Pdu.h"

#include <QList>

// Read planning and chunking shared by the S7 lines and the gateway: the
// head of the read queue seeds a merged range and an item list, and the
// cheaper of the two (a tie goes to the range) becomes the next request.
class S7ReadPlanner
{
public:
    static constexpr int MaxItems = 10;

    struct Plan
    {
        QList<CommVariable *> vars;
        CommVariable range; // byte_offset and length -1 for an item list
        bool merged = false;
    };

    static Plan plan(S7Pdu::Line line, const QList<CommVariable *> &readQueue);
    // Splits a variable longer than one request into chunks (only once).
    static void split(S7Pdu::Line line, CommVariable *var);
    // Answer bytes from the range's start to the variable's first byte.
    static int sliceOffset(S7Pdu::Line line, const CommVariable &range, const CommVariable &v);
};
