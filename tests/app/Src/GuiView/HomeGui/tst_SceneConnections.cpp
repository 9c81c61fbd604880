/*
 * Runs the connection pages against a service process that knows three devices of the logged-in
 * account and one of another account. Each test opens its own scene, acts through the management
 * page's slots, and reads the outcome from the row texts, from connect.ini and from the service's
 * request counters. A binding travels two ways: the chooser writes it to the file and sends it to
 * the service, while syncConnectDevices brings the service's list into the file. initTestCase has
 * to create the fixture, the devices and the login first. The LAN test needs no service scene and
 * copies the fixture into a local scene's folder instead.
 */
#include "../PanelAnswerer.h"
#include "CloudStandinProcess.h"

#include "ClientSession.h"
#include "CommRegistry.h"
#include "Data/SceneInfo.h"
#include "HandleButton.h"
#include "HintMsgPage.h"
#include "InputPacket.h"
#include "ListPage.h"
#include "ListWidget.h"
#include "NetworkConfig.h"
#include "ProjectManagementPage.h"
#include "ProjectPage.h"
#include "ProjectWriter.h"
#include "RemoteDeviceInfo.h"
#include "RequestWait.h"
#include "SceneConnectFile.h"
#include "SceneFolder.h"
#include "SceneProcessor.h"
#include "LocalAddresses.h"
#include "SelectLocalDevicePage.h"
#include "SelectRemoteDevicePage.h"
#include "UserLoginProcessor.h"
#include "UserSight.h"

#include <QLabel>
#include <QListView>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The connection devices of a cloud scene: the list, the chooser, the
// file and the service's device list kept in step.
class TstSceneConnections : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    QTemporaryDir home;
    QTemporaryDir fixture;
    QByteArray oldHome;
    quint64 alice = 0;
    QHash<QString, quint64> devices; // name -> full id
    // Belongs to bob, so alice may meet it in a scene's bindings but does not find it in her
    // chooser.
    quint64 foreignDevice = 0;

    // The text returned for a failed command reads as 0 in toULongLong and toInt, so a missing id
    // shows up in the caller's check.
    QString ok(const QString& line)
    {
        QString rest;
        if (!standin.commandOk(line, &rest))
            return QStringLiteral("<failed %1>").arg(line);
        return rest;
    }
    // The first word of the reply is the number of requests with this command so far. Other tests
    // raise it too, so callers compare the values before and after a step.
    int requests(const char* cmd)
    {
        return ok(QStringLiteral("count %1").arg(QLatin1String(cmd))).section(QLatin1Char(' '), 0, 0).toInt();
    }

    // open() fills this in place because the page is given the address of scene. The member order
    // matters as well: page is destroyed before the scene it was built on. manage is taken from
    // the page and not owned here.
    struct Opened {
        SceneInfo scene;
        std::unique_ptr<ProjectPage> page;
        ProjectManagementPage* manage = nullptr;
        QString folder() const { return page->sceneFolder(); }
    };
    // A fresh cloud scene of alice with the fixture's files, open on its page.
    void open(Opened& o, const QString& name)
    {
        o.scene.kind = 1;
        o.scene.access = 2;
        o.scene.name = name;
        o.scene.version = QStringLiteral("1");
        // The id comes from the service and has to be known before the page is built; a failed
        // command would leave it 0.
        o.scene.sceneId = ok(QStringLiteral("addscene alice %1 %2").arg(name, fixture.path())).toULongLong();
        o.scene.ownerId = alice;
        o.scene.ownerName = QStringLiteral("alice");
        o.page.reset(new ProjectPage(nullptr, &o.scene));
        ProjectPage::setRunningPage(o.page.get());
        o.page->show();
        o.manage = o.page->managementPage;
    }
    // Gives an empty text when the row's widget is not a HandleButton, so a comparison with an
    // expected text fails instead of crashing.
    static QString rowText(ListPage* list, int row)
    {
        auto* b = qobject_cast<HandleButton*>(list->rows()->widgetAt(row));
        return b ? b->rightLabel()->text().trimmed() : QString();
    }
    // Clicks like a user and therefore toggles: a device that is already selected gets deselected.
    // A name that is not in the list clicks nothing.
    static void choose(SelectRemoteDevicePage* chooser, const QString& name)
    {
        for (int i = 0; i < chooser->devices().size(); ++i)
            if (chooser->devices().at(i)->deviceName == name)
                chooser->on_listItem_clicked(chooser->listView()->model()->index(i, 0));
    }

