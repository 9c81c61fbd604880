#include "CloudStandinProcess.h"

#include "AlarmMonitorSink.h"
#include "ClientSession.h"
#include "CommRegistry.h"
#include "Data/SceneInfo.h"
#include "HintMsgPage.h"
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "ProjectManagementPage.h"
#include "ProjectPage.h"
#include "ProjectWriter.h"
#include "SceneConnectFile.h"
#include "SceneProcessor.h"
#include "UserLoginProcessor.h"

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Records what the alarm monitoring page is handed.
class RecordingSink : public AlarmMonitorSink
{
public:
    ~RecordingSink() override { qDeleteAll(connections); }
    void queryMonitorStatus() override { calls << QStringLiteral("query"); }
    void setSceneAlarms(const QList<AnalogAlarm>& a, const QList<DiscreteAlarm>& d) override
    {
        analog = a;
        discrete = d;
    }
    void setTagConnectionTable(const QHash<qint32, CommVariable>& v) override { variables = v.size(); }
    void setConnectionInfoList(const QList<CConnectionInfo*>& c) override
    {
        qDeleteAll(connections);
        connections = c;
    }
    void setTagTable(const QHash<int, TagRecord>& t) override { tags = t.keys(); }
    void setConnectionNameList(const QList<int>& ids) override { connectionIds = ids; }
    void stopAlarmMonitor() override { calls << QStringLiteral("stop"); }
    void closeAndStopAlarmMonitor() override { calls << QStringLiteral("close"); }
    void showPage() override { calls << QStringLiteral("show"); }

    QStringList calls;
    QList<AnalogAlarm> analog;
    QList<DiscreteAlarm> discrete;
    int variables = 0;
    QList<CConnectionInfo*> connections;
    QList<int> tags;
    QList<int> connectionIds;
};

