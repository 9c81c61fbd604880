// A local scene's Modbus TCP connection bound on the local device page to a
// LAN gateway module: the page stores the module's key as its search answer
// gives it, and the connection's requests reach the module at the bound
// address and port, where a box stand-in carries them to a Modbus slave.
#include "CommRegistry.h"
#include "GatewayModuleStandin.h"
#include "HandleButton.h"
#include "ListWidget.h"
#include "LocalAddresses.h"
#include "ModbusSlave.h"
#include "ModbusSlaveTunnelPeer.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"
#include "RunningScene.h"
#include "SceneRelayDirectory.h"
#include "SelectLocalDevicePage.h"
#include "TcpModbusService.h"
#include "UdpBroadcast.h"
#include "UserSight.h"

#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

const char kLocal[] = "127.0.69.1";
const char kModule[] = "127.0.69.2";
const char kPlc[] = "127.0.69.10"; // the connection's own address
const char kSlave[] = "127.0.69.12";
constexpr quint16 kModbusPort = 1502;

// Describes the scene the page and the service run in. Its name and kind 2 are the same ones
// handed to SceneRelayDirectory::setScene() in the binding test, so the two have to be changed
// together.
class Rig : public RunningScene
{
public:
    QString sceneName() const override { return QStringLiteral("Local/Bound"); }
    quint8 sceneKind() const override { return 2; }
    bool writeLocked() const override { return false; }
};

class ScenePage : public QObject
{
    Q_OBJECT
public slots:
    // Left empty because the test follows the variable's quality and value through the service,
    // not through state notices.
    void slot_deviceStateChanged(quint16) {}
};

} // namespace