private slots:
    void initTestCase()
    {
        // Queued calls look these types up by name, including the "&" of a non-const reference.
        qRegisterMetaType<InputPacket>("InputPacket&");
        qRegisterMetaType<QString>("QString&");
        QVERIFY(home.isValid() && fixture.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());

        ProjectWriter writer;
        writer.withProjectIndex = true;
        writer.releaseVersion = 402;
        writer.screenResolution = QSize(800, 480);
        ProjectWriter::Connection serial;
        serial.number = 1;
        serial.name = QStringLiteral("Box");
        serial.driver = QStringLiteral("Modicon MODBUS");
        serial.port = 0;
        ProjectWriter::Connection tcp;
        tcp.number = 2;
        tcp.name = QStringLiteral("Tcp");
        tcp.driver = QStringLiteral("Modicon MODBUS TCP/IP");
        tcp.address = QStringLiteral("127.0.0.87");
        tcp.netPort = 5020;
        writer.connections = {serial, tcp};
        QString error;
        QVERIFY2(writer.write(fixture.path(), &error), qPrintable(error));
        // The first test relies on this: the file must be missing until the list is opened.
        QFile::remove(fixture.path() + QStringLiteral("/connect.ini"));
        QFile::remove(fixture.path() + QStringLiteral("/version.ini"));

        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        alice = ok(QStringLiteral("adduser alice pw-a alice@example.test")).toULongLong();
        QVERIFY(standin.commandOk(QStringLiteral("adduser bob pw-b bob@example.test")));
        // Printed as two hex digits and counted up, so the fourth byte of the three MACs is 10, 11
        // and 12 and the ids differ.
        int mac = 0x10;
        for (const char* n : {"Press", "a:b/c", "Welder"}) {
            const QString name = QLatin1String(n);
            // The stand-in makes ids from MACs: 00 in the fifth byte and 01
            // in the sixth give the 48-bit number with bit 56 above it.
            devices.insert(name, ok(QStringLiteral("adddevice alice 00-1B-2C-%1-00-01 %2")
                                        .arg(mac++, 2, 16, QLatin1Char('0'))
                                        .arg(name))
                                     .toULongLong());
            // Fails on a refused command, whose text reads as 0.
            QVERIFY(devices.value(name));
        }
        foreignDevice = ok(QStringLiteral("adddevice bob 00-1B-2C-3D-4E-7F Other")).toULongLong();
        QVERIFY(foreignDevice);
        enterLocalMode();
        // Filled by the login call and not looked at afterwards; the test needs only the result
        // code and the user id.
        QList<quint64> groups;
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), groups, 0);
        QCOMPARE(r.first, quint8(1));
        setCurrentUserId(r.second);
        setCurrentUserName(QStringLiteral("alice"));
        // Comes last, when the user's id and name are already in place.
        enterOnlineMode();
    }

    void cleanupTestCase()
    {
        ProjectPage::setRunningPage(nullptr);
        qputenv("HOME", oldHome);
    }

    // Opening the list downloads the copy and registers the connections
    // without starting any communication.
    void listRegistersWithoutRunning()
    {
        Opened o;
        open(o, QStringLiteral("Line"));
        // Showing the page alone must not create the file; only opening the list does.
        QVERIFY(!QFile::exists(o.folder() + QStringLiteral("/connect.ini")));
        o.manage->on_contexMenu_clicked(ProjectManagementPage::MenuDevice);
        ListPage* list = o.manage->devicesListPage();
        QVERIFY(list);
        QVERIFY(commServiceList().isEmpty());
        const QList<SceneConnectFile::Entry> entries = SceneConnectFile(o.folder()).entries();
        // One entry for each connection of the fixture, in the order of their numbers: the serial
        // one at 0, the TCP one at 1.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).driverType, QStringLiteral("Modicon MODBUS"));
        QCOMPARE(entries.at(1).key, QStringLiteral("127.0.0.87:5020"));
        QCOMPARE(list->rows()->count(), 2);
        // The rows are keyed by connection number, so 1 is the first row, while the list widget
        // counts its rows from 0.
        QCOMPARE(o.manage->connectionRows().value(1).accountName, QStringLiteral("Connection1   Modicon MODBUS"));
        QCOMPARE(rowText(list, 0), QStringLiteral("No devices"));
        QCOMPARE(rowText(list, 1), QStringLiteral("No devices"));
    }

    // The chooser binds the full id and tells the service; a refusal
    // restores the old binding; a foreign device is "Unauthorized devices".
    void chooseBindAndRefuse()
    {
        Opened o;
        open(o, QStringLiteral("Bind"));
        o.manage->on_btnDevicesList_clicked();
        ListPage* list = o.manage->devicesListPage();
        QVERIFY(list);
        // Kept for the whole test, because every later look into the file goes by this key and not
        // by the row.
        const QString key = SceneConnectFile(o.folder()).entries().at(0).key;

        // The chooser gets the row and the texts of all rows, from which it can tell which devices
        // the other connections hold.
        o.manage->on_btnDevice_clicked(0, list->deviceTexts());
        SelectRemoteDevicePage* chooser = o.manage->remoteChooser();
        QVERIFY(chooser);
        // The three devices of alice; bob's is not offered.
        QCOMPARE(chooser->devices().size(), 3);
        choose(chooser, QStringLiteral("a:b/c"));
        const quint64 id = devices.value(QStringLiteral("a:b/c"));
        // The chooser works with the shorter device number, whereas the file below holds the full
        // id.
        QCOMPARE(chooser->selectedText(), QString::number(SceneConnectFile::deviceNumberOf(id)));
        // 1C27 carries the changed device list to the service. The count is taken after the
        // choice, so the one request must come from leaving the page.
        const int sent = requests("1C27");
        chooser->on_btnExit_clicked();
        QCOMPARE(requests("1C27"), sent + 1);
        QCOMPARE(SceneConnectFile(o.folder()).cloudDevice(key), id);
        // The row names the device, with its id as the device pages show it;
        // the chooser still knows it by its number.
        QCOMPARE(rowText(list, 0), QStringLiteral("a:b/c (%1)").arg(id));
        QCOMPARE(list->deviceTexts().value(0), QString::number(SceneConnectFile::deviceNumberOf(id)));
        // The chooser may go only later in the event loop. Without the wait, the next
        // remoteChooser() could still return this one.
        QTRY_VERIFY(!o.manage->remoteChooser());
        // So does a list opened afresh.
        o.manage->processLocalMsg(27, QByteArray());
        // The message closes the list, and the old page must be gone before a new one is opened,
        // or the checks would read the old rows.
        QTRY_VERIFY(!o.manage->devicesListPage());
        o.manage->on_btnDevicesList_clicked();
        list = o.manage->devicesListPage();
        QVERIFY(list);
        QCOMPARE(rowText(list, 0), QStringLiteral("a:b/c (%1)").arg(id));
        QCOMPARE(list->deviceTexts().value(0), QString::number(SceneConnectFile::deviceNumberOf(id)));

        // Refused: the old id comes back.
        QVERIFY(standin.commandOk(QStringLiteral("scenereply 1C27 4 -")));
        // The reply set above makes the service answer the next 1C27 with 4, where 1 means
        // success.
        o.manage->on_btnDevice_clicked(0, list->deviceTexts());
        chooser = o.manage->remoteChooser();
        QVERIFY(chooser);
        choose(chooser, QStringLiteral("Press"));
        chooser->on_btnExit_clicked();
        // The refused choice of Press must leave no trace: file and row both show the former
        // device again.
        QCOMPARE(SceneConnectFile(o.folder()).cloudDevice(key), id);
        QVERIFY(o.manage->hintPanel()->messageLabel()->text().endsWith(
            QStringLiteral("modify the connection device failed.")));
        QCOMPARE(rowText(list, 0), QStringLiteral("a:b/c (%1)").arg(id));
        QTRY_VERIFY(!o.manage->remoteChooser());

        // The same device again sends nothing.
        o.manage->on_btnDevice_clicked(0, list->deviceTexts());
        chooser = o.manage->remoteChooser();
        QVERIFY(chooser);
        // Moves the selection away and back, so the page is left with the device that is already
        // bound; what counts is the final choice, not the clicks.
        choose(chooser, QStringLiteral("Press"));
        choose(chooser, QStringLiteral("a:b/c"));
        const int before = requests("1C27");
        chooser->on_btnExit_clicked();
        QCOMPARE(requests("1C27"), before);
        QTRY_VERIFY(!o.manage->remoteChooser());

        // Deselecting unbinds: the int 0 and "No Devices".
        o.manage->on_btnDevice_clicked(0, list->deviceTexts());
        chooser = o.manage->remoteChooser();
        // The device is selected when the chooser opens, so this single click takes the selection
        // away.
        choose(chooser, QStringLiteral("a:b/c"));
        QCOMPARE(chooser->selectedText(), QStringLiteral("0"));
        chooser->on_btnExit_clicked();
        // Read directly from the file: a missing key would give an empty text, so "0" proves that
        // the connection keeps its line when it is unbound.
        QCOMPARE(QSettings(o.folder() + QStringLiteral("/connect.ini"), QSettings::IniFormat).value(key).toString(),
                 QStringLiteral("0"));
        // Note the capital D: a list opened on an unbound connection says "No devices", and the
        // comparison is case-sensitive.
        QCOMPARE(rowText(list, 0), QStringLiteral("No Devices"));
        QTRY_VERIFY(!o.manage->remoteChooser());

        // A device of another account bound by the service.
        QCOMPARE(modifySceneDeviceList(o.scene.sceneId, {{quint16(0), foreignDevice}}), quint8(1));
        // The binding was changed on the service's side only, so the list is closed and opened
        // again to fetch it.
        o.manage->processLocalMsg(27, QByteArray());
        QTRY_VERIFY(!o.manage->devicesListPage());
        o.manage->on_btnDevicesList_clicked();
        QVERIFY(o.manage->devicesListPage());
        QCOMPARE(rowText(o.manage->devicesListPage(), 0), QStringLiteral("Unauthorized devices"));
        // The foreign id stays in the file although the row does not show it.
        QCOMPARE(SceneConnectFile(o.folder()).cloudDevice(key), foreignDevice);
    }

    // A Modbus TCP connection may share a device: its chooser refuses
    // nothing, and it is left out of the other connections' refusals.
    void modbusTcpShares()
    {
        Opened o;
        open(o, QStringLiteral("Share"));
        const quint64 press = devices.value(QStringLiteral("Press"));
        // Both connections start on the same device: number 0 is the serial connection, number 1
        // the Modbus TCP one.
        QCOMPARE(modifySceneDeviceList(o.scene.sceneId, {{quint16(0), press}, {quint16(1), press}}), quint8(1));
        o.manage->on_btnDevicesList_clicked();
        ListPage* list = o.manage->devicesListPage();
        QVERIFY(list);
        o.manage->on_btnDevice_clicked(1, list->deviceTexts());
        SelectRemoteDevicePage* chooser = o.manage->remoteChooser();
        QVERIFY(chooser && chooser->sharedDeviceAllowed);
        choose(chooser, QStringLiteral("Welder"));
        QCOMPARE(chooser->hintPanel()->isVisible(), false);
        // Leaving the page stores Welder for the TCP connection, which sets up the next step: the
        // serial one still holds Press.
        chooser->on_btnExit_clicked();
        QTRY_VERIFY(!o.manage->remoteChooser());
        // The serial connection may take Welder too: the TCP one does not count.
        o.manage->on_btnDevice_clicked(0, list->deviceTexts());
        chooser = o.manage->remoteChooser();
        QVERIFY(chooser && !chooser->sharedDeviceAllowed);
        // The first click deselects Press, the second takes Welder, which the TCP connection holds
        // by now.
        choose(chooser, QStringLiteral("Press"));
        choose(chooser, QStringLiteral("Welder"));
        QVERIFY(!chooser->hintPanel()->isVisible());
        QCOMPARE(chooser->selectedText(),
                 QString::number(SceneConnectFile::deviceNumberOf(devices.value(QStringLiteral("Welder")))));
    }

    // A local scene's connection takes a LAN device from the search page;
    // the row shows its key once the page has gone.
    void localSceneTakesLanDevice()
    {
        // The own address and the search targets all lie in the loopback range, so the search does
        // not reach a real network. This must be set before the chooser is opened.
        LocalAddresses::setEntries({LocalAddresses::entry(QStringLiteral("127.0.41.21"), QStringLiteral("255.255.255.0"))});
        SelectLocalDevicePage::setPlcInfoTarget(QStringLiteral("127.0.41.22"), 9, 0);
        SelectLocalDevicePage::setGatewaySearchTargets({qMakePair(QHostAddress(QStringLiteral("127.0.41.22")), quint16(9))});
        Opened o;
        o.scene.kind = 0;
        o.scene.access = 2;
        o.scene.name = QStringLiteral("Rig");
        const QString dir = SceneFolder::localSceneDir(o.scene.name);
        QVERIFY(QDir().mkpath(dir));
        // A local scene is found by its folder, so the project files have to lie there before the
        // page is built; nothing is downloaded.
        for (const QString& f : QDir(fixture.path()).entryList(QDir::Files))
            QVERIFY(QFile::copy(fixture.path() + QLatin1Char('/') + f, dir + QLatin1Char('/') + f));
        o.page.reset(new ProjectPage(nullptr, &o.scene));
        ProjectPage::setRunningPage(o.page.get());
        o.page->show();
        o.manage = o.page->managementPage;
        o.manage->on_btnDevicesList_clicked();
        ListPage* list = o.manage->devicesListPage();
        QVERIFY(list);
        QCOMPARE(rowText(list, 0), QStringLiteral("No devices"));
        o.manage->on_btnDevice_clicked(0, list->deviceTexts());
        SelectLocalDevicePage* chooser = o.manage->localChooser();
        QVERIFY(chooser);
        QVERIFY(!chooser->sharedDeviceAllowed);
        // Hands the page a search answer directly, as if a module had replied. MAC, address and
        // port 4998 make up the key that the row and the file show below.
        chooser->slot_rcvSearchRsltGX7105({"GW", "10.0.0.7", "AA-BB-CC-DD-EE-07"}, QStringLiteral("10.0.0.7"), 4998);
        USER_CLICK(qobject_cast<HandleButton*>(chooser->deviceList()->widgetAt(0)));
        // Leaving the page is what takes over the selected device.
        chooser->on_btnPrePage_clicked();
        QTRY_VERIFY(!o.manage->localChooser());
        QCOMPARE(rowText(list, 0), QStringLiteral("AA-BB-CC-DD-EE-07:10.0.0.7:4998"));
        QCOMPARE(SceneConnectFile(dir).entries().at(0).lanDevice, QStringLiteral("AA-BB-CC-DD-EE-07:10.0.0.7:4998"));
        // A row holding the same module (same MAC) loses it.
        o.manage->on_removeLinkItem(QStringLiteral("AA-BB-CC-DD-EE-07:10.0.0.8:1"));
        QCOMPARE(o.manage->connectionRows().value(1).text1, QStringLiteral("No Devices"));
        // The targets and addresses are static settings and would otherwise carry over into the
        // tests that follow.
        SelectLocalDevicePage::resetSearchTargets();
        LocalAddresses::clearEntries();
    }

    // The service's list rewrites the file before a run; bindings for
    // connections the project lacks are left out, and the file and the copy
    // stay.
    void syncBeforeRun()
    {
        Opened o;
        open(o, QStringLiteral("Sync"));
        o.manage->on_btnDevicesList_clicked();
        QVERIFY(o.manage->devicesListPage());
        const QList<SceneConnectFile::Entry> entries = SceneConnectFile(o.folder()).entries();
        const quint64 welder = devices.value(QStringLiteral("Welder"));
        QCOMPARE(modifySceneDeviceList(o.scene.sceneId, {{quint16(1), welder}}), quint8(1));
        {
            // The inner block destroys the settings object and so writes the file before the sync
            // reads it.
            QSettings ini(o.folder() + QStringLiteral("/connect.ini"), QSettings::IniFormat);
            ini.setValue(entries.at(0).key, QVariant::fromValue<quint64>(devices.value(QStringLiteral("Press"))));
        }
        QVERIFY(o.manage->syncConnectDevices());
        // The file said Press, but the service has nothing for number 0, so the service wins and
        // the binding is cleared.
        QCOMPARE(SceneConnectFile(o.folder()).cloudDevice(entries.at(0).key), quint64(0));
        QCOMPARE(SceneConnectFile(o.folder()).cloudDevice(entries.at(1).key), welder);
        QVERIFY(QSettings(o.folder() + QStringLiteral("/connect.ini"), QSettings::IniFormat)
                    .allKeys()
                    .contains(entries.at(1).key));

        // The reported case: more bindings than the project has connections.
        QHash<quint16, quint64> many;
        // Binds the numbers 0, 1 and 2, while the project has connections only for 0 and 1.
        for (quint16 i = 0; i < 3; ++i)
            many.insert(i, welder);
        QCOMPARE(modifySceneDeviceList(o.scene.sceneId, many), quint8(1));
        const int fetches = requests("1C28");
        QVERIFY(o.manage->syncConnectDevices());
        // 1C28 fetches the device list; a sync asks for it exactly once.
        QCOMPARE(requests("1C28"), fetches + 1);
        // Number 2 is dropped without making the sync fail, and the file gains no third entry.
        QCOMPARE(SceneConnectFile(o.folder()).entries().size(), 2);
        QCOMPARE(SceneConnectFile(o.folder()).cloudDevice(entries.at(0).key), welder);
        QCOMPARE(SceneConnectFile(o.folder()).cloudDevice(entries.at(1).key), welder);
        QVERIFY(commServiceList().isEmpty());
    }

    // Whatever the service binds, a sync leaves the file with the scene's own
    // connections, each holding the service's device for its number or none,
    // and keeps the copy: a run needs no new download.
    void syncKeepsTheSceneConnections()
    {
        Opened o;
        open(o, QStringLiteral("Model"));
        o.manage->on_btnDevicesList_clicked();
        QVERIFY(o.manage->devicesListPage());
        const QList<SceneConnectFile::Entry> entries = SceneConnectFile(o.folder()).entries();
        QCOMPARE(entries.size(), 2);
        // A file the scene does not know. It survives only as long as the local copy is not
        // replaced, so it reveals a new download.
        const QString marker = o.folder() + QStringLiteral("/kept.marker");
        QVERIFY(QFile(marker).open(QIODevice::WriteOnly));
        // 0 stands for no device. The foreign device is among the choices because a sync must
        // carry over whatever id the service holds.
        const QList<quint64> choices{0, devices.value(QStringLiteral("Press")), devices.value(QStringLiteral("Welder")),
                                     foreignDevice};
        // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
        QRandomGenerator random(0x5eedc0deu);
        for (int round = 0; round < 30; ++round) {
            // Any of the numbers 0 to 5 bound, the scene has 0 and 1; and
            // whatever the file held before.
            QHash<quint16, quint64> bound;
            for (quint16 n = 0; n < 6; ++n)
                if (const quint64 id = choices.at(random.bounded(choices.size())))
                    bound.insert(n, id);
            // This replaces the scene's whole list, so bindings of an earlier round that are
            // missing from bound are gone.
            QCOMPARE(modifySceneDeviceList(o.scene.sceneId, bound), quint8(1));
            // Fills the file with unrelated devices, so a sync that left an old value in place
            // would be noticed.
            for (const SceneConnectFile::Entry& e : entries)
                QVERIFY(SceneConnectFile(o.folder())
                            .setCloudDevice(e.key, SceneConnectFile::deviceNumberOf(choices.at(random.bounded(choices.size())))));
            const int downloads = requests("1C11");
            QVERIFY(o.manage->syncConnectDevices());
            QCOMPARE(requests("1C11"), downloads);
            // The copy must still count as current after the sync, so asking for it causes no
            // further 1C11 download.
            QVERIFY(o.manage->ensureLocalCopy());
            QCOMPARE(requests("1C11"), downloads);
            QVERIFY(QFile::exists(marker));
            const QList<SceneConnectFile::Entry> now = SceneConnectFile(o.folder()).entries();
            QCOMPARE(now.size(), entries.size());
            for (int i = 0; i < entries.size(); ++i) {
                QCOMPARE(now.at(i).key, entries.at(i).key);
                // Numbers without a binding must read 0. With bound holding 1 for Press and 4 for
                // Welder, entry 0 is 0, entry 1 is Press, and 4 appears nowhere.
                QCOMPARE(now.at(i).cloudDevice, bound.value(quint16(i), 0));
            }
        }
    }
};

QTEST_MAIN(TstSceneConnections)
#include "tst_SceneConnections.moc"
