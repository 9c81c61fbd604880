// A stand-in for logind's manager object on a D-Bus bus of the caller's
// choice (never the system bus): it owns "org.freedesktop.login1", answers
// PowerOff(b) and prints one line per call ("PowerOff true|false").
// --deny answers every call with AccessDenied. --hold keeps each answer
// until a line comes on standard input, as a logind that waits for other
// sessions would. Prints "ready" once owned.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QSocketNotifier>
#include <QVector>
#include <cstdio>
#include <unistd.h>

class Manager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    Manager(QDBusConnection bus, bool deny, bool hold) : m_bus(bus), m_deny(deny)
    {
        if (!hold)
            return;
        m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_input, &QSocketNotifier::activated, this, [this] {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                m_input->setEnabled(false);
            const QVector<QDBusMessage> held = m_held;
            m_held.clear();
            for (const QDBusMessage &message : held)
                answer(message);
        });
    }

public slots:
    void PowerOff(bool interactive, const QDBusMessage &message)
    {
        std::printf("PowerOff %s\n", interactive ? "true" : "false");
        std::fflush(stdout);
        message.setDelayedReply(true);
        if (m_input)
            m_held << message;
        else
            answer(message);
    }

private:
    void answer(const QDBusMessage &message)
    {
        if (m_deny)
            m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                QStringLiteral("Permission denied")));
        else
            m_bus.send(message.createReply());
    }

    QDBusConnection m_bus;
    bool m_deny;
    QSocketNotifier *m_input = nullptr;
    QVector<QDBusMessage> m_held;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("bus"), QStringLiteral("D-Bus address of the bus to serve on."),
                      QStringLiteral("address")});
    parser.addOption({QStringLiteral("deny"), QStringLiteral("Refuse every call with AccessDenied.")});
    parser.addOption({QStringLiteral("hold"), QStringLiteral("Answer only when a line comes on standard input.")});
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
    Manager manager(bus, parser.isSet(QStringLiteral("deny")), parser.isSet(QStringLiteral("hold")));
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