class TestGatewayModuleBinding : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    // Registered as the current scene by pointer, so it has to live until cleanupTestCase() sets
    // that pointer back to null.
    Rig m_rig;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // HOME and the current scene are both in place before folder() is first called. The
        // binding test later writes connect.ini into the directory made here, which mkpath() also
        // accepts if it exists already.
        qputenv("HOME", m_home.path().toLocal8Bit());
        RunningScene::setCurrent(&m_rig);
        QVERIFY(QDir().mkpath(RunningScene::folder()));
    }
    void cleanupTestCase()
    {
        // These settings are process-wide and would outlast the test object, so each is put back
        // by hand, the pointer to m_rig last.
        SceneRelayDirectory::instance().clearScene();
        SelectLocalDevicePage::resetSearchTargets();
        LocalAddresses::clearEntries();
        RunningScene::setCurrent(nullptr);
    }

    // Over generated ports: the search answer names the port the module
    // was searched at, little-endian at offsets 6 and 7.
    void searchAnswerNamesTheModulePort()
    {
        // The fixed seed gives the same twelve ports in each run, so a failure can be repeated.
        QRandomGenerator rng(0x5104);
        const QHostAddress host(QStringLiteral("127.0.69.3"));
        QUdpSocket asker;
        QVERIFY(asker.bind(QHostAddress(QLatin1String(kLocal)), 0));
        for (int i = 0; i < 12; ++i) {
            GatewayModuleStandin::Options o;
            o.host = host;
            o.tcpPort = 0;
            o.plcPort = 0;
            // bounded() excludes its upper end, so the ports run from 20000 to 59999 and fit a
            // quint16.
            o.searchPort = quint16(rng.bounded(20000, 60000));
            GatewayModuleStandin module(o);
            // A generated port may already be taken on this machine; that round is skipped and
            // does not count as a failure.
            if (!module.isListening())
                continue;
            QByteArray request = QByteArray::fromHex("ffd0 7f004501");
            request.append(char(asker.localPort() >> 8));
            request.append(char(asker.localPort() & 0xFF));
            asker.writeDatagram(request, host, o.searchPort);
            QTRY_VERIFY_WITH_TIMEOUT(asker.hasPendingDatagrams(), 5000);
            QByteArray answer(int(asker.pendingDatagramSize()), '\0');
            asker.readDatagram(answer.data(), answer.size());
            // Guards the at() calls below, which need bytes 6 and 7 to exist.
            QVERIFY(answer.size() >= 15);
            QCOMPARE(answer.left(2).toHex(), QByteArray("ffd1"));
            // The shift binds tighter than the OR, so byte 7 becomes the high half: 34 0e gives
            // 0x34 | 0x0e00, which is 3636.
            QCOMPARE(int(quint8(answer.at(6)) | quint8(answer.at(7)) << 8), int(o.searchPort));
        }
    }

    void modbusConnectionReachesTheBoundModule()
    {
        const QString ini = RunningScene::folder() + QStringLiteral("/connect.ini");
        const QString connection = QStringLiteral("%1:%2").arg(QLatin1String(kPlc)).arg(kModbusPort);
        {
            // The inner block ends the life of this QSettings, whose destructor writes the file
            // out before the page comes to use it.
            QSettings s(ini, QSettings::IniFormat);
            s.setValue(QStringLiteral("connect count"), 1);
            s.setValue(QStringLiteral("Connect 0"), connection);
            s.setValue(QStringLiteral("Connect 0 cid"), 1);
            s.setValue(QStringLiteral("Connect 0 driverType"), QStringLiteral("Modicon MODBUS TCP/IP"));
        }

        // The module answers the search on its port; the user picks it.
        auto module = std::make_unique<GatewayModuleStandin>([] {
            GatewayModuleStandin::Options o;
            o.host = QHostAddress(QLatin1String(kModule));
            o.tcpPort = 0;
            o.searchPort = RWSocket::BoxPort;
            o.plcPort = 0;
            return o;
        }());
        QVERIFY(module->isListening());
        LocalAddresses::setEntries({LocalAddresses::entry(QLatin1String(kLocal), QStringLiteral("255.255.255.0"))});
        SelectLocalDevicePage::setGatewaySearchTargets(
            {qMakePair(QHostAddress(QLatin1String(kModule)), quint16(RWSocket::BoxPort))});
        SelectLocalDevicePage::setPlcInfoTarget(QLatin1String(kLocal), 9, 0);
        SelectLocalDevicePage::setSearchPauses(0, 0);
        auto *page = new SelectLocalDevicePage(0, {}, nullptr);
        // Turns null when the page is deleted, which is how the test sees below that the page has
        // closed and gone.
        QPointer<SelectLocalDevicePage> guard(page);
        page->show();
        QTRY_COMPARE_WITH_TIMEOUT(page->deviceList()->count(), 1, 10000);
        auto *row = qobject_cast<HandleButton *>(page->deviceList()->widgetAt(0));
        // MAC, address and the module's port (the search answer's offset 6).
        QCOMPARE(SelectLocalDevicePage::rowKey(row), QStringLiteral("00-11-22-33-44-55:127.0.69.2:3636"));
        USER_CLICK(row);
        page->on_btnPrePage_clicked();
        QTRY_VERIFY(!guard);
        module.reset();

        const QString bound = QSettings(ini, QSettings::IniFormat).value(connection + QStringLiteral("new IP")).toString();
        const QStringList parts = bound.split(QLatin1Char(':'));
        // The MAC is written with dashes, so splitting at colons leaves exactly MAC, address and
        // port.
        QCOMPARE(parts.size(), 3);
        const QHostAddress boundAddress(parts.at(1));
        const quint16 boundPort = quint16(parts.at(2).toUInt());
        QCOMPARE(boundAddress, QHostAddress(QLatin1String(kModule)));

        // What listens at the bound address and port carries the requests
        // to the connection's PLC.
        ModbusSlave slave;
        QVERIFY(slave.start(QLatin1String(kSlave), kModbusPort));
        slave.setHolding(8, 0x4455);
        ModbusSlaveTunnelPeer line;
        line.setSlave(QLatin1String(kSlave), kModbusPort);
        QVERIFY(line.listen(QHostAddress(QLatin1String(kPlc)), kModbusPort));
        RemoteBoxServer box;
        box.setLineTimeout(2000);
        QVERIFY(box.listen(boundAddress, boundPort));

        ScenePage scenePage;
        SceneRelayDirectory::instance().setScene(&scenePage, 2, m_rig.sceneName());
        CommVariable v; // outlives the service that holds it
        CommConnection c;
        c.id = 0;
        c.ipText = QLatin1String(kPlc);
        c.ipPort = kModbusPort;
        c.station = 1;
        TcpModbusService service(c);
        service.setFirstPassDelay(20);
        service.slot_run();
        v.id = 0;
        v.connectId = 0;
        v.cycle = 100;
        v.area = 4;
        // For this area the offset counts registers, so 8 is the holding register set to 0x4455
        // above.
        v.byte_offset = 8;
        v.bit_offset = -1;
        v.length = 2;
        v.dataType = 3;
        service.addVariable(&v);
        service.registerVariable(&v);
        QTRY_COMPARE_WITH_TIMEOUT(int(v.quality), 0, 10000);
        QByteArray value(2, '\0');
        QCOMPARE(service.readValue(&v, value.data(), 2), 0);
        // The register 0x4455 reaches the caller low byte first, as 55 44.
        QCOMPARE(value.toHex(), QByteArray("5544"));
        // The value alone does not show which way it came, because the line peer listens at the
        // connection's own address. The box's record proves that the requests went through the
        // bound module address.
        QVERIFY(!box.receivedOf(1).isEmpty());
    }
};

// QTEST_MAIN creates the application object with widget support, which the page needs.
QTEST_MAIN(TestGatewayModuleBinding)
#include "tst_gatewaymodulebinding.moc"
