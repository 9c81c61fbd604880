// Stand-in gateway for manual runs: answers the gateway link's datagrams
// from a simulated PLC memory. With --control, lines on standard input:
// "vw OFFSET [VALUE]" reads (or sets) the V memory word at that byte
// offset, "received" the datagrams taken so far; answers "ok N".
#include "GatewayServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QtEndian>
#include <cstdio>
#include <unistd.h>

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
    // V memory is area 0x84, block 1, on the wire.
    const auto answer = [&server](const QStringList &a) -> QString {
        bool offsetOk = false, valueOk = false;
        const int offset = a.value(1).toInt(&offsetOk);
        if (a.value(0) == QLatin1String("vw") && offsetOk && offset >= 0 && offset < 65536 && a.size() <= 3) {
            if (a.size() == 3) {
                const uint v = a.at(2).toUInt(&valueOk, 0);
                if (!valueOk || v > 0xFFFF)
                    return QStringLiteral("err bad value");
                uchar b[2];
                qToBigEndian<quint16>(quint16(v), b);
                server.plc().setMemory(0x84, 1, offset, QByteArray(reinterpret_cast<const char *>(b), 2));
            }
            const QByteArray m = server.plc().memory(0x84, 1).mid(offset, 2).leftJustified(2, '\0');
            return QStringLiteral("ok %1").arg(qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(m.constData())));
        }
        if (a.size() == 1 && a.at(0) == QLatin1String("received"))
            return QStringLiteral("ok %1").arg(server.received().size());
        return QStringLiteral("err unknown control line");
    };
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(p.isSet("control"));
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buffer, int(n));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).simplified();
            pending.remove(0, end + 1);
            std::printf("%s\n", qPrintable(answer(line.split(QLatin1Char(' '), Qt::SkipEmptyParts))));
        }
        std::fflush(stdout);
    });
    return app.exec();
}
