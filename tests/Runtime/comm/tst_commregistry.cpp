/*
 * Runs the process-wide table of comm services against fake drivers, from opening a connection to
 * reading and writing its variables. The factories are registered once for the whole run, while
 * the services they create are shut down after each test, so a test starts with empty tables but
 * known protocols. A connection either joins a running service or gets a new one with its own
 * thread. Variables are added by id, reach their service through the connection id, and send
 * results back through one update list that the test polls.
 */
#include "CommRegistry.h"
#include "CommService.h"
#include "TestDriver.h"

#include <QPointer>
#include <QThread>
#include <QtTest>

namespace {

CommConnection serial(int id, int port)
{
    CommConnection c;
    c.id = id;
    c.port = quint8(port);
    c.baud = 9600;
    return c;
}

CommConnection network(int id, const QString &ip)
{
    CommConnection c;
    c.id = id;
    c.ipText = ip;
    c.ipPort = 502;
    return c;
}

CommVariable head(int id, int connectId, int length = 2, int cycle = 0)
{
    CommVariable v;
    v.id = id;
    v.connectId = connectId;
    v.cycle = cycle;
    v.length = length;
    v.dataType = 3;
    return v;
}

// Gives five protocols a factory that builds a TestDriver with chunks of 4 bytes. Protocols left
// out here stay unknown to the registry, which unknownDriverRefused depends on.
void registerTestDrivers()
{
    for (int p : {ProtoModbus, ProtoPpiMpi, ProtoMiProfx, ProtoTcpModbus, ProtoGateWay}) {
        CommDriverFactory f;
        DriverTraits t = p == ProtoTcpModbus ? TestDriver::modbusTcpTraits() : TestDriver::s7Traits(p);
        if (p == ProtoGateWay)
            t.matchPort = false;
        // The traits are captured by value because the factory is called long after this loop's
        // locals are gone.
        f.create = [t](const CommConnection &c) -> CommService * { return new TestDriver(t, c, 4); };
        f.addConnection = [](CommService *s, const CommConnection &c) {
            // The cast holds because the create function of the same factory made the service.
            return static_cast<TestDriver *>(s)->addConnection(c);
        };
        registerCommDriver(p, f);
    }
}

// Services are listed in the order they were opened. The downcast is valid because the registered
// factories build nothing but TestDriver, and at() needs an index within the list.
TestDriver *serviceAt(int i)
{
    return static_cast<TestDriver *>(commServiceList().at(i));
}

} // namespace