// The alarm monitoring entry of a cloud scene's management page.
class TstSceneAlarmEntry : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    QTemporaryDir home;
    QTemporaryDir fixture;
    QByteArray oldHome;
    quint64 alice = 0;
    quint64 device = 0;
    int sceneCount = 0;

    QString ok(const QString& line)
    {
        QString rest;
        if (!standin.commandOk(line, &rest))
            return QStringLiteral("<failed %1>").arg(line);
        return rest;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<InputPacket>("InputPacket&");
        qRegisterMetaType<QString>("QString&");
        QVERIFY(home.isValid() && fixture.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());

        ProjectWriter w;
        w.withProjectIndex = true;
        w.releaseVersion = 402;
        w.screenResolution = QSize(800, 480);
        w.connections << ProjectWriter::Connection{1, QStringLiteral("Box"), 1, QStringLiteral("Modicon MODBUS"), 0,
                                                   QString(), 0}
                      << ProjectWriter::Connection{2, QStringLiteral("Tcp"), 1,
                                                   QStringLiteral("Modicon MODBUS TCP/IP"), 0,
                                                   QStringLiteral("127.0.0.88"), 5021};
        const auto tag = [](int id, int connection, const char* address) {
            ProjectWriter::Tag t;
            t.id = id;
            t.name = QStringLiteral("t%1").arg(id);
            t.connection = connection;
            t.dataType = 4;
            t.length = 2;
            t.address = QString::fromLatin1(address);
            return t;
        };
        w.tags << tag(10, 1, "4x40001") << tag(11, 1, "4x40002") << tag(20, 2, "4x40001");
        const auto analog = [](int id, int tagId, qint8 kind, double limit) {
            AnalogAlarm a;
            a.id = id;
            a.tagId = tagId;
            a.limitKind = kind;
            a.limit = limit;
            a.text = QStringLiteral("a%1").arg(id);
            return a;
        };
        // a2's limit tag 99 has no connection; a3's limit tag 11 has one.
        w.analogAlarms << analog(1, 10, 0, 50) << analog(2, 10, 2, 99) << analog(3, 10, 2, 11);
        DiscreteAlarm d;
        d.id = 4;
        d.tagId = 11;
        d.bit = 0;
        d.text = QStringLiteral("d4");
        w.discreteAlarms << d;
        QString error;
        QVERIFY2(w.write(fixture.path(), &error), qPrintable(error));
        QFile::remove(fixture.path() + QStringLiteral("/connect.ini"));
        QFile::remove(fixture.path() + QStringLiteral("/version.ini"));

        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        alice = ok(QStringLiteral("adduser alice pw-a alice@example.test")).toULongLong();
        device = ok(QStringLiteral("adddevice alice 00-1B-2C-3D-00-01 Press")).toULongLong();
        QVERIFY(alice && device);
        enterLocalMode();
        QList<quint64> groups;
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), groups, 0);
        QCOMPARE(r.first, quint8(1));
        setCurrentUserId(r.second);
        setCurrentUserName(QStringLiteral("alice"));
        enterOnlineMode();
    }

    void cleanupTestCase()
    {
        ProjectPage::setRunningPage(nullptr);
        qputenv("HOME", oldHome);
    }

    void entry_data()
    {
        QTest::addColumn<int>("boundEntry");      // -1 none
        QTest::addColumn<QString>("monitorDriver"); // pre-set driver text of connectForMonitor.ini entry 0
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("nothing bound")
            << -1 << QString() << true << "Select devices before monitoring!" << QStringList{"stop"};
        QTest::newRow("driver text differs")
            << 0 << "Other driver" << false << "Select devices before monitoring!" << QStringList{};
        QTest::newRow("bound without alarms")
            << 1 << QString() << true << "There are no alarms including extern tags in the scene."
            << QStringList{"stop"};
        QTest::newRow("not running, no alarms")
            << 1 << QString() << false << "There are no alarms including extern tags in the scene." << QStringList{};
        QTest::newRow("monitored") << 0 << QString() << false << "" << QStringList{"query", "show"};
    }

    void entry()
    {
        QFETCH(int, boundEntry);
        QFETCH(QString, monitorDriver);
        QFETCH(bool, running);
        QFETCH(QString, message);
        QFETCH(QStringList, calls);
        SceneInfo scene;
        scene.kind = 1;
        scene.access = 2;
        scene.name = QStringLiteral("Alarm%1").arg(++sceneCount);
        scene.version = QStringLiteral("1");
        scene.sceneId = ok(QStringLiteral("addscene alice %1 %2").arg(scene.name, fixture.path())).toULongLong();
        scene.ownerId = alice;
        scene.ownerName = QStringLiteral("alice");
        std::unique_ptr<ProjectPage> page(new ProjectPage(nullptr, &scene));
        ProjectPage::setRunningPage(page.get());
        page->show();
        ProjectManagementPage* manage = page->managementPage;
        RecordingSink sink;
        manage->setAlarmMonitorSink(&sink);
        if (boundEntry >= 0)
            QCOMPARE(modifySceneDeviceList(scene.sceneId, {{quint16(boundEntry), device}}), quint8(1));
        QVERIFY(standin.commandOk(QStringLiteral("scenemonitor %1 %2").arg(scene.sceneId).arg(running ? "on" : "off")));
        if (!monitorDriver.isEmpty()) {
            QVERIFY(manage->ensureLocalCopy());
            // With connect.ini in place the copy stays as it is.
            manage->ensureConnectFile();
            QSettings ini(page->sceneFolder() + QStringLiteral("/connectForMonitor.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Connect 0"), QStringLiteral("192.168.125.1:3636"));
            ini.setValue(QStringLiteral("Connect 0 cid"), 1);
            ini.setValue(QStringLiteral("Connect 0 driverType"), monitorDriver);
            ini.setValue(QStringLiteral("connect count"), 1);
        }

        manage->on_showAlarmMonitor();
        const QString shown =
            manage->hintPanel()->isVisible() ? manage->hintPanel()->messageLabel()->text() : QString();
        QCOMPARE(shown, message);
        QCOMPARE(sink.calls, calls);
        QVERIFY(commServiceList().isEmpty());
        QVERIFY(QFile::exists(page->sceneFolder() + QStringLiteral("/connectForMonitor.ini")));
        if (!message.isEmpty())
            return;

        // Alarms of the monitored connection, without the one whose limit
        // tag has no connection.
        QList<int> analogIds;
        for (const AnalogAlarm& a : sink.analog)
            analogIds << a.id;
        std::sort(analogIds.begin(), analogIds.end());
        QCOMPARE(analogIds, (QList<int>{1, 3}));
        QCOMPARE(sink.discrete.size(), 1);
        QCOMPARE(sink.discrete.first().id, 4);
        QVERIFY(sink.variables > 0);
        QCOMPARE(sink.connectionIds, (QList<int>{1, 2}));
        QCOMPARE(sink.connections.size(), 1);
        QCOMPARE(quint64(sink.connections.first()->deviceId), device);
        QCOMPARE(sink.connections.first()->connectionNumber, 1);
        QVERIFY(sink.tags.contains(10));

        // A second entry releases the first one's copies.
        manage->on_showAlarmMonitor();
        QCOMPARE(manage->monitoredConnectionList().size(), 1);
        QCOMPARE(manage->monitoredAnalogAlarms().size(), 2);
        QCOMPARE(manage->monitoredDeviceTable().size(), 1);
    }
};

QTEST_MAIN(TstSceneAlarmEntry)
#include "tst_SceneAlarmEntry.moc"
