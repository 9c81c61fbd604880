#include "ModbusRtuSlave.h"
#include "ModbusSlave.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

// A Modbus TCP slave for the demo. Control lines on standard input:
// "holding A V" sets holding register A, "holding A" reads it; both answer
// "ok V". "accepted" answers "ok N", the connections taken so far (with
// --rtu: the requests answered). "quit" ends it. With --rtu PATH it is a
// Modbus RTU slave (station --station) on that serial device instead.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Modbus TCP slave stand-in (libmodbus)."));
    cli.addHelpOption();
    cli.addOption({QStringLiteral("host"), QStringLiteral("Address to listen on."), QStringLiteral("ip"),
                   QStringLiteral("127.0.0.1")});
    cli.addOption({QStringLiteral("port"), QStringLiteral("Port to listen on."), QStringLiteral("port"),
                   QStringLiteral("1502")});
    cli.addOption({QStringLiteral("allow-remote"), QStringLiteral("Allow an address outside loopback.")});
    cli.addOption({QStringLiteral("rtu"), QStringLiteral("Serve Modbus RTU on this serial device instead."),
                   QStringLiteral("path")});
    cli.addOption({QStringLiteral("station"), QStringLiteral("RTU station number."), QStringLiteral("n"),
                   QStringLiteral("1")});
    cli.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString host = cli.value(QStringLiteral("host"));
    const QHostAddress address(host);
    if (address.isNull() || (!address.isLoopback() && !cli.isSet(QStringLiteral("allow-remote")))) {
        err << "refusing to listen on " << host << " (loopback only without --allow-remote)\n";
        return 2;
    }
    bool ok = false;
    const int port = cli.value(QStringLiteral("port")).toInt(&ok);
    if (!ok || port <= 0 || port > 65535) {
        err << "bad --port\n";
        return 2;
    }
    const QString rtu = cli.value(QStringLiteral("rtu"));
    ModbusSlave slave;
    ModbusRtuSlave rtuSlave;
    if (!rtu.isEmpty()) {
        if (!rtuSlave.start(rtu, cli.value(QStringLiteral("station")).toInt())) {
            err << "cannot serve on " << rtu << "\n";
            return 1;
        }
        out << "listening " << rtu << "\n";
    } else {
        if (!slave.start(host, port)) {
            err << "cannot listen on " << host << ":" << port << "\n";
            return 1;
        }
        out << "listening " << host << " " << port << "\n";
    }
    out.flush();
    const auto setHolding = [&](int a, quint16 v) { rtu.isEmpty() ? slave.setHolding(a, v) : rtuSlave.setHolding(a, v); };
    const auto holding = [&](int a) { return rtu.isEmpty() ? slave.holding(a) : rtuSlave.holding(a); };

    // Lines may arrive several at a time: keep what is read, answer each
    // complete line.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    const auto answer = [&](const QString &line) {
        const QStringList parts = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool aOk = false, vOk = false;
        if (parts.size() >= 2 && parts.at(0) == QLatin1String("holding")) {
            const int a = parts.at(1).toInt(&aOk);
            if (aOk && a >= 0 && a < 65536 && parts.size() == 3) {
                const uint v = parts.at(2).toUInt(&vOk, 0);
                if (vOk && v <= 0xFFFF) {
                    setHolding(a, quint16(v));
                    out << "ok " << v << "\n";
                } else {
                    out << "error bad value\n";
                }
            } else if (aOk && a >= 0 && a < 65536 && parts.size() == 2) {
                out << "ok " << holding(a) << "\n";
            } else {
                out << "error bad address\n";
            }
        } else if (parts.size() == 1 && parts.at(0) == QLatin1String("accepted")) {
            out << "ok " << (rtu.isEmpty() ? slave.accepted() : rtuSlave.requestCount()) << "\n";
        } else if (parts.value(0) == QLatin1String("quit")) {
            QCoreApplication::quit();
        } else if (!parts.isEmpty()) {
            out << "error unknown command\n";
        }
        out.flush();
    };
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, int(n));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            answer(QString::fromUtf8(pending.left(end)));
            pending.remove(0, end + 1);
        }
    });
    const int rc = app.exec();
    slave.stop();
    rtuSlave.stop();
    return rc;
}
