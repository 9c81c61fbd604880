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

    CloudStandin server(options);
    server.registerHandler(new SessionCommands(&server));
    server.registerHandler(new AccountCommands(&server));
    server.registerHandler(new DiscoveryCommands(&server));
    auto *groups = new GroupCommands(&server, options.dataDir);
    server.registerHandler(groups);
    auto *scenes = new SceneCommands(&server, options.dataDir, groups);
    server.registerHandler(scenes);
    QString error;
    if (!server.start(&error))
        return fail(QStringLiteral("cannot listen: %1").arg(error));
    if (!scenes->startHttp(quint16(httpPort), &error))
        return fail(QStringLiteral("cannot listen for HTTP: %1").arg(error));
    if (!scenes->relay().start(options.address, quint16(relayPort), punchMask, &error))
        return fail(QStringLiteral("cannot bind the relay: %1").arg(error));

    SignalWatcher signalWatcher;
    if (!signalWatcher.install())
        return fail(QStringLiteral("cannot watch signals"));
    QObject::connect(&signalWatcher, &SignalWatcher::stopRequested, &app, &QCoreApplication::quit);

    ControlChannel control(&server);
    QObject::connect(&control, &ControlChannel::closed, &app, &QCoreApplication::quit);
    control.listen();

    printf("orvo-cloud-standin listening on %s:%u\n", qPrintable(server.hostText()), unsigned(server.port()));
    fflush(stdout);
    return app.exec();
}
