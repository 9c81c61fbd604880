#include "SystemShutdown.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRunnable>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QUuid>
#endif

const char *const SystemShutdown::BusSettingKey = "shutdown bus";
// EWX_SHUTDOWN; without EWX_FORCE or EWX_FORCEIFHUNG.
const unsigned int SystemShutdown::WindowsExitFlags = 0x00000001;

void SystemShutdown::powerOffLater(QObject *receiver, std::function<void(bool started)> done)
{
    const QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    powerOffLater(settings.value(QLatin1String(BusSettingKey)).toString(), receiver, std::move(done));
}

#ifdef Q_OS_WIN
namespace {
// Told from the event loop even when the outcome is known at once, so a
// caller sees one order whatever the system did.
void tellLater(QObject *receiver, std::function<void(bool)> done, bool started)
{
    if (!receiver)
        return;
    QTimer::singleShot(0, receiver, [done = std::move(done), started] { done(started); });
}
} // namespace

void SystemShutdown::powerOffLater(const QString &, QObject *receiver, std::function<void(bool started)> done)
{
    HANDLE token = nullptr;
    bool started = false;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES privileges = {};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        const bool found = LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid);
        // AdjustTokenPrivileges also succeeds when the privilege is not held;
        // only GetLastError tells.
        const bool enabled = found && AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr)
                             && GetLastError() == ERROR_SUCCESS;
        CloseHandle(token);
        static_assert(EWX_SHUTDOWN == 0x00000001, "EWX_SHUTDOWN");
        // ExitWindowsEx only starts the shut-down and returns.
        started = enabled && ExitWindowsEx(WindowsExitFlags, 0) != 0;
    }
    tellLater(receiver, std::move(done), started);
}
#else
namespace {
// On the event loop's thread, once the connection named `name` is made or
// has failed.
void askLogind(const QString &name, bool connected, QPointer<QObject> told, std::function<void(bool)> done)
{
    if (!connected) {
        QDBusConnection::disconnectFromBus(name);
        if (told)
            done(false);
        return;
    }
    QDBusConnection bus(name);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    // false: do not ask interactively for authorisation.
    call << false;
    // The watcher belongs to the application, not to the receiver, so the
    // connection is closed when the answer comes even if nobody is told.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 25000), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, name, told, done = std::move(done)] {
                         const bool started = watcher->reply().type() == QDBusMessage::ReplyMessage;
                         watcher->deleteLater();
                         // Closed from the event loop: not inside the bus's own delivery.
                         QTimer::singleShot(0, QCoreApplication::instance(),
                                            [name] { QDBusConnection::disconnectFromBus(name); });
                         if (told)
                             done(started);
                     });
}
} // namespace

void SystemShutdown::powerOffLater(const QString &busAddress, QObject *receiver, std::function<void(bool started)> done)
{
    const bool systemBus = busAddress.isEmpty() || busAddress == QLatin1String("system");
    // A private connection name per call, so a bus that went away is not
    // reused from an earlier call.
    const QString name = QStringLiteral("orvo-shutdown-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QPointer<QObject> told(receiver);
    QCoreApplication *app = QCoreApplication::instance();
    // Connecting waits for the bus daemon (connect, authentication, Hello):
    // done on a pool thread, which the application waits for at its end.
    QThreadPool::globalInstance()->start(QRunnable::create([systemBus, busAddress, name, told, done, app] {
        const QDBusConnection bus = systemBus ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, name)
                                              : QDBusConnection::connectToBus(busAddress, name);
        const bool connected = bus.isConnected();
        QMetaObject::invokeMethod(
            app, [name, connected, told, done] { askLogind(name, connected, told, done); }, Qt::QueuedConnection);
    }));
}
#endif