class TestCommRegistry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerTestDrivers(); }
    // QtTest calls this after each test function, data rows included, so ids and ports can be used
    // again in the next one.
    void cleanup() { shutdownCommServices(); }

    void serialServicesPerPort()
    {
        // Ids 0 and 1 share port 2 and so one service; id 2 on port 3 starts the second. That
        // gives two services and two threads for three connections.
        QCOMPARE(openModbusConnection(serial(0, 2)), 1);
        QCOMPARE(openModbusConnection(serial(1, 2)), 1);
        QCOMPARE(openModbusConnection(serial(2, 3)), 1);
        QCOMPARE(commServiceList().size(), 2);
        QCOMPARE(commThreadList().size(), 2);
        QCOMPARE(serviceAt(0)->connectionCount(), 2);
        QCOMPARE(serviceAt(1)->connectionCount(), 1);
        for (QThread *t : commThreadList())
            QVERIFY(t->isRunning());
        // Each service runs in its own thread.
        QCOMPARE(serviceAt(0)->thread(), commThreadList().at(0));
        QVERIFY(serviceAt(0)->thread() != serviceAt(1)->thread());
        // The same id again on the port's service is refused.
        QCOMPARE(openModbusConnection(serial(1, 2)), 0);
    }

    void networkServicesShared()
    {
        QCOMPARE(openGateWayConnection(network(0, "127.0.0.1")), 1);
        QCOMPARE(openGateWayConnection(network(1, "127.0.0.2")), 1);
        QCOMPARE(openTcpModbusConnection(network(2, "127.0.0.3")), 1);
        QCOMPARE(openTcpModbusConnection(network(3, "127.0.0.4")), 1);
        QCOMPARE(commServiceList().size(), 2);
        QCOMPARE(serviceAt(0)->connectionCount(), 2);
        QCOMPARE(serviceAt(1)->connectionCount(), 2);
    }

    void fxOneConnectionPerPort()
    {
        QCOMPARE(openMiProfxConnection(serial(0, 1)), 1);
        // For this protocol a port that is taken refuses a second connection instead of sharing
        // its service, and the refusal must not leave an extra service in the list.
        QCOMPARE(openMiProfxConnection(serial(1, 1)), 0);
        QCOMPARE(commServiceList().size(), 1);
        QCOMPARE(openMiProfxConnection(serial(2, 2)), 1);
        QCOMPARE(commServiceList().size(), 2);
    }

    void unknownDriverRefused()
    {
        QVERIFY(!hasCommDriver(ProtoCnet));
        QCOMPARE(openCnetConnection(serial(0, 1)), 0);
        QCOMPARE(openCommConnection("No Such PLC", serial(0, 1)), 0);
        QVERIFY(commServiceList().isEmpty());
    }

    void driverNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("protocol");
        QTest::newRow("modbus") << "Modicon MODBUS" << 1;
        QTest::newRow("zemb200") << "DUNMARSH ZEMB 200" << 2;
        QTest::newRow("fx") << "Mitsubishi FX" << 5;
        QTest::newRow("s7 300") << "SIMATIC S7 300" << 11;
        QTest::newRow("printer") << "BRIGHTEK Micro Printer" << 12;
        QTest::newRow("tcp") << "Modicon MODBUS TCP/IP" << 13;
        QTest::newRow("gateway") << "DUNMARSH Gateway" << 14;
        // Names are compared with case, so the lower-case spelling finds nothing and gives 0,
        // which is no protocol id.
        QTest::newRow("unknown") << "modicon modbus" << 0;
    }
    void driverNames()
    {
        QFETCH(QString, name);
        QFETCH(int, protocol);
        QCOMPARE(commProtocolForDriverName(name), protocol);
    }

    void variableDispatch()
    {
        QCOMPARE(openPpiMpiConnection(serial(0, 1)), 1);
        QCOMPARE(addCommVariable(head(5, 0)), 0);
        // A second add of the same id changes nothing.
        CommVariable again = head(5, 0, 99);
        QCOMPARE(addCommVariable(again), 0);

        char buf[4] = {'x', 'x', 'x', 'x'};
        // With no value received yet the read gives 225 and must leave the caller's buffer as it
        // was.
        QCOMPARE(readCommVariable(5, buf, 4), 225);
        QCOMPARE(QByteArray(buf, 4), QByteArray("xxxx"));
        // Quality is 0 even though the read above gave 225, so quality alone does not show that a
        // value has arrived.
        QCOMPARE(getCommVariableQuality(5), 0);
        QCOMPARE(getConnectionState(0), 0);
        QCOMPARE(writeCommVariable(5, "ab", 2), 1); // offline: nothing queued

        // Unknown ids.
        QCOMPARE(registerCommVariable(77), -1);
        QCOMPARE(readCommVariable(77, buf, 4), -1);
        QCOMPARE(getCommVariableQuality(77), -1);
    }

    void variableWithoutService()
    {
        QCOMPARE(openPpiMpiConnection(serial(0, 1)), 1);
        addCommVariable(head(3, 9)); // connection 9 belongs to nobody
        char buf[4] = {'x', 'x', 'x', 'x'};
        // A variable whose connection has no service gives a negative result, unlike the 225 of a
        // served variable that is still waiting for data. Registering it still succeeds, as
        // checked below.
        QVERIFY(readCommVariable(3, buf, 4) < 0);
        QCOMPARE(QByteArray(buf, 4), QByteArray("xxxx"));
        QCOMPARE(writeCommVariable(3, "ab", 2), 1);
        QCOMPARE(getConnectionState(9), 0);
        QCOMPARE(registerCommVariable(3), 0);
    }

    void valuesFlowThroughThread()
    {
        QCOMPARE(openPpiMpiConnection(serial(0, 1)), 1);
        addCommVariable(head(4, 0, 2, 0));
        addCommVariable(head(6, 0, 10, 0)); // three chunks of 4, 4, 2
        // The fake link has to be up before values can flow; variableDispatch leaves it down and
        // gets no data.
        serviceAt(0)->setLinkState(0, 2);
        QCOMPARE(registerCommVariable(4), 0);
        QCOMPARE(registerCommVariable(6), 0);

        QSet<int> seen;
        // The macro evaluates the lambda again on each try. The set lives outside it because the
        // two ids may arrive in different batches, and each batch is taken into a fresh list.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     QList<ValueUpdate> ups;
                                     takeCommUpdates(ups);
                                     for (const ValueUpdate &u : ups)
                                         seen.insert(u.variableId);
                                     return seen.contains(4) && seen.contains(6);
                                 }()),
                                 5000);
        // Chunks are an internal matter: updates carry the id of the variable, 6, and not that of
        // its first chunk, 65536 + 6 = 65542.
        QVERIFY(!seen.contains(CommVariable::chunkId(6, 1)));
        char buf[10] = {};
        QTRY_COMPARE_WITH_TIMEOUT(readCommVariable(6, buf, 10), 0, 5000);
        // Chunks count from 1, so byte 0 lies in chunk 1 and byte 9 in chunk 3. The low seven bits
        // of a chunk id come from the parent, so both expected bytes are 6.
        QCOMPARE(buf[0], char(CommVariable::chunkId(6, 1) & 0x7F));
        QCOMPARE(buf[9], char(CommVariable::chunkId(6, 3) & 0x7F));

        // A write is queued, then done by a later pass.
        const int r = writeCommVariable(6, "0123456789", 10);
        QVERIFY(r == 0 || r == 225);
        QTRY_COMPARE_WITH_TIMEOUT(getCommVariableQuality(6), 0, 5000);
        QCOMPARE(readCommVariable(6, buf, 10), 0);
        QCOMPARE(QByteArray(buf, 10), QByteArray("0123456789"));
    }

    void shutdownEmptiesTables()
    {
        QCOMPARE(openModbusConnection(serial(0, 2)), 1);
        QCOMPARE(openGateWayConnection(network(1, "127.0.0.1")), 1);
        addCommVariable(head(1, 0));
        registerCommVariable(1);
        // A QPointer turns null when its object is destroyed, which proves that shutdown deletes
        // the thread and the service and does not merely drop them from the lists.
        QPointer<QThread> t = commThreadList().at(0);
        QPointer<CommService> s = commServiceList().at(0);
        // cleanup() calls this again after the test, so shutting down with empty tables has to
        // work too.
        shutdownCommServices();
        QVERIFY(t.isNull());
        QVERIFY(s.isNull());
        QVERIFY(commServiceList().isEmpty());
        QVERIFY(commThreadList().isEmpty());
        char buf[2];
        QCOMPARE(registerCommVariable(1), -1);
        QCOMPARE(unregisterCommVariable(1), -1);
        QCOMPARE(readCommVariable(1, buf, 2), -1);
        QCOMPARE(writeCommVariable(1, buf, 2), -1);
        QCOMPARE(getCommVariableQuality(1), -1);
        // An unknown connection reports state 0, while the calls for unknown variables above give
        // -1.
        QCOMPARE(getConnectionState(0), 0);
        QList<ValueUpdate> ups;
        QCOMPARE(takeCommUpdates(ups), 0);
        QVERIFY(ups.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCommRegistry)
#include "tst_commregistry.moc"
