#include "HandleButton.h"
#include "HintMsgPage.h"
#include "ListWidget.h"
#include "LocalAddresses.h"
#include "RunningScene.h"
#include "SelectLocalDevicePage.h"
#include "UdpBroadcast.h"
#include "UserSight.h"

#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {
class Rig : public RunningScene
{
public:
    QString sceneName() const override { return QStringLiteral("Local/Rig"); }
    quint8 sceneKind() const override { return 0; }
    bool writeLocked() const override { return false; }
};

const char kLocal[] = "127.0.41.1";
const char kPlc[] = "127.0.41.2";
const char kGateway[] = "127.0.41.3";

// An identification reply: MAC 00-1b-2c-3d-4e-<last>, device number 258.
QByteArray plcReply(quint8 last, quint8 numberLow = 2)
{
    QByteArray d(120, '\0');
    d[73] = 1;
    d[74] = char(numberLow);
    const QByteArray mac = QByteArray::fromHex("001B2C3D4E") + char(last);
    for (int i = 0; i < 6; ++i)
        d[83 + i] = mac.at(i);
    const QByteArray order = QByteArray("ABCD    0204").leftJustified(20, ' ');
    for (int i = 0; i < 20; ++i)
        d[89 + i] = order.at(i);
    return d;
}
}

