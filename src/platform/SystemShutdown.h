#pragma once

#include <QString>

// Switches the PC off at once, closing running programs without asking.
// On Linux the request goes to logind over D-Bus; the bus is the user
// setting "shutdown bus" (organisation "dunmarsh", application "Orvo"):
// empty or "system" for the system bus, otherwise a D-Bus address.
class SystemShutdown
{
public:
    static const char *const BusSettingKey;

    // True when the shut-down was started; false on any failure, which
    // changes nothing.
    static bool powerOff();
    // The same against the bus at `busAddress` ("system" or empty: the
    // system bus).
    static bool powerOff(const QString &busAddress);
};
