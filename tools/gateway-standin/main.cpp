// Stand-in gateway for manual runs: answers the gateway link's datagrams
// from a simulated PLC memory. With --control, lines on standard input:
// "vw OFFSET [VALUE]" reads (or sets) the V memory word at that byte
// offset, "received" the datagrams taken so far; answers "ok N".
#include "GatewayServer.h"
#include "PlcControlLines.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({{"host", "listen"}, "Address to listen on (loopback by default).", "address", "127.0.0.1"});
    p.addOption({"port", "UDP port.", "port", "5000"});
    p.addOption({"allow-remote", "Allow listening on a non-loopback address."});
    p.addOption({"control", "Take control lines on standard input (and end with it)."});
    p.process(app);
    const QHostAddress host(p.value("host"));
    bool ok = false;
    const int port = p.value("port").toInt(&ok);
    if (host.isNull() || !ok || port < 1 || port > 65535) {
        std::fprintf(stderr, "bad address or port\n");
        return 2;
    }
    if (!host.isLoopback() && !p.isSet("allow-remote")) {
        std::fprintf(stderr, "refusing to listen on %s without --allow-remote\n", qPrintable(host.toString()));
        return 2;
    }
    GatewayServer server;
    if (!server.listen(host, quint16(port))) {
        std::fprintf(stderr, "cannot listen on %s:%d\n", qPrintable(host.toString()), port);
        return 1;
    }
    std::printf("gateway stand-in on %s:%d\n", qPrintable(host.toString()), port);
    std::fflush(stdout);
    PlcControlLines control(server.plc(), [&server] { return int(server.received().size()); });
    if (p.isSet("control"))
        control.listen();
    return app.exec();
}
