#include "CommRegistry.h"
#include "HMIService.h"
#include "ModbusSlave.h"
#include "ProjectFixture.h"
#include "TagApi.h"
#include "TcpModbusService.h"

#include <QSignalSpy>
#include <QtTest>

// A project with a Modbus TCP connection to a libmodbus slave on loopback:
// PLC values become tag values and tag writes reach the slave.
class TestModbusTcpEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void valuesBothWays();
};

void TestModbusTcpEndToEnd::valuesBothWays()
{
    const QString ip = QStringLiteral("127.0.64.1");
    const int port = 1502;
    ModbusSlave slave;
    QVERIFY(slave.start(ip, port));
    slave.setHolding(0, 0x1234);
    slave.setHolding(9, 0xFFFE);
    slave.setCoil(20, true);

    ProjectFixture f;
    TcpModbusService::registerDriver();
    f.writer.connections << ProjectWriter::Connection{1, QStringLiteral("mb"), 1, QStringLiteral("Modicon MODBUS TCP/IP"),
                                                      0, ip, port};
    const auto tag = [](int id, int type, int len, const char *addr) {
        ProjectWriter::Tag t;
        t.id = id;
        t.name = QStringLiteral("t%1").arg(id);
        t.connection = 1;
        t.dataType = qint8(type);
        t.length = len;
        t.address = QString::fromLatin1(addr);
        t.cycle = 100;
        return t;
    };
    f.writer.tags << tag(1, 4, 2, "4x40001") << tag(2, 3, 2, "4x40010") << tag(3, 9, 1, "0x21");
    f.screenTags.insert(1, {1, 2, 3});
    QVERIFY(f.start());
    QSignalSpy connected(f.service, SIGNAL(signal_showConnectStatus(QString, QString, int)));
    emit f.window.screenChanged(1, false);

    QTRY_COMPARE_WITH_TIMEOUT(getTagValue(1), QVariant(0x1234), 8000);
    QTRY_COMPARE_WITH_TIMEOUT(getTagValue(2), QVariant(-2), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(getTagValue(3), QVariant(1), 3000);
    QVERIFY(connected.count() >= 1);
    QCOMPARE(connected.first().at(0).toString(), QStringLiteral("Connect successfully: mb, Station 1."));

    QVERIFY(setTagValue(1, 0x0BAD));
    QTRY_COMPARE_WITH_TIMEOUT(slave.holding(0), quint16(0x0BAD), 3000);
    QVERIFY(setTagValue(3, 0));
    QTRY_COMPARE_WITH_TIMEOUT(slave.coil(20), false, 3000);

    // A change in the PLC reaches the tag at the next poll.
    slave.setHolding(9, 7);
    QTRY_COMPARE_WITH_TIMEOUT(getTagValue(2), QVariant(7), 3000);
    f.stop();
    slave.stop();
}

QTEST_GUILESS_MAIN(TestModbusTcpEndToEnd)
#include "tst_modbustcpendtoend.moc"
