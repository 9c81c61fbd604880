/*
 * Drives the alarm monitoring entry of a cloud scene against a service process that the test
 * starts itself. initTestCase writes one project fixture, has the service create an account and a
 * device by text commands, and logs in through the client's own calls; each case then adds a scene
 * of its own made from that fixture. The table test calls the entry slot directly, while the other
 * test goes by the row's click, the selection page and the start slot. Results are read from the
 * pages and from the service's monitor command, so both sides have to agree. HOME, the login and
 * the running page are process-wide, so the set-up must come before any scene is opened.
 */
#include "CloudStandinProcess.h"

#include "CAlarmMonitorSetting.h"
#include "CAlarmMonitorVarListPage.h"
#include "CAlarmMonitorVarModel.h"
#include "CSelectAlarmVarPage.h"
#include "ClientSession.h"
#include "CommRegistry.h"
#include "Data/SceneInfo.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "ProjectManagementPage.h"
#include "ProjectPage.h"
#include "ProjectWriter.h"
#include "SceneConnectFile.h"
#include "SceneProcessor.h"
#include "TagServiceState.h"
#include "UserLoginProcessor.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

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
    // Raised before each use, so the scenes are named Alarm1, Alarm2 and so on, and no two cases
    // share a name.
    int sceneCount = 0;

    // A failed command does not fail the test here: it comes back as "<failed ...>", which
    // toULongLong reads as 0, so the caller's check of an id trips.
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
        // Queued arguments are looked up by type name, and a non-const reference keeps its "&"
        // there, so registering the plain type would not match.
        qRegisterMetaType<InputPacket>("InputPacket&");
        qRegisterMetaType<QString>("QString&");
        QVERIFY(home.isValid() && fixture.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());

        ProjectWriter w;
        w.withProjectIndex = true;
        w.releaseVersion = 402;
        w.screenResolution = QSize(800, 480);
        // Connection numbers count from 1, but the entries a device is bound to count from 0:
        // entry 0 is connection 1 (Box), entry 1 is connection 2 (Tcp).
        w.connections << ProjectWriter::Connection{1, QStringLiteral("Box"), 1, QStringLiteral("Modicon MODBUS"), 0,
                                                   QString(), 0}
                      << ProjectWriter::Connection{2, QStringLiteral("Tcp"), 1,
                                                   QStringLiteral("Modicon MODBUS TCP/IP"), 0,
                                                   QStringLiteral("127.0.0.88"), 5021};
        // Tags 10 and 11 lie on connection 1 and tag 20 on connection 2. No alarm below uses tag
        // 20, which makes connection 2 the one without alarms.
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
        // The kind decides how the limit is read. a1 has kind 0 and limit 50, a plain number, and
        // is kept though no tag 50 exists; with kind 2 the limit is a tag id.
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
        // Scenes made from the fixture bring no connection file, so the bindings a case meets are
        // the ones it sets itself.
        QFile::remove(fixture.path() + QStringLiteral("/connect.ini"));
        QFile::remove(fixture.path() + QStringLiteral("/version.ini"));

        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        // Both server pairs get the same endpoint, and this has to stand before connectValidServer
        // below.
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        alice = ok(QStringLiteral("adduser alice pw-a alice@example.test")).toULongLong();
        device = ok(QStringLiteral("adddevice alice 00-1B-2C-3D-00-01 Press")).toULongLong();
        QVERIFY(alice && device);
        enterLocalMode();
        QList<quint64> groups;
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        // The first value of the answer is the result code, 1 for success, and the second the user
        // id. The session goes online only after that id and the name are set.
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

    // A new own cloud scene from the fixture, its page running.
    std::unique_ptr<ProjectPage> openScene(SceneInfo& scene)
    {
        scene.kind = 1;
        scene.access = 2;
        scene.name = QStringLiteral("Alarm%1").arg(++sceneCount);
        scene.version = QStringLiteral("1");
        // The service gives out the scene id, so the scene has to be added there before the page
        // is built on it.
        scene.sceneId = ok(QStringLiteral("addscene alice %1 %2").arg(scene.name, fixture.path())).toULongLong();
        scene.ownerId = alice;
        scene.ownerName = QStringLiteral("alice");
        // The page gets the address of the caller's SceneInfo. Both callers declare the scene
        // ahead of the page, so it outlives the page.
        std::unique_ptr<ProjectPage> page(new ProjectPage(nullptr, &scene));
        ProjectPage::setRunningPage(page.get());
        page->show();
        return page;
    }

    // A failed command answers with text starting with "<" and so counts as not running. Qt Test
    // runs only slots without parameters, so this helper is not taken for a test.
    bool serviceRunning(quint64 sceneId) { return ok(QStringLiteral("monitor %1").arg(sceneId)).startsWith('1'); }

    void entry_data()
    {
        QTest::addColumn<int>("boundEntry");        // -1 none
        QTest::addColumn<QString>("monitorDriver"); // pre-set driver text of connectForMonitor.ini entry 0
        QTest::addColumn<bool>("inBothFiles");      // the same driver text in connect.ini entry 0
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("message");
        // Has a meaning only together with running: a service that was off stays off either way.
        QTest::addColumn<bool>("stops");
        QTest::newRow("nothing bound") << -1 << QString() << false << true << "Select devices before monitoring!"
                                       << true;
        QTest::newRow("driver text differs")
            << 0 << "Other driver" << false << false << "Select devices before monitoring!" << false;
        // Entry 1 is the Tcp connection, whose single tag has no alarm. The device is bound, yet
        // nothing can be monitored, and a running service is ended.
        QTest::newRow("bound without alarms")
            << 1 << QString() << false << true << "There are no alarms including extern tags in the scene." << true;
        QTest::newRow("not running, no alarms")
            << 1 << QString() << false << false << "There are no alarms including extern tags in the scene."
            << false;
        // The files pair the device with the connection, but no connection
        // record of the project carries that driver.
        QTest::newRow("no connection reaches the device")
            << 0 << "Other driver" << true << true << "There are no connections in the scene." << false;
        // The empty message marks success; only this row gets past the early return in entry().
        QTest::newRow("monitored") << 0 << QString() << false << false << "" << false;
    }

    void entry()
    {
        QFETCH(int, boundEntry);
        QFETCH(QString, monitorDriver);
        QFETCH(bool, inBothFiles);
        QFETCH(bool, running);
        QFETCH(QString, message);
        QFETCH(bool, stops);
        SceneInfo scene;
        std::unique_ptr<ProjectPage> page = openScene(scene);
        ProjectManagementPage* manage = page->managementPage;
        if (boundEntry >= 0)
            QCOMPARE(modifySceneDeviceList(scene.sceneId, {{quint16(boundEntry), device}}), quint8(1));
        // Sets the service's state behind the page's back, so the page has to find out by itself
        // whether monitoring runs.
        QVERIFY(standin.commandOk(QStringLiteral("scenemonitor %1 %2").arg(scene.sceneId).arg(running ? "on" : "off")));
        if (!monitorDriver.isEmpty()) {
            QVERIFY(manage->ensureLocalCopy());
            // With connect.ini in place the copy stays as it is.
            manage->ensureConnectFile();
            // The settings object writes its values at the latest when it is destroyed at the end
            // of this block, which is before the entry reads the file.
            QSettings ini(page->sceneFolder() + QStringLiteral("/connectForMonitor.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Connect 0"), QStringLiteral("192.168.125.1:3636"));
            ini.setValue(QStringLiteral("Connect 0 cid"), 1);
            ini.setValue(QStringLiteral("Connect 0 driverType"), monitorDriver);
            ini.setValue(QStringLiteral("connect count"), 1);
            // With the text in one file only, the files disagree and the entry asks for devices.
            // With it in both they agree, and the entry gets as far as looking for a connection
            // record with that driver.
            if (inBothFiles) {
                QSettings bound(page->sceneFolder() + QStringLiteral("/connect.ini"), QSettings::IniFormat);
                bound.setValue(QStringLiteral("Connect 0"), QStringLiteral("192.168.125.1:3636"));
                bound.setValue(QStringLiteral("Connect 0 driverType"), monitorDriver);
            }
        }

        manage->on_showAlarmMonitor();
        // The registration's connection records are not kept past the entry.
        QVERIFY(connectionInfos.isEmpty());
        // A hidden panel counts as no message, whatever text its label still holds.
        const QString shown =
            manage->hintPanel()->isVisible() ? manage->hintPanel()->messageLabel()->text() : QString();
        QCOMPARE(shown, message);
        // With nothing bound, running and stops are both true, so the service must be off
        // afterwards. Where no connection reaches the device, stops is false and the service must
        // still run.
        QCOMPARE(serviceRunning(scene.sceneId), running && !stops);
        QVERIFY(commServiceList().isEmpty());
        QVERIFY(QFile::exists(page->sceneFolder() + QStringLiteral("/connectForMonitor.ini")));
        CAlarmMonitorSetting* setting = manage->findChild<CAlarmMonitorSetting*>();
        // The page may not exist at all after a refusal, so a null pointer counts as not visible.
        QCOMPARE(setting && setting->isVisible(), message.isEmpty());
        if (!message.isEmpty())
            return;

        // Alarms of the monitored connection, without the one whose limit
        // tag has no connection.
        QList<int> analogIds;
        for (const AnalogAlarm& a : manage->monitoredAnalogAlarms())
            analogIds << a.id;
        // The order of the alarms is not part of the check, so the ids are sorted before the
        // comparison.
        std::sort(analogIds.begin(), analogIds.end());
        QCOMPARE(analogIds, (QList<int>{1, 3}));
        QCOMPARE(manage->monitoredDiscreteAlarms().size(), 1);
        QCOMPARE(manage->monitoredDiscreteAlarms().first().id, 4);
        QCOMPARE(manage->monitoredConnectionList().size(), 1);
        QCOMPARE(quint64(manage->monitoredConnectionList().first()->deviceId), device);
        QCOMPARE(manage->monitoredConnectionList().first()->connectionNumber, 1);
        // Two analog alarms, a1 and a3, and the discrete d4 make three rows.
        QCOMPARE(setting->selectionPage()->alarmList()->model()->rowCount(), 3);

        // A second entry releases the first one's copies and fills the same page.
        manage->on_showAlarmMonitor();
        QCOMPARE(manage->findChildren<CAlarmMonitorSetting*>().size(), 1);
        QCOMPARE(manage->monitoredConnectionList().size(), 1);
        QCOMPARE(manage->monitoredAnalogAlarms().size(), 2);
        QCOMPARE(manage->monitoredDeviceTable().size(), 1);
        QCOMPARE(setting->selectionPage()->alarmList()->model()->rowCount(), 3);
    }

    // The Alarm Monitor row of a cloud scene opens the setting page with
    // the scene's alarms; a start reaches the service and the status the
    // management page.
    void startFromTheManagementPage()
    {
        SceneInfo scene;
        std::unique_ptr<ProjectPage> page = openScene(scene);
        ProjectManagementPage* manage = page->managementPage;
        // Bound on the service's side: the entry follows its device list.
        QVERIFY(standin.commandOk(QStringLiteral("scenedevice %1 0 %2").arg(scene.sceneId).arg(device)));
        // The spy is in place before the click, so the counts below cover the whole course of the
        // test.
        QSignalSpy status(manage, &ProjectManagementPage::signalAlarmStatus);

        emit manage->alarmMonitorRow()->clicked();
        CAlarmMonitorSetting* setting = nullptr;
        // The page is looked up anew on each poll, because it may appear only after the click has
        // returned.
        QTRY_VERIFY((setting = manage->findChild<CAlarmMonitorSetting*>()) && setting->isVisible());
        QCOMPARE(setting->sceneId(), scene.sceneId);
        CAlarmMonitorVarListPage* list = setting->selectionPage()->alarmList();
        QStringList texts;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            texts << list->model()->index(i).data().toString();
        for (const char* text : {"a1", "a3", "d4"})
            QVERIFY2(texts.filter(QLatin1String(text)).size() == 1, qPrintable(texts.join('|')));
        QVERIFY2(texts.filter(QLatin1String("a2")).isEmpty(), qPrintable(texts.join('|')));

        // Each row is clicked once, which selects all three alarms for the confirmation that
        // follows.
        for (int i = 0; i < list->model()->rowCount(); ++i)
            list->on_listItem_clicked(list->model()->index(i));
        setting->selectionPage()->on_btnConfirm_clicked();
        setting->setPhoneNumbers(QStringLiteral("13800000002"));
        setting->on_bttnAlarmMonitor();
        QCOMPARE(setting->hintPage()->messageLabel()->text(), QStringLiteral("Start alarm monitoring success."));
        QCOMPARE(setting->startStopButton()->text(), QStringLiteral("Stop Alarm Monitor"));
        // The reply holds the running flag, the phone number and then 3, as many as the rows
        // clicked above.
        QVERIFY2(ok(QStringLiteral("monitor %1").arg(scene.sceneId)).startsWith(QStringLiteral("1 13800000002 3 ")),
                 qPrintable(ok(QStringLiteral("monitor %1").arg(scene.sceneId))));
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toULongLong(), scene.sceneId);
        QCOMPARE(status.at(0).at(1).toInt(), 1);

        // The scene tab stops it through the management page.
        manage->stopAlarmMonitor();
        QVERIFY(!serviceRunning(scene.sceneId));
        // The spy is not cleared, so the stop is the second signal; its state is 0 where the start
        // gave 1.
        QCOMPARE(status.count(), 2);
        QCOMPARE(status.at(1).at(1).toInt(), 0);
    }
};

QTEST_MAIN(TstSceneAlarmEntry)
#include "tst_SceneAlarmEntry.moc"
