#include "ScenePeer.h"

#include "ClientSession.h"
#include "InitManagment.h"
#include "MainWindow.h"
#include "NetworkConfig.h"
#include "NotifyPage.h"
#include "ProgramEntry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QHostAddress>
#include <QSettings>
#include <QTimer>

// orvo-scene-peer --host H --port P --account NAME --password PW [--notify-interval MS]
// Runs in the folder it is started in; the caller sets HOME and the XDG
// folders so the settings and scene folders are this client's own.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ProgramEntry::registerMetaTypes();
    ProgramEntry::setUpLogging(QDir::currentPath() + QStringLiteral("/logs"));
    ProgramEntry::finishStartUp(app);

    QCommandLineParser parser;
    auto option = [](const char* name, const char* text) {
        return QCommandLineOption(QLatin1String(name), QLatin1String(text), QStringLiteral("value"));
    };
    const QCommandLineOption host = option("host", "Cloud service address.");
    const QCommandLineOption port = option("port", "Cloud service port.");
    const QCommandLineOption account = option("account", "Account name.");
    const QCommandLineOption password = option("password", "Password.");
    const QCommandLineOption notifyInterval = option("notify-interval", "How often pushes are taken in (ms).");
    parser.addOptions({host, port, account, password, notifyInterval});
    parser.process(app);
    if (!parser.isSet(host) || !parser.isSet(port) || !parser.isSet(account)) {
        ScenePeer::say(QStringLiteral("error --host, --port and --account are needed"));
        return 2;
    }
    // A test program: it talks to a stand-in on this machine only.
    if (!QHostAddress(parser.value(host)).isLoopback()) {
        ScenePeer::say(QStringLiteral("error --host must be a loopback address"));
        return 2;
    }

    {
        // English texts, and no update check against the real service.
        QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
        settings.setValue(QStringLiteral("language"), 0);
        settings.setValue(QStringLiteral("UpdateOnline"), 0);
    }
    auto* controller = new InitManagment();
    // The controller loads the configuration file: the service named here wins.
    NetworkConfig* cfg = NetworkConfig::getInstance();
    cfg->ServerName = cfg->ServerNameTest = parser.value(host);
    cfg->ServerPort = cfg->ServerPortTest = parser.value(port).toUShort();
    cfg->IsTestMode = 0;

    ScenePeer peer(controller);
    if (parser.isSet(notifyInterval))
        controller->window()->notifyTab()->setProcessInterval(parser.value(notifyInterval).toInt());
    // After the controller's own start-up, which opens local mode.
    QTimer::singleShot(50, &peer, [&] {
        QString error;
        if (!peer.signIn(parser.value(account), parser.value(password), &error)) {
            ScenePeer::say(QStringLiteral("error ") + error);
            QCoreApplication::exit(1);
            return;
        }
        ScenePeer::say(QStringLiteral("signed-in %1").arg(parser.value(account)));
    });
    const int code = app.exec();
    setQuitting(true);
    delete controller;
    return code;
}
