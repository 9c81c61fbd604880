// orvo-gateway-module-standin --host 127.0.0.x [--port 36350] [--search-port 3636]
//   [--plc-port 65535] [--name NAME] [--value N] [--plc HOST:PORT] [--rtu0 PATH] [--rtu1 PATH]
//   [--allow-remote]
// Prints "orvo-gateway-module-standin listening on HOST:PORT" once ready.
// Control lines on stdin, one answer line each: "get KEY", "set KEY VALUE",
// "shelllog" (percent-encoded lines), "scanfile PATH", "split N",
// "silent [off]", "version TEXT", "status TEXT", "connections", "raw HEX",
// "received [clear]" (every request as "get KEY", "set KEY VALUE", "commit",
// "version", "scan", "shell LINE", "password"; percent-encoded),
// "answerfrom ADDR" (search answers also sent from ADDR, before the usual one),
// "reset" (factory settings, logs emptied, connections dropped).
#include "GatewayModuleStandin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"host", "Address to listen on.", "address", "127.0.0.1"});
    parser.addOption({"port", "TCP port of the settings protocol (0: any).", "port", "36350"});
    parser.addOption({"search-port", "UDP port of the gateway search (0: none).", "port", "3636"});
    parser.addOption({"plc-port", "UDP port of the PLC information request (0: none).", "port", "65535"});
    parser.addOption({"name", "Module name.", "name", "GX7105"});
    parser.addOption({"value", "Device number in the PLC information answer.", "value", "1"});
    parser.addOption({"plc", "Modbus TCP PLC behind the module, reached through the tunnel on the search port.",
                      "host:port"});
    parser.addOption({"rtu0", "Modbus RTU line behind the module's port 0.", "path"});
    parser.addOption({"rtu1", "Modbus RTU line behind the module's port 1.", "path"});
    parser.addOption({"allow-remote", "Allow listening on a non-loopback address."});
    parser.process(app);

    GatewayModuleStandin::Options o;
    o.host = QHostAddress(parser.value("host"));
    if (o.host.isNull()) {
        std::fprintf(stderr, "not an address: %s\n", qPrintable(parser.value("host")));
        return 2;
    }
    if (!o.host.isLoopback() && !parser.isSet("allow-remote")) {
        std::fprintf(stderr, "refusing a non-loopback address without --allow-remote\n");
        return 2;
    }
    o.tcpPort = quint16(parser.value("port").toUInt());
    o.searchPort = quint16(parser.value("search-port").toUInt());
    o.plcPort = quint16(parser.value("plc-port").toUInt());
    o.name = parser.value("name");
    o.value = quint16(parser.value("value").toUInt());
    if (parser.isSet("plc")) {
        const QString spec = parser.value("plc");
        const int colon = spec.lastIndexOf(QLatin1Char(':'));
        o.plc = QHostAddress(spec.left(colon));
        o.plcTcpPort = quint16(spec.mid(colon + 1).toUInt());
        if (colon <= 0 || o.plc.isNull() || o.plcTcpPort == 0 || (!o.plc.isLoopback() && !parser.isSet("allow-remote"))) {
            std::fprintf(stderr, "bad --plc %s (loopback only without --allow-remote)\n", qPrintable(spec));
            return 2;
        }
    }
    o.rtuLine[0] = parser.value("rtu0");
    o.rtuLine[1] = parser.value("rtu1");
    GatewayModuleStandin module(o);
    if (!module.isListening()) {
        std::fprintf(stderr, "cannot listen on %s:%u\n", qPrintable(o.host.toString()), unsigned(o.tcpPort));
        return 1;
    }
    std::printf("orvo-gateway-module-standin listening on %s:%u\n", qPrintable(o.host.toString()),
                unsigned(module.tcpPort()));
    std::fflush(stdout);
    // Raw reads: several lines may come in one piece, and a buffered
    // stream would keep the later ones until more input arrives.
    QByteArray pending;
    QSocketNotifier notifier(0, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n <= 0) {
            notifier.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buffer, int(n));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).remove(QLatin1Char('\r'));
            pending.remove(0, end + 1);
            std::printf("%s\n", qPrintable(module.control(line)));
        }
        std::fflush(stdout);
    });
    return app.exec();
}
