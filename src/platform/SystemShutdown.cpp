#include "SystemShutdown.h"

#include <QSettings>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QUuid>
#endif

const char *const SystemShutdown::BusSettingKey = "shutdown bus";
// EWX_SHUTDOWN; without EWX_FORCE or EWX_FORCEIFHUNG.
const unsigned int SystemShutdown::WindowsExitFlags = 0x00000001;

bool SystemShutdown::powerOff()
{
    const QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    return powerOff(settings.value(QLatin1String(BusSettingKey)).toString());
}

#ifdef Q_OS_WIN
bool SystemShutdown::powerOff(const QString &)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    const bool found = LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid);
    // AdjustTokenPrivileges also succeeds when the privilege is not held;
    // only GetLastError tells.
    const bool enabled = found && AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr)
                         && GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    if (!enabled)
        return false;
    static_assert(EWX_SHUTDOWN == 0x00000001, "EWX_SHUTDOWN");
    return ExitWindowsEx(WindowsExitFlags, 0) != 0;
}
#else
bool SystemShutdown::powerOff(const QString &busAddress)
{
    const bool systemBus = busAddress.isEmpty() || busAddress == QLatin1String("system");
    // A private connection name per call, so a bus that went away is not
    // reused from an earlier call.
    const QString name = QStringLiteral("orvo-shutdown-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDBusConnection bus = systemBus ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, name)
                                    : QDBusConnection::connectToBus(busAddress, name);
    bool started = false;
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
        // false: do not ask interactively for authorisation.
        call << false;
        const QDBusMessage reply = bus.call(call, QDBus::Block, 25000);
        started = reply.type() == QDBusMessage::ReplyMessage;
    }
    QDBusConnection::disconnectFromBus(name);
    return started;
}
#endif
