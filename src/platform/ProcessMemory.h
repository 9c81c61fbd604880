#pragma once

#include <QtGlobal>

// How much memory the process holds, for bounds on work that may grow
// without end.
class ProcessMemory
{
public:
    // Bytes resident in memory now; -1 where the system does not say.
    static qint64 residentBytes();
    // Bytes the C library's allocator has handed out and not taken back:
    // unlike the resident bytes, memory freed and kept for reuse is not
    // counted. -1 where the allocator does not say.
    static qint64 allocatedBytes();
};
