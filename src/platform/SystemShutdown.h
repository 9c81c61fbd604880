#pragma once

#include <QString>

// Switches the PC off. The operator has been asked already; other
// programs are not forced to close, so they can still save their work.
// On Linux the request goes to logind over D-Bus, without interactive
// authorisation; the bus is the user setting "shutdown bus" (organisation
// "dunmarsh", application "Orvo"): empty or "system" for the system bus,
// otherwise a D-Bus address.
class SystemShutdown
{
public:
    static const char *const BusSettingKey;
    // The flags of the Windows ExitWindowsEx call: EWX_SHUTDOWN alone.
    static const unsigned int WindowsExitFlags;

    // True when the shut-down was started; false on any failure, which
    // changes nothing.
    static bool powerOff();
    // The same against the bus at `busAddress` ("system" or empty: the
    // system bus).
    static bool powerOff(const QString &busAddress);
};