// The local device search of a scene connection.
class TstSelectLocalDevicePage : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QByteArray oldHome;
    Rig rig;
    QString ini;
    QUdpSocket plc;
    QUdpSocket gateway;

    static QStringList descriptions(SelectLocalDevicePage& page)
    {
        QStringList out;
        for (int i = 0; i < page.deviceList()->count(); ++i)
            out << page.deviceList()->widgetAt(i)->property("description").toString();
        return out;
    }
    static QList<bool> enabled(SelectLocalDevicePage& page)
    {
        QList<bool> out;
        for (int i = 0; i < page.deviceList()->count(); ++i)
            out << page.deviceList()->widgetAt(i)->isEnabled();
        return out;
    }
    void writeConnections()
    {
        QFile::remove(ini);
        QSettings s(ini, QSettings::IniFormat);
        const auto entry = [&s](int i, const QString& key, const QString& driver, const QString& device) {
            s.setValue(QStringLiteral("Connect %1").arg(i), key);
            s.setValue(QStringLiteral("Connect %1 driverType").arg(i), driver);
            if (!device.isEmpty()) {
                s.setValue(key + QStringLiteral("new IP"), device);
                s.setValue(key + QStringLiteral("name"), QStringLiteral("old"));
            }
        };
        entry(0, "192.168.125.1:3636", "DUNMARSH UDP PPI", "");
        entry(1, "192.168.125.1:3637", "Modicon MODBUS", "00-1b-2c-3d-4e-5f:10.0.0.9:1");
        entry(2, "127.0.41.90:502", "Modicon MODBUS TCP/IP", "00-1b-2c-3d-4e-5f:10.0.0.9:1");
        entry(3, "192.168.125.1:3638", "Modicon MODBUS", "00-1b-2c-3d-4e-5f:127.0.41.2:258");
        s.setValue(QStringLiteral("connect count"), 4);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        RunningScene::setCurrent(&rig);
        // Worked out from the test's home: a page that looked elsewhere
        // would miss the file.
        const QString folder = home.path() + QStringLiteral("/Documents/Projects/") + rig.sceneName();
        QVERIFY(QDir().mkpath(folder));
        ini = folder + QStringLiteral("/connect.ini");
        QVERIFY(plc.bind(QHostAddress(QLatin1String(kPlc)), 0));
        QVERIFY(gateway.bind(QHostAddress(QLatin1String(kGateway)), 0));
        // A PLC answers the information request, a gateway module the search.
        connect(&plc, &QUdpSocket::readyRead, this, [this] {
            while (plc.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 port = 0;
                QByteArray d(int(plc.pendingDatagramSize()), '\0');
                plc.readDatagram(d.data(), d.size(), &from, &port);
                if (d == QByteArray("\xFF\xEA", 2))
                    plc.writeDatagram(plcReply(0x5F), from, port);
            }
        });
        connect(&gateway, &QUdpSocket::readyRead, this, [this] {
            while (gateway.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 port = 0;
                QByteArray d(int(gateway.pendingDatagramSize()), '\0');
                gateway.readDatagram(d.data(), d.size(), &from, &port);
                if (d.size() != 8 || quint8(d[1]) != 0xD0)
                    continue;
                QByteArray r(15, '\0');
                r[0] = char(0xFF);
                r[1] = char(0xD1);
                r[6] = char(0x86);
                r[7] = char(0x13); // port 4998
                r.replace(8, 6, QByteArray::fromHex("AABBCCDDEE01"));
                r[14] = 4;
                r += "GW-1";
                gateway.writeDatagram(r, from, port);
            }
        });
    }

    void init()
    {
        LocalAddresses::setEntries({LocalAddresses::entry(QLatin1String(kLocal), QStringLiteral("255.255.255.0"))});
        SelectLocalDevicePage::setGatewaySearchTargets({qMakePair(QHostAddress(QLatin1String(kGateway)),
                                                                  gateway.localPort())});
        SelectLocalDevicePage::setPlcInfoTarget(QLatin1String(kPlc), plc.localPort(), 0);
        // The search starts at once and the listener reports after 100 ms,
        // still after the search has started, as with the shipped pauses.
        SelectLocalDevicePage::setSearchPauses(0, 0);
        UdpBroadcast::setErrorReportDelay(100);
        writeConnections();
    }

    void cleanup()
    {
        UdpBroadcast::setErrorReportDelay(0);
        SelectLocalDevicePage::resetSearchTargets();
        LocalAddresses::clearEntries();
    }

    void cleanupTestCase()
    {
        RunningScene::setCurrent(nullptr);
        qputenv("HOME", oldHome);
    }

    // Highest address first; the driver decides which kind can be picked.
    void orderAndKinds_data()
    {
        QTest::addColumn<int>("connection");
        QTest::addColumn<QList<bool>>("selectable");
        QTest::newRow("UDP PPI takes PLCs") << 0 << QList<bool>{true, false, true, true};
        QTest::newRow("others take gateways") << 1 << QList<bool>{false, true, false, false};
    }

    void orderAndKinds()
    {
        QFETCH(int, connection);
        QFETCH(QList<bool>, selectable);
        SelectLocalDevicePage::setPlcInfoTarget(QLatin1String(kLocal), 9, 0);
        SelectLocalDevicePage::setGatewaySearchTargets({qMakePair(QHostAddress(QLatin1String(kLocal)), quint16(9))});
        SelectLocalDevicePage page(connection, {}, nullptr);
        QTRY_VERIFY(page.isSearching());
        QCOMPARE(page.searchDurationMs(), 3000);
        page.prcRsltReadPlcInfoBroadcast(QStringLiteral("192.168.1.3"), plcReply(1));
        page.prcRsltReadPlcInfoBroadcast(QStringLiteral("10.0.0.5"), plcReply(2));
        page.slot_rcvSearchRsltGX7105({"GW", "192.168.1.7", "AA-BB-CC-DD-EE-FF"}, QStringLiteral("192.168.1.7"), 4998);
        page.prcRsltReadPlcInfoBroadcast(QStringLiteral("192.168.1.20"), plcReply(3));
        // Same sender and bytes 71-72: one row.
        page.prcRsltReadPlcInfoBroadcast(QStringLiteral("192.168.1.20"), plcReply(4, 9));
        QCOMPARE(descriptions(page), (QStringList{"192.168.1.20:258", "192.168.1.7:4998", "192.168.1.3:258",
                                                  "10.0.0.5:258"}));
        QCOMPARE(enabled(page), selectable);
        QVERIFY(!page.statusLabel()->isVisible());

        // After the search PLC replies are dropped, gateway results kept.
        page.slot_endSearch();
        QVERIFY(!page.isSearching());
        page.prcRsltReadPlcInfoBroadcast(QStringLiteral("192.168.1.30"), plcReply(5));
        page.slot_rcvSearchRsltGX7105({"GW2", "192.168.1.8", "AA-BB-CC-DD-EE-01"}, QStringLiteral("192.168.1.8"), 1);
        QCOMPARE(page.deviceList()->count(), 5);
        QCOMPARE(descriptions(page).at(1), QStringLiteral("192.168.1.8:1"));
    }

    // Over loopback: the PLC is found, chosen and written; the same PLC
    // under another address goes from the other connection.
    void searchChooseAndLeave()
    {
        auto* page = new SelectLocalDevicePage(0, {{4, QStringLiteral("AA-BB-CC-DD-EE-01:127.0.41.3:4998")}}, nullptr);
        page->show();
        QPointer<SelectLocalDevicePage> guard(page);
        QCOMPARE(page->localAddresses(), QStringList{QLatin1String(kLocal)});
        QTRY_COMPARE(page->deviceList()->count(), 2);
        QCOMPARE(descriptions(*page), (QStringList{"127.0.41.3:4998", "127.0.41.2:258"}));
        auto* plcRow = qobject_cast<HandleButton*>(page->deviceList()->widgetAt(1));
        QCOMPARE(SelectLocalDevicePage::rowKey(plcRow), QStringLiteral("00-1b-2c-3d-4e-5f:127.0.41.2:258"));
        USER_CLICK(plcRow);
        QCOMPARE(page->selectedRow(), 1);
        QCOMPARE(page->chosenText(), QStringLiteral("ABCD REL 02.04"));
        QSignalSpy removed(page, &SelectLocalDevicePage::signal_removeLinkItem);
        page->on_btnPrePage_clicked();
        QTRY_VERIFY(!guard);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().first().toString(), QStringLiteral("00-1b-2c-3d-4e-5f:10.0.0.9:1"));
        QSettings s(ini, QSettings::IniFormat);
        QCOMPARE(s.value("192.168.125.1:3636new IP").toString(), QStringLiteral("00-1b-2c-3d-4e-5f:127.0.41.2:258"));
        QCOMPARE(s.value("192.168.125.1:3636name").toString(), QStringLiteral("ABCD REL 02.04"));
        QCOMPARE(s.value("192.168.125.1:3637new IP").toString(), QString());
        QCOMPARE(s.value("192.168.125.1:3637name").toString(), QString());
        // Modbus TCP keeps its device; the exact same key is left alone.
        QCOMPARE(s.value("127.0.41.90:502new IP").toString(), QStringLiteral("00-1b-2c-3d-4e-5f:10.0.0.9:1"));
        QCOMPARE(s.value("192.168.125.1:3638new IP").toString(), QStringLiteral("00-1b-2c-3d-4e-5f:127.0.41.2:258"));
    }

    // A device of another connection is refused unless sharing is allowed;
    // a click on the chosen row clears the choice.
    void refuseAndClear_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::newRow("refused") << false;
        QTest::newRow("shared") << true;
    }

    void refuseAndClear()
    {
        QFETCH(bool, shared);
        SelectLocalDevicePage page(1, {{4, QStringLiteral("AABBCCDDEE01")}, {2, QStringLiteral("AA-BB-CC-DD-EE-01:127.0.41.3:4998")}},
                                   nullptr);
        page.sharedDeviceAllowed = shared;
        page.show();
        QTRY_COMPARE(page.deviceList()->count(), 2);
        auto* row = qobject_cast<HandleButton*>(page.deviceList()->widgetAt(0));
        USER_CLICK(row);
        if (!shared) {
            QVERIFY(page.hintPanel()->isVisible());
            QCOMPARE(page.hintPanel()->messageLabel()->text(),
                     QStringLiteral("The device has been assigned to connection 2. Please select another device."));
            QCOMPARE(page.selectedRow(), -1);
            return;
        }
        QCOMPARE(page.selectedRow(), 0);
        QCOMPARE(page.chosenText(), QStringLiteral("GW-1"));
        USER_CLICK(row);
        QCOMPARE(page.selectedRow(), -1);
        QVERIFY(page.chosenKey().isEmpty());
    }

    // Listener errors 1 and 2 reach the page; 0 does not end the search.
    void listenerErrors()
    {
        QUdpSocket taken;
        QVERIFY(taken.bind(QHostAddress(QLatin1String(kLocal)), 0, QUdpSocket::DontShareAddress));
        SelectLocalDevicePage::setPlcInfoTarget(QLatin1String(kPlc), plc.localPort(), taken.localPort());
        auto* page = new SelectLocalDevicePage(0, {}, nullptr);
        page->show();
        QPointer<SelectLocalDevicePage> guard(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->hintPanel()->isVisible(), 15000);
        QCOMPARE(page->hintPanel()->messageLabel()->text(),
                 QStringLiteral("The port is occupied. Don't start two processes to connect local devices at the "
                                "same time."));
        USER_CLICK(page->hintPanel()->okButton());
        QTRY_VERIFY(!guard);

        SelectLocalDevicePage fine(0, {}, nullptr);
        QTRY_VERIFY(fine.isSearching());
        fine.processSocketError(2);
        QCOMPARE(fine.hintPanel()->messageLabel()->text(), QStringLiteral("No resources available."));
    }
};

QTEST_MAIN(TstSelectLocalDevicePage)
#include "tst_SelectLocalDevicePage.moc"
