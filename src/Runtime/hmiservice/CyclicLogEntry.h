#pragma once

struct TagRecord;

// A tag logged at a fixed period by the log cycle.
struct CyclicLogEntry
{
    int remainingMs = 0;
    TagRecord *tag = nullptr;
    int periodMs = 0;
};
