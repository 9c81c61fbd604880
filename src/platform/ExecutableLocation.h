#pragma once

#include <QString>

// Where the running executable lies, available before any Qt application
// object exists (plugin paths must be set before it is created).
class ExecutableLocation
{
public:
    // Absolute folder of the running executable, with '/' separators;
    // empty when the system cannot tell.
    static QString directory();
};
