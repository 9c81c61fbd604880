// The running scene page names its folder once, and every reader of the
// scene's files (the Modbus TCP hub's route lookup, the tunnel's address
// replacement, the gateway link, the runtime's own readers) reaches the
// files in that folder and no other, for local and cloud scenes of any name.
#include "ClientSession.h"
#include "Data/SceneInfo.h"
#include "MainWin.h"
#include "ProgramEntry.h"
#include "ProjectPage.h"
#include "L2Socket.h"
#include "ProjectWriter.h"
#include "RWSocket.h"
#include "RunningScene.h"
#include "SceneFolder.h"
#include "TunnelDestination.h"
#include "tcpModbus.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TstRunningSceneFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QByteArray oldHome;

    static bool writeIni(const QString& path, const QList<QPair<QString, QString>>& values)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSettings ini(path, QSettings::IniFormat);
        for (const auto& v : values)
            ini.setValue(v.first, v.second);
        ini.sync();
        return ini.status() == QSettings::NoError;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        ProgramEntry::finishStartUp(*qApp);
        MainWin::Prompts p;
        p.warning = [](QWidget*, const QString&, const QString& text) { qWarning() << text; };
        p.critical = [](const QString&, const QString& text) { qWarning() << text; };
        MainWin::setPrompts(p);
        enterLocalMode();
        setCurrentUserId(77);
        setCurrentUserName(QStringLiteral("Alice"));
    }

    void cleanupTestCase() { qputenv("HOME", oldHome); }

    void readersFindThePagesFiles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("local") << 0 << QStringLiteral("Press line");
        QTest::newRow("cloud") << 1 << QStringLiteral("Oven");
        QTest::newRow("cloud, encoded name") << 1 << QStringLiteral("Kiln/2 50%");
        QTest::newRow("local, non-ASCII") << 0 << QStringLiteral("Ofenlinie \u00fc\u4e2d");
        // Generated names over letters, digits, blanks and the characters
        // a cloud scene's folder name encodes (a local name is a folder
        // name as it lies on the disk, so it has no "/").
        const QString alphabet = QStringLiteral("abcXYZ019 -_.%:\\/\u00e9\u4e2d");
        QRandomGenerator gen(79);
        for (int i = 0; i < 8; ++i) {
            QString name = QStringLiteral("s");
            const int length = 1 + int(gen.bounded(12));
            const int kind = i % 2;
            while (name.size() <= length) {
                const QChar c = alphabet.at(int(gen.bounded(alphabet.size())));
                if (kind == 1 || c != QLatin1Char('/'))
                    name += c;
            }
            QTest::newRow(qPrintable(QStringLiteral("generated %1").arg(i))) << kind << name;
        }
    }

    void readersFindThePagesFiles()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        const quint64 sceneId = 4242;
        // Reference: where the scene lies below the test's home.
        const QString projects = home.path() + QStringLiteral("/Documents/Projects/");
        const QString folder = projects
            + (kind == 0 ? QStringLiteral("Local/") + name
                         : QStringLiteral("alice/%1/").arg(sceneId) + SceneFolder::folderName(name));
        QVERIFY(QDir().mkpath(folder));
        ProjectWriter writer;
        writer.withProjectIndex = true;
        writer.releaseVersion = 402;
        writer.screenResolution = QSize(800, 480);
        QString error;
        QVERIFY2(writer.write(folder, &error), qPrintable(error));
        QVERIFY(writeIni(folder + QStringLiteral("/connect.ini"),
                         {{QStringLiteral("127.0.0.1:1502"), QStringLiteral("72057594038059009")},
                          {QStringLiteral("127.0.0.2:1502new IP"), QStringLiteral("00-11-22-33-44-55:127.0.0.9:3636")},
                          {QStringLiteral("127.0.0.5:3637"), QStringLiteral("72057594038059010")}}));
        // Files where a wrong composition of the folder would look, each
        // naming other routes.
        const QList<QPair<QString, QString>> decoy = {
            {QStringLiteral("127.0.0.1:1502new IP"), QStringLiteral("00-11-22-33-44-66:127.0.0.8:3636")},
            {QStringLiteral("127.0.0.2:1502"), QStringLiteral("5")},
            {QStringLiteral("127.0.0.3:1502"), QStringLiteral("6")}};
        QVERIFY(writeIni(projects + QStringLiteral("connect.ini"), decoy));
        QVERIFY(writeIni(projects + folder + QStringLiteral("/connect.ini"), decoy));

        SceneInfo scene;
        scene.kind = quint8(kind);
        scene.access = 2;
        scene.sceneId = sceneId;
        scene.name = name;
        QWidget tab;
        tab.resize(400, 640);
        auto page = std::make_unique<ProjectPage>(&tab, &scene);
        ProjectPage::setRunningPage(page.get());

        QCOMPARE(QDir::cleanPath(page->sceneFolder()), QDir::cleanPath(folder));
        QCOMPARE(QDir::cleanPath(RunningScene::folder()), QDir::cleanPath(folder));
        {
            tcpModbus hub;
            QCOMPARE(hub.lookupRoute(QHostAddress(QStringLiteral("127.0.0.1")), 1502), int(tcpModbus::RouteRemoteTunnel));
            QCOMPARE(hub.lookupRoute(QHostAddress(QStringLiteral("127.0.0.2")), 1502), int(tcpModbus::RouteLocalTunnel));
            QCOMPARE(hub.lookupRoute(QHostAddress(QStringLiteral("127.0.0.3")), 1502), int(tcpModbus::RouteDirect));
            // The log's words for them.
            QCOMPARE(hub.routeText(QHostAddress(QStringLiteral("127.0.0.1")), 1502),
                     QStringLiteral("cloud device 72057594038059009"));
            QCOMPARE(hub.routeText(QHostAddress(QStringLiteral("127.0.0.2")), 1502),
                     QStringLiteral("gateway module 00-11-22-33-44-55:127.0.0.9:3636"));
            QCOMPARE(hub.routeText(QHostAddress(QStringLiteral("127.0.0.3")), 1502),
                     QStringLiteral("direct to 127.0.0.3:1502"));
        }
        {
            // A gateway link takes its own socket unless a cloud scene binds
            // its address to a device, whose channel it then waits for.
            L2Socket unbound;
            unbound.setDestination(QStringLiteral("127.0.0.6"), 3637, 0);
            QVERIFY(unbound.localPort() != 0);
            L2Socket bound;
            bound.setDestination(QStringLiteral("127.0.0.5"), 3637, 0);
            QCOMPARE(bound.localPort() != 0, kind == 0);
        }
        {
            TunnelDestination d;
            d.setAddress(QStringLiteral("127.0.0.2"));
            d.port = 1502;
            RWSocket tunnel(12, &d);
            QCOMPARE(tunnel.remoteAddress(), QHostAddress(QStringLiteral("127.0.0.9")));
        }
        ProjectPage::setRunningPage(nullptr);
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(home.path() + QStringLiteral("/Documents")).removeRecursively();
    }
};

QTEST_MAIN(TstRunningSceneFiles)
#include "tst_RunningSceneFiles.moc"
