#include "ClientSession.h"
#include "FaultingVfs.h"
#include "MainWindow.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "ProgramEntry.h"
#include "SystemTrayIcon.h"
#include "NotifyPage.h"
#include "TcpToServer.h"
#include "UserLoginProcessor.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QHostAddress>
#include <QSettings>

#include <cstdio>

// orvo-push-writer --host H --port P --account NAME --password PW
// Signs in and takes the service's pushes into the local cache of the
// folder it runs in, as the client does: cloud link, then the Notify tab
// (not shown, and not signed in itself, so it never trims the cache).
// Prints "signed-in <account id>" once pushes are taken in. With
// ORVO_KILL_AT_CALL=N set, it kills itself at the Nth write, sync or unlink
// of the cache (its journal included) counted from the first push received.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int killAt = qEnvironmentVariableIntValue("ORVO_KILL_AT_CALL");
    if (killAt > 0)
        FaultingVfs::install();
    QApplication app(argc, argv);
    ProgramEntry::registerMetaTypes();
    QCommandLineParser parser;
    auto option = [](const char* name) { return QCommandLineOption(QLatin1String(name), QString(), QStringLiteral("v")); };
    const QCommandLineOption host = option("host"), port = option("port"), account = option("account"),
                             password = option("password");
    parser.addOptions({host, port, account, password});
    parser.process(app);
    // A test program: it talks to a stand-in on this machine only.
    if (!QHostAddress(parser.value(host)).isLoopback()) {
        std::fprintf(stderr, "--host must be a loopback address\n");
        return 2;
    }
    QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("last server"));
    NetworkConfig* cfg = NetworkConfig::getInstance();
    cfg->ServerName = cfg->ServerNameTest = parser.value(host);
    cfg->ServerPort = cfg->ServerPortTest = parser.value(port).toUShort();
    cfg->IsTestMode = 0;

    NotifyPage tab(nullptr, 1);
    bool armed = false;
    QObject::connect(TcpToServer::getInstance(), &TcpToServer::readyRcvNotify, &tab,
                     [&tab, &armed, killAt](NotifyInfoIncludeHeader& n) {
                         if (killAt > 0 && !armed) {
                             armed = true;
                             FaultingVfs::killAt(killAt);
                         }
                         tab.enqueueNotify(n);
                     });
    const QString name = parser.value(account);
    QList<quint64> ids;
    if (!connectValidServer(name)) {
        std::fprintf(stderr, "no server\n");
        return 1;
    }
    const QPair<quint8, quint64> login = userLogin(name, parser.value(password), ids, 0);
    if (login.first != 1) {
        std::fprintf(stderr, "sign-in refused (%d)\n", int(login.first));
        return 1;
    }
    setCurrentUserName(name);
    setCurrentUserId(login.second);
    enterOnlineMode();
    createAccountTables(login.second);
    std::printf("signed-in %llu\n", static_cast<unsigned long long>(login.second));
    std::fflush(stdout);
    return app.exec();
}
