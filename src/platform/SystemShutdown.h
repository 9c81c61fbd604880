#pragma once

#include <QString>

#include <functional>

class QObject;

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

    // The answer may take as long as logind does (up to 25 s, or its
    // question to other sessions), so the caller's thread never waits for it:
    // `done` is told later, on the application's thread, whether the
    // shut-down was started (false on any failure, which changes nothing).
    // Not told when the receiver is gone by then.
    static void powerOffLater(QObject *receiver, std::function<void(bool started)> done);
    // The same against the bus at `busAddress` ("system" or empty: the
    // system bus).
    static void powerOffLater(const QString &busAddress, QObject *receiver, std::function<void(bool started)> done);
};
