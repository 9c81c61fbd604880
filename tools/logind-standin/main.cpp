// A stand-in for logind's manager object on a D-Bus bus of the caller's
// choice (never the system bus): it owns "org.freedesktop.login1", answers
// PowerOff(b) and prints one line per call ("PowerOff true|false").
// --deny answers every call with AccessDenied. Prints "ready" once owned.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <cstdio>

class Manager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    Manager(QDBusConnection bus, bool deny) : m_bus(bus), m_deny(deny) {}

public slots:
    void PowerOff(bool interactive, const QDBusMessage &message)
    {
        std::printf("PowerOff %s\n", interactive ? "true" : "false");
        std::fflush(stdout);
        message.setDelayedReply(true);
        if (m_deny)
            m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                QStringLiteral("Permission denied")));
        else
            m_bus.send(message.createReply());
    }

private:
    QDBusConnection m_bus;
    bool m_deny;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("bus"), QStringLiteral("D-Bus address of the bus to serve on."),
                      QStringLiteral("address")});
    parser.addOption({QStringLiteral("deny"), QStringLiteral("Refuse every call with AccessDenied.")});
    parser.process(app);
    const QString address = parser.value(QStringLiteral("bus"));
    if (address.isEmpty() || address == QLatin1String("system")) {
        std::fprintf(stderr, "a private bus address is needed (--bus)\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("standin"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "cannot connect to %s\n", qPrintable(address));
        return 1;
    }
    Manager manager(bus, parser.isSet(QStringLiteral("deny")));
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager,
                            QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "cannot own org.freedesktop.login1\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "main.moc"
