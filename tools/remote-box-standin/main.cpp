// Stand-in remote box: orvo-remotebox-standin --host 127.0.0.x [--port 3636] [--allow-remote]
//   [--serial0 PATH] [--serial1 PATH] [--tcp0 HOST:PORT] [--tcp1 HOST:PORT] [--silent]
//   [--rtu0 PATH] [--rtu1 PATH] [--rtu-flavour modbus|dvp] [--plc HOST:PORT]
#include "ModbusRtuBridge.h"
#include "ModbusTcpRecordBridge.h"
#include "RemoteBoxServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    ssize_t r = ::write(s_signalPipe[1], &c, 1);
    (void)r;
}

bool attachTcpOption(RemoteBoxServer &box, int portBit, const QString &spec)
{
    const int colon = spec.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    return box.attachTcp(portBit, QHostAddress(spec.left(colon)), quint16(spec.mid(colon + 1).toUInt()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"host", "Address to listen on (loopback).", "address", "127.0.0.1"});
    parser.addOption({"port", "UDP port.", "port", "3636"});
    parser.addOption({"serial0", "Serial device behind port 0.", "path"});
    parser.addOption({"serial1", "Serial device behind port 1.", "path"});
    parser.addOption({"tcp0", "TCP peer behind port 0.", "host:port"});
    parser.addOption({"tcp1", "TCP peer behind port 1.", "host:port"});
    parser.addOption({"silent", "Do not answer data packets."});
    parser.addOption({"rtu0", "Modbus RTU line behind port 0 (records become RTU frames).", "path"});
    parser.addOption({"rtu1", "Modbus RTU line behind port 1.", "path"});
    parser.addOption({"rtu-flavour", "Records of the RTU lines: modbus or dvp.", "name", "modbus"});
    parser.addOption({"plc", "Modbus TCP PLC that answers the Modbus TCP records, whatever they name.", "host:port"});
    parser.addOption({"allow-remote", "Allow listening on a non-loopback address."});
    parser.process(app);

    RemoteBoxServer box;
    const QHostAddress host(parser.value("host"));
    const quint16 port = quint16(parser.value("port").toUInt());
    if (!host.isNull() && !host.isLoopback() && !parser.isSet("allow-remote")) {
        std::fprintf(stderr, "refusing to listen on %s without --allow-remote\n", qPrintable(parser.value("host")));
        return 2;
    }
    if (host.isNull() || !box.listen(host, port)) {
        std::fprintf(stderr, "cannot listen on %s:%u\n", qPrintable(parser.value("host")), unsigned(port));
        return 1;
    }
    if (parser.isSet("silent"))
        box.setDataMode(RemoteBoxServer::Silent);
    const char *serialOpts[] = {"serial0", "serial1"};
    const char *tcpOpts[] = {"tcp0", "tcp1"};
    for (int bit = 0; bit < 2; ++bit) {
        if (parser.isSet(serialOpts[bit]) && !box.attachSerial(bit, parser.value(serialOpts[bit]))) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(parser.value(serialOpts[bit])));
            return 1;
        }
        if (parser.isSet(tcpOpts[bit]) && !attachTcpOption(box, bit, parser.value(tcpOpts[bit]))) {
            std::fprintf(stderr, "cannot reach %s\n", qPrintable(parser.value(tcpOpts[bit])));
            return 1;
        }
        const QString rtu = parser.value(bit == 0 ? "rtu0" : "rtu1");
        if (!rtu.isEmpty()) {
            const auto flavour = parser.value("rtu-flavour") == "dvp" ? ModbusRtuBridge::DeltaDvp : ModbusRtuBridge::Modbus;
            auto *bridge = new ModbusRtuBridge(flavour, &box);
            if (!bridge->open(rtu)) {
                std::fprintf(stderr, "cannot open %s\n", qPrintable(rtu));
                return 1;
            }
            bridge->attachTo(box, bit);
        }
    }

    if (parser.isSet("plc")) {
        const QString spec = parser.value("plc");
        const int colon = spec.lastIndexOf(QLatin1Char(':'));
        const QHostAddress plc(spec.left(colon));
        if (colon <= 0 || plc.isNull() || (!plc.isLoopback() && !parser.isSet("allow-remote"))) {
            std::fprintf(stderr, "bad --plc %s (loopback only without --allow-remote)\n", qPrintable(spec));
            return 2;
        }
        (new ModbusTcpRecordBridge(plc, quint16(spec.mid(colon + 1).toUInt()), &box))->attachTo(box);
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_signalPipe) != 0)
        return 1;
    QSocketNotifier notifier(s_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    std::printf("listening %s:%u\n", qPrintable(box.address().toString()), unsigned(box.port()));
    std::fflush(stdout);
    return app.exec();
}
