#include "HostlinkService.h"
#include "CommRegistry.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"

#include <QtTest>

#include "SerialFamilyTestKit.h"

using namespace serialtest;

class TestOmronHostlink : public QObject
{
    Q_OBJECT
private slots:
    void readRecord_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("DM double word") << 6 << 100 << 4 << 5 << -1 << hex("000000000300060064000200");
        QTest::newRow("CPU status RUN") << 0 << 0 << 1 << 9 << -1 << hex("000000000300000000000000");
        QTest::newRow("CPU type") << 1 << 0 << 1 << 4 << -1 << hex("000000000300010000000000");
        QTest::newRow("flags 5 to 9") << 8 << 5 << 5 << 9 << -1 << hex("000000000300080005000500");
        QTest::newRow("bit 3 of register 10") << 2 << 10 << 1 << 13 << 3 << hex("00000000030002000a000100");
        QTest::newRow("capped at 28 registers") << 2 << 0 << 60 << 4 << -1 << hex("000000000300020000001c00");
    }
    void readRecord()
    {
        QFETCH(int, area);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, dataType);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, header);
        Probe<HostlinkService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, area, start, length, dataType, bitOffset);
        s.plan({&v});
        const QByteArray rec = s.plannedRecord();
        QCOMPARE(rec.size(), 126);
        QCOMPARE(rec.left(12).toHex(), header.toHex());
        QVERIFY(zeroOutside(rec, 0, 12));
    }
    void areaWithoutRequest()
    {
        Probe<HostlinkService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, 9, 0, 2);
        s.plan({&v});
        QVERIFY(s.plannedRecord().isEmpty());
    }

    void writeRecord_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QByteArray>("lastRead");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("DM word") << 6 << 4 << 2 << -1 << QByteArray() << hex("3412")
                                 << hex("000000000301060064000100") << hex("1234");
        QTest::newRow("timer value unswapped") << 7 << 4 << 2 << -1 << QByteArray() << hex("0123")
                                               << hex("000000000301070064000100") << hex("0123");
        QTest::newRow("bit 3 keeps its neighbours") << 2 << 9 << 1 << 3 << hex("8001") << hex("01")
                                                    << hex("000000000301020064000100") << hex("8009");
        QTest::newRow("flags") << 8 << 9 << 5 << -1 << QByteArray() << hex("1f")
                               << hex("000000000301080064000500") << hex("1f");
    }
    void writeRecord()
    {
        QFETCH(int, area);
        QFETCH(int, dataType);
        QFETCH(int, length);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, lastRead);
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, data);
        Probe<HostlinkService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, area, 100, length, dataType, bitOffset);
        v.value = lastRead;
        v.quality = 0;
        s.storeWriteValue(&v, written.constData(), written.size());
        QByteArray rec;
        QVERIFY(s.buildWriteRecord(s.conn(), &v, rec));
        QCOMPARE(rec.size(), 126);
        QCOMPARE(rec.left(12).toHex(), header.toHex());
        QCOMPARE(rec.mid(12, data.size()).toHex(), data.toHex());
        QVERIFY(zeroOutside(rec, 0, 12 + data.size()));
    }

    void cpuModeCode_data()
    {
        QTest::addColumn<int>("bit");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::newRow("RUN on from 0") << 0 << 1 << 0 << 2;
        QTest::newRow("RUN off from 1") << 0 << 0 << 1 << 0;
        QTest::newRow("other on from 0") << 1 << 1 << 0 << 3;
        QTest::newRow("RUN already on, status 3") << 0 << 1 << 3 << 2;
        QTest::newRow("other already on, status 2") << 1 << 1 << 2 << 3;
        QTest::newRow("RUN already off, status 0") << 0 << 0 << 0 << 0;
    }
    void cpuModeCode()
    {
        QFETCH(int, bit);
        QFETCH(int, value);
        QFETCH(int, status);
        QFETCH(int, code);
        QCOMPARE(int(HostlinkService::modeCode(bit, value, quint8(status))), code);
        // The mode code is what the write record carries; the shown status stays.
        Probe<HostlinkService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, 0, bit, 1, 9);
        v.value = QByteArray(1, char(status));
        v.quality = 0;
        const char data = char(value);
        s.storeWriteValue(&v, &data, 1);
        QCOMPARE(v.value, QByteArray(1, char(status)));
        QByteArray rec;
        QVERIFY(s.buildWriteRecord(s.conn(), &v, rec));
        QCOMPARE(rec.left(12).toHex(), QByteArray(bit ? "000000000301000001000000" : "000000000301000000000000"));
        QCOMPARE(int(rec.at(12)), code);
    }
    void cpuTypeNotWritten()
    {
        Probe<HostlinkService> s(serialConnection(0, 1, 3));
        s.conn()->linkState = 2;
        CommVariable v = variable(1, 1, 0, 1);
        QCOMPARE(s.writeValue(&v, "\x01", 1), 2);
        QVERIFY(s.conn()->writeQueue.isEmpty());
    }

    void byteOrder_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QByteArray>("travels");
        QTest::addColumn<QByteArray>("caller");
        QTest::newRow("DM double word") << 6 << 100 << 5 << 4 << -1 << hex("12345678") << hex("34127856");
        QTest::newRow("timer value") << 7 << 3 << 4 << 2 << -1 << hex("0123") << hex("0123");
        QTest::newRow("text") << 6 << 0 << 10 << 4 << -1 << QByteArray("ABCD") << QByteArray("ABCD");
        QTest::newRow("bit 3 of register 10") << 2 << 10 << 9 << 1 << 3 << hex("0008") << hex("01");
        QTest::newRow("RUN bit") << 0 << 0 << 9 << 1 << -1 << hex("03") << hex("01");
        QTest::newRow("other status bit") << 0 << 1 << 9 << 1 << -1 << hex("01") << hex("00");
        QTest::newRow("CPU type") << 1 << 0 << 4 << 1 << -1 << hex("42") << hex("42");
    }
    void byteOrder()
    {
        QFETCH(int, area);
        QFETCH(int, start);
        QFETCH(int, dataType);
        QFETCH(int, length);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, travels);
        QFETCH(QByteArray, caller);
        Probe<HostlinkService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, area, start, length, dataType, bitOffset);
        s.plan({&v});
        QByteArray reply = s.plannedRecord();
        reply.replace(12, travels.size(), travels);
        s.answerPlanned(reply);
        QCOMPARE(int(v.quality), 0);
        QCOMPARE(s.read(&v, caller.size()).toHex(), caller.toHex());
    }
    void flagsFromMergedGroup()
    {
        Probe<HostlinkService> s(serialConnection(0, 1, 3));
        CommVariable a = variable(1, 8, 0, 5, 9);
        CommVariable b = variable(2, 8, 5, 5, 9);
        s.plan({&a, &b});
        QCOMPARE(s.conn()->nextGroup.size(), 2);
        QByteArray reply = s.plannedRecord();
        QCOMPARE(int(reply.at(10)), 10);
        reply.replace(12, 2, hex("e003"));
        s.answerPlanned(reply);
        QCOMPARE(s.read(&a, 1), hex("00"));
        QCOMPARE(s.read(&b, 1), hex("1f"));
    }

    void merging_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("secondStart");
        QTest::addColumn<int>("members");
        QTest::newRow("5 registers between") << 6 << 106 << 2;
        QTest::newRow("6 registers between") << 6 << 107 << 1;
        QTest::newRow("flags 8 apart") << 8 << 110 << 2;
        QTest::newRow("flags 9 apart") << 8 << 111 << 1;
        QTest::newRow("CPU status apart") << 0 << 100 << 1;
    }
    void merging()
    {
        QFETCH(int, area);
        QFETCH(int, secondStart);
        QFETCH(int, members);
        Probe<HostlinkService> s(serialConnection(0, 1, 3));
        CommVariable a = variable(1, area, 100, 2);
        CommVariable b = variable(2, area, secondStart, 2);
        s.plan({&a, &b});
        QCOMPARE(s.conn()->nextGroup.size(), members);
    }
    void splitting()
    {
        Probe<HostlinkService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(7, 2, 0, 60);
        QCOMPARE(s.addVariable(&v), 0);
        QCOMPARE(v.chunks.size(), 2);
        QCOMPARE(v.chunks.at(0)->length, 56);
        QCOMPARE(v.chunks.at(1)->length, 4);
        QCOMPARE(v.chunks.at(1)->byte_offset, 28);
        CommVariable flags = variable(8, 8, 0, 200, 9);
        QCOMPARE(s.addVariable(&flags), 0);
        QCOMPARE(flags.chunks.size(), 2);
        QCOMPARE(flags.chunks.at(1)->byte_offset, 112);
        CommVariable status = variable(9, 0, 0, 1, 9);
        QCOMPARE(s.addVariable(&status), 0);
        QVERIFY(status.chunks.isEmpty());
        qDeleteAll(v.chunks);
        qDeleteAll(flags.chunks);
    }

    void writesByLinkState_data()
    {
        QTest::addColumn<int>("linkState");
        QTest::addColumn<int>("result");
        QTest::newRow("not yet known") << 0 << 1;
        QTest::newRow("not answering") << 1 << 1;
        QTest::newRow("online, accepted as queued") << 2 << 0;
    }
    void writesByLinkState()
    {
        QFETCH(int, linkState);
        QFETCH(int, result);
        Probe<HostlinkService> s(serialConnection(0, 1, 3));
        s.conn()->linkState = linkState;
        CommVariable v = variable(1, 6, 100, 2);
        QCOMPARE(s.writeValue(&v, "\x34\x12", 2), result);
        QCOMPARE(s.conn()->writeQueue.size(), result == 0 ? 1 : 0);
    }

    void areaMismatchFailsGroup()
    {
        Probe<HostlinkService> s(serialConnection(0, 1, 3));
        CommVariable a = variable(1, 6, 100, 2);
        s.plan({&a});
        QByteArray reply = s.plannedRecord();
        reply[6] = 8;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("erea error.*"));
        s.answerPlanned(reply);
        QCOMPARE(int(a.quality), 2);
        QCOMPARE(s.updates().value(1).status, quint8(2));
    }

    // A write waits while any request of the port is in flight, also one
    // for another station.
    void writeWaitsForReads()
    {
        const QHostAddress host("127.0.63.2");
        RWSocket::setDefaultRemoteAddress(host);
        // The silenced read is sent again once the box echoes: checked in
        // units of 0.4 s, its second resend still comes well after the
        // half second watched below, so it never fails meanwhile.
        RWSocket::setCheckUnit(400);
        auto restore = qScopeGuard([] { RWSocket::setCheckUnit(0); });
        RemoteBoxServer box;
        QVERIFY(box.listen(host, RWSocket::BoxPort));
        Probe<HostlinkService> s(serialConnection(0, 2, 1));
        CommConnection second = serialConnection(1, 2, 2);
        QVERIFY(s.addConnection(second));
        CommVariable v = variable(1, 6, 100, 2, 4, -1, 50);
        CommVariable w = variable(2, 6, 200, 2);
        w.connectId = 1;
        for (CommVariable *x : {&v, &w})
            QCOMPARE(s.addVariable(x), 0);
        QCOMPARE(s.registerVariable(&v), 0);
        s.slot_run();
        QTRY_COMPARE_WITH_TIMEOUT(s.connectionState(0), 2, 5000);
        box.setDataMode(RemoteBoxServer::Silent);
        QTRY_VERIFY_WITH_TIMEOUT(s.outstandingCount() > 0, 5000);
        s.serialConnections().at(1)->linkState = 2;
        QCOMPARE(s.writeValue(&w, "\x34\x12", 2), 0);
        auto writesSeen = [&box] {
            int n = 0;
            for (const QByteArray &dg : box.receivedOf(RWSocket::FC_DATA))
                n += dg.size() >= 20 + HostlinkService::Size && dg.at(20 + HostlinkService::DirectionAt) == 1;
            return n;
        };
        QTest::qWait(500);
        QCOMPARE(writesSeen(), 0);
        box.setDataMode(RemoteBoxServer::Echo);
        QTRY_COMPARE_WITH_TIMEOUT(int(w.writeStatus), 0, 15000);
        QCOMPARE(writesSeen(), 1);
    }

    void linkThroughBox()
    {
        checkLinkThroughBox<HostlinkService>("127.0.63.1", variable(1, 6, 100, 2), 3, hex("3412"));
    }
};

QTEST_GUILESS_MAIN(TestOmronHostlink)
#include "omron_hostlink_tst.moc"
