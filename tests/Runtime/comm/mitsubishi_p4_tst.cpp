#include "MiProtocol4Service.h"
#include "CommRegistry.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"

#include <QtTest>

#include "SerialFamilyTestKit.h"

using namespace serialtest;

CommConnection p4Connection(int kind, quint8 portValue = 7)
{
    CommConnection c = serialConnection(0, 1, 3);
    c.serialBytes[MiProtocol4Service::PortValueByte] = portValue;
    c.serialBytes[MiProtocol4Service::PlcKindByte] = quint8(kind);
    return c;
}

class TestMitsubishiProtocol4 : public QObject
{
    Q_OBJECT
private slots:
    void readRecord_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("D10 double word") << 0 << 3 << 10 << 4 << 5 << -1 << hex("00000000030000030a000200");
        QTest::newRow("100 M bits, kind 0") << 0 << 0 << 100 << 100 << 9 << -1 << hex("000000000300000064002e00");
        QTest::newRow("100 M bits, kind 1") << 1 << 0 << 100 << 100 << 9 << -1 << hex("000000000301000064006400");
        QTest::newRow("C200 counter") << 0 << 6 << 200 << 4 << 6 << -1 << hex("0000000003000006c8000100");
        QTest::newRow("30 D registers, kind 0") << 0 << 3 << 0 << 60 << 4 << -1 << hex("000000000300000300000b00");
        QTest::newRow("bit 0 of D5") << 0 << 3 << 5 << 1 << 9 << 15 << hex("000000000300000305000100");
    }
    void readRecord()
    {
        QFETCH(int, kind);
        QFETCH(int, area);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, dataType);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, header);
        Probe<MiProtocol4Service> s(p4Connection(kind));
        CommVariable v = variable(1, area, start, length, dataType, bitOffset);
        s.plan({&v});
        const QByteArray rec = s.plannedRecord();
        QCOMPARE(rec.size(), 270);
        QCOMPARE(rec.left(12).toHex(), header.toHex());
        QCOMPARE(int(rec.at(268)), 7);
        QCOMPARE(int(rec.at(269)), 0);
        QVERIFY(zeroOutside(rec.left(268), 0, 12));
    }
    void areaWithoutRequest()
    {
        Probe<MiProtocol4Service> s(p4Connection(0));
        CommVariable v = variable(1, 8, 0, 2);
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
        QTest::newRow("D word") << 3 << 4 << 2 << -1 << QByteArray() << hex("3412")
                                << hex("000000000300010305000100") << hex("1234");
        QTest::newRow("type 22 unswapped") << 3 << 22 << 2 << -1 << QByteArray() << hex("4142")
                                           << hex("000000000300010305000100") << hex("4142");
        // Offset 15 is bit 0 of the register: the low byte's least significant bit.
        QTest::newRow("bit 0 of D5") << 3 << 9 << 1 << 15 << hex("8000") << hex("01")
                                     << hex("000000000300010305000100") << hex("8001");
        QTest::newRow("counter double word") << 6 << 6 << 4 << -1 << QByteArray() << hex("78563412")
                                             << hex("000000000300010605000100") << hex("56781234");
        QTest::newRow("M bits") << 0 << 9 << 12 << -1 << QByteArray() << hex("ff0f")
                                << hex("000000000300010005000c00") << hex("ff0f");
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
        Probe<MiProtocol4Service> s(p4Connection(0));
        CommVariable v = variable(1, area, 5, length, dataType, bitOffset);
        v.value = lastRead;
        v.quality = 0;
        s.storeWriteValue(&v, written.constData(), written.size());
        QByteArray rec;
        QVERIFY(s.buildWriteRecord(s.conn(), &v, rec));
        QCOMPARE(rec.left(12).toHex(), header.toHex());
        QCOMPARE(rec.mid(12, data.size()).toHex(), data.toHex());
        QCOMPARE(int(rec.at(268)), 7);
        QVERIFY(zeroOutside(rec.left(268), 0, 12 + data.size()));
    }

    void byteOrder_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QByteArray>("travels");
        QTest::addColumn<QByteArray>("caller");
        QTest::newRow("D double word") << 3 << 5 << 4 << -1 << hex("12345678") << hex("34127856");
        QTest::newRow("text swapped") << 3 << 10 << 2 << -1 << hex("4142") << hex("4241");
        QTest::newRow("type 22") << 3 << 22 << 2 << -1 << hex("4142") << hex("4142");
        QTest::newRow("bit 0 of D5") << 3 << 9 << 1 << 15 << hex("0001") << hex("01");
        QTest::newRow("bit 15 of D5") << 3 << 9 << 1 << 0 << hex("8000") << hex("01");
        QTest::newRow("M bits as they travel") << 0 << 17 << 16 << -1 << hex("a55a") << hex("a55a");
    }
    void byteOrder()
    {
        QFETCH(int, area);
        QFETCH(int, dataType);
        QFETCH(int, length);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, travels);
        QFETCH(QByteArray, caller);
        Probe<MiProtocol4Service> s(p4Connection(0));
        CommVariable v = variable(1, area, 5, length, dataType, bitOffset);
        s.plan({&v});
        QByteArray reply = s.plannedRecord();
        reply.replace(12, travels.size(), travels);
        s.answerPlanned(reply);
        QCOMPARE(int(v.quality), 0);
        QCOMPARE(s.read(&v, caller.size()).toHex(), caller.toHex());
    }

    void splitting_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QList<int>>("lengths");
        QTest::newRow("100 M bits, kind 0") << 0 << 0 << 100 << 9 << QList<int>{46, 46, 8};
        QTest::newRow("100 M bits, kind 1") << 1 << 0 << 100 << 9 << QList<int>{};
        QTest::newRow("30 D registers, kind 0") << 0 << 3 << 60 << 4 << QList<int>{22, 22, 16};
        QTest::newRow("counters never") << 0 << 6 << 40 << 6 << QList<int>{};
    }
    void splitting()
    {
        QFETCH(int, kind);
        QFETCH(int, area);
        QFETCH(int, length);
        QFETCH(int, dataType);
        QFETCH(QList<int>, lengths);
        Probe<MiProtocol4Service> s(p4Connection(kind));
        CommVariable v = variable(7, area, 0, length, dataType);
        QCOMPARE(s.addVariable(&v), 0);
        QCOMPARE(v.chunks.size(), lengths.size());
        int start = 0;
        for (int i = 0; i < lengths.size(); ++i) {
            QCOMPARE(v.chunks.at(i)->length, lengths.at(i));
            QCOMPARE(v.chunks.at(i)->byte_offset, start);
            start += area == 3 ? lengths.at(i) / 2 : lengths.at(i);
        }
        qDeleteAll(v.chunks);
    }

    void merging_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("area");
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("count");
        QTest::newRow("D0 and D6") << 0 << 3 << QList<int>{0, 6} << 2 << 2 << 7;
        QTest::newRow("D0 and D10 within the limit, too far apart") << 0 << 3 << QList<int>{0, 10} << 2 << 1 << 1;
        QTest::newRow("four counters, kind 0") << 0 << 6 << QList<int>{200, 202, 204, 206} << 4 << 3 << 5;
        QTest::newRow("four counters, kind 1") << 1 << 6 << QList<int>{200, 202, 204, 206} << 4 << 4 << 7;
        QTest::newRow("M bits 8 apart") << 0 << 0 << QList<int>{0, 9} << 1 << 2 << 10;
        QTest::newRow("M bits beyond kind 0") << 0 << 0 << QList<int>{0, 40} << 10 << 1 << 10;
    }
    void merging()
    {
        QFETCH(int, kind);
        QFETCH(int, area);
        QFETCH(QList<int>, starts);
        QFETCH(int, length);
        QFETCH(int, members);
        QFETCH(int, count);
        Probe<MiProtocol4Service> s(p4Connection(kind));
        QList<CommVariable> vars;
        for (int i = 0; i < starts.size(); ++i)
            vars.append(variable(i + 1, area, starts.at(i), length, area == 6 ? 6 : (area == 0 ? 9 : 4)));
        QList<CommVariable *> ptrs;
        for (CommVariable &v : vars)
            ptrs.append(&v);
        s.plan(ptrs);
        QCOMPARE(s.conn()->nextGroup.size(), members);
        QCOMPARE(int(quint8(s.plannedRecord().at(10))), count);
    }

    // Each station keeps the limits of its own PLC kind.
    void kindsPerStation()
    {
        Probe<MiProtocol4Service> s(p4Connection(0));
        CommConnection second = p4Connection(1);
        second.id = 1;
        second.serialBytes[CommConnection::Station] = 4;
        QVERIFY(s.addConnection(second));
        CommVariable small = variable(1, 0, 0, 100, 9);
        CommVariable large = variable(2, 0, 0, 100, 9);
        large.connectId = 1;
        QCOMPARE(s.addVariable(&small), 0);
        QCOMPARE(s.addVariable(&large), 0);
        QCOMPARE(small.chunks.size(), 3);
        QVERIFY(large.chunks.isEmpty());
        SerialConnection *c1 = s.serialConnections().at(1);
        c1->readQueue.append(&large);
        s.buildNextGroup(c1);
        QByteArray rec;
        QVERIFY(s.buildReadRecord(c1, c1->nextGroupHead, rec));
        QCOMPARE(rec.left(12).toHex(), QByteArray("000000000401000000006400"));
        qDeleteAll(small.chunks);
    }

    void badCounterNotPolled()
    {
        Probe<MiProtocol4Service> s(p4Connection(0));
        CommVariable v = variable(1, 5, -1, 4);
        QCOMPARE(s.registerVariable(&v), 0);
        QCOMPARE(int(v.quality), 2);
        QVERIFY(s.conn()->cyclicVariables.isEmpty());
    }

    void writesByLinkState_data()
    {
        QTest::addColumn<int>("linkState");
        QTest::addColumn<int>("result");
        QTest::newRow("not yet known, accepted as queued") << 0 << 0;
        QTest::newRow("not answering") << 1 << 2;
        QTest::newRow("online, accepted as queued") << 2 << 0;
    }
    void writesByLinkState()
    {
        QFETCH(int, linkState);
        QFETCH(int, result);
        Probe<MiProtocol4Service> s(p4Connection(0));
        s.conn()->linkState = linkState;
        CommVariable v = variable(1, 3, 100, 2);
        QCOMPARE(s.writeValue(&v, "\x34\x12", 2), result);
        QCOMPARE(s.conn()->writeQueue.size(), result == 0 ? 1 : 0);
    }

    void areaMismatchFailsGroup()
    {
        Probe<MiProtocol4Service> s(p4Connection(0));
        CommVariable a = variable(1, 3, 100, 2);
        s.plan({&a});
        QByteArray reply = s.plannedRecord();
        reply[7] = 4;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("erea error.*"));
        s.answerPlanned(reply);
        QCOMPARE(int(a.quality), 2);
        QCOMPARE(s.updates().value(1).status, quint8(2));
    }

    void linkThroughBox()
    {
        checkLinkThroughBox<MiProtocol4Service>("127.0.65.1", variable(1, 3, 100, 2), 5, hex("3412"));
    }
};

QTEST_GUILESS_MAIN(TestMitsubishiProtocol4)
#include "mitsubishi_p4_tst.moc"
