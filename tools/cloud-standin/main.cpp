#include "AccountCommands.h"
#include "CloudStandin.h"
#include "ControlChannel.h"
#include "DiscoveryCommands.h"
#include "GroupCommands.h"
#include "SceneCommands.h"
#include "SessionCommands.h"
#include "SignalWatcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {
// Must match the client's acknowledgement key setting.
const char DefaultAckKey[] = "dunmarshOrvoAck!";
// Must match the client's "punch mask" setting.
const char DefaultPunchMask[] = "5a3c96e1a50f7b2d";

int fail(const QString &message)
{
    fprintf(stderr, "orvo-cloud-standin: %s\n", qPrintable(message));
    return 2;
}

struct Ports {
    quint16 http = 0;
    quint16 relay = 0;
    QByteArray punchMask;
};

// The server with its command families over options.dataDir, listening;
// null (and *error) when a port or the data folder cannot be had.
std::unique_ptr<CloudStandin> startService(const CloudStandin::Options &options, const Ports &ports, QString *error)
{
    auto server = std::make_unique<CloudStandin>(options);
    server->registerHandler(new SessionCommands(server.get()));
    server->registerHandler(new AccountCommands(server.get()));
    server->registerHandler(new DiscoveryCommands(server.get()));
    auto *groups = new GroupCommands(server.get(), options.dataDir);
    server->registerHandler(groups);
    auto *scenes = new SceneCommands(server.get(), options.dataDir, groups);
    server->registerHandler(scenes);
    QString why;
    if (!server->start(&why)) {
        *error = QStringLiteral("cannot listen: %1").arg(why);
        return nullptr;
    }
    if (!scenes->startHttp(ports.http, &why)) {
        *error = QStringLiteral("cannot listen for HTTP: %1").arg(why);
        return nullptr;
    }
    if (!scenes->relay().start(options.address, ports.relay, ports.punchMask, &why)) {
        *error = QStringLiteral("cannot bind the relay: %1").arg(why);
        return nullptr;
    }
    return server;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvo-cloud-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in cloud service for Orvo tests"));
    parser.addHelpOption();
    const QCommandLineOption hostOpt(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("TCP and UDP port (0 picks one)."),
                                     QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption dataOpt(QStringLiteral("data"), QStringLiteral("Folder of the account database."),
                                     QStringLiteral("dir"));
    const QCommandLineOption ackOpt(QStringLiteral("ack-key"),
                                    QStringLiteral("16-character key of the signed-in-elsewhere acknowledgement."),
                                    QStringLiteral("key"), QString::fromLatin1(DefaultAckKey));
    const QCommandLineOption remoteOpt(QStringLiteral("allow-remote"),
                                       QStringLiteral("Allow listening on a non-loopback address."));
    const QCommandLineOption httpPortOpt(QStringLiteral("http-port"),
                                         QStringLiteral("Port of the scene file server (0 picks one)."),
                                         QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption relayPortOpt(QStringLiteral("relay-port"),
                                          QStringLiteral("UDP port of the device channel relay (0 picks one)."),
                                          QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption punchMaskOpt(QStringLiteral("punch-mask"),
                                          QStringLiteral("16 hex digits the client masks punch tokens with."),
                                          QStringLiteral("hex"), QString::fromLatin1(DefaultPunchMask));
    parser.addOptions({hostOpt, portOpt, dataOpt, ackOpt, remoteOpt, httpPortOpt, relayPortOpt, punchMaskOpt});
    parser.process(app);

    CloudStandin::Options options;
    QString host = parser.value(hostOpt);
    if (host == QLatin1String("localhost"))
        host = QStringLiteral("127.0.0.1");
    options.address = QHostAddress(host);
    if (options.address.isNull())
        return fail(QStringLiteral("--host needs an IP address"));
    if (!options.address.isLoopback() && !parser.isSet(remoteOpt))
        return fail(QStringLiteral("refusing to listen on %1 without --allow-remote").arg(host));
    bool ok = false;
    const uint port = parser.value(portOpt).toUInt(&ok);
    if (!ok || port > 0xFFFF)
        return fail(QStringLiteral("--port needs a number from 0 to 65535"));
    options.port = quint16(port);
    if (!parser.isSet(dataOpt))
        return fail(QStringLiteral("--data DIR is required"));
    options.dataDir = parser.value(dataOpt);
    const uint httpPort = parser.value(httpPortOpt).toUInt(&ok);
    if (!ok || httpPort > 0xFFFF)
        return fail(QStringLiteral("--http-port needs a number from 0 to 65535"));
    const uint relayPort = parser.value(relayPortOpt).toUInt(&ok);
    if (!ok || relayPort > 0xFFFF)
        return fail(QStringLiteral("--relay-port needs a number from 0 to 65535"));
    const QByteArray maskText = parser.value(punchMaskOpt).toLatin1();
    const QByteArray punchMask = QByteArray::fromHex(maskText);
    if (maskText.size() != 16 || punchMask.size() != 8 || punchMask.toHex() != maskText.toLower())
        return fail(QStringLiteral("--punch-mask needs 16 hex digits"));
    options.ackKey = parser.value(ackOpt).toLatin1();
    if (options.ackKey.size() != 16)
        return fail(QStringLiteral("--ack-key needs exactly 16 characters"));

    const Ports ports{quint16(httpPort), quint16(relayPort), punchMask};
    QString error;
    std::unique_ptr<CloudStandin> server = startService(options, ports, &error);
    if (!server)
        return fail(error);

    SignalWatcher signalWatcher;
    if (!signalWatcher.install())
        return fail(QStringLiteral("cannot watch signals"));
    QObject::connect(&signalWatcher, &SignalWatcher::stopRequested, &app, &QCoreApplication::quit);

    ControlChannel control(server.get());
    QObject::connect(&control, &ControlChannel::closed, &app, &QCoreApplication::quit);
    // A test suite that wants every case on a service as just started asks
    // for that here rather than starting a process for each case.
    control.setRenewer([&](const QString &dataDir, QString *why) -> CloudStandin * {
        CloudStandin::Options fresh = options;
        fresh.dataDir = dataDir;
        // A client still running holds the old service's push ids.
        const quint64 nextPush = server ? server->peekNextNotifyId() : 1;
        // The old service goes first: its ports must be free for the new one.
        control.setServer(nullptr);
        server.reset();
        server = startService(fresh, ports, why);
        if (!server) {
            fail(*why);
            QCoreApplication::exit(2);
        }
        server->notifyIdUsed(nextPush - 1);
        control.setServer(server.get());
        return server.get();
    });
    control.listen();

    printf("orvo-cloud-standin listening on %s:%u\n", qPrintable(server->hostText()), unsigned(server->port()));
    fflush(stdout);
    return app.exec();
}
