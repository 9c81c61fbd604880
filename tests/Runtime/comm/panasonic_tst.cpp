#include "MewtocolService.h"
#include "CommRegistry.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"

#include <QtTest>

#include "SerialFamilyTestKit.h"

using namespace serialtest;

class TestPanasonicMewtocol : public QObject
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
        QTest::newRow("D100 word") << 1 << 100 << 2 << 4 << -1 << hex("00000000030001006400000000000100");
        QTest::newRow("D100 double word") << 1 << 100 << 4 << 5 << -1 << hex("00000000030001006400000000000200");
        QTest::newRow("bit 5 of WX1") << 6 << 1 << 1 << 9 << 5 << hex("00000000030006000100000000000100");
        QTest::newRow("T20") << 11 << 1 << 1 << 9 << 4 << hex("0000000003000b000100000000000100");
        QTest::newRow("start beyond 16 bits") << 2 << 70000 << 2 << 4 << -1 << hex("00000000030002007011010000000100");
        QTest::newRow("capped at 24 words") << 5 << 0 << 60 << 4 << -1 << hex("00000000030005000000000000001800");
    }
    void readRecord()
    {
        QFETCH(int, area);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, dataType);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, header);
        Probe<MewtocolService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, area, start, length, dataType, bitOffset);
        s.plan({&v});
        const QByteArray rec = s.plannedRecord();
        QCOMPARE(rec.size(), 116);
        QCOMPARE(rec.left(16).toHex(), header.toHex());
        QVERIFY(zeroOutside(rec, 0, 16));
    }
    void areaWithoutRequest()
    {
        Probe<MewtocolService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, 12, 0, 2);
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
        QTest::newRow("word as it is") << 1 << 4 << 2 << -1 << QByteArray() << hex("3412")
                                       << hex("00000000030101006400000000000100") << hex("3412");
        QTest::newRow("text swapped per word") << 1 << 10 << 4 << -1 << QByteArray() << QByteArray("ABCD")
                                               << hex("00000000030101006400000000000200") << QByteArray("BADC");
        // Whole word as last read, only bit 5 changed.
        QTest::newRow("bit 5 of a word") << 6 << 9 << 1 << 5 << hex("0180") << hex("01")
                                         << hex("00000000030106006400000000000100") << hex("2180");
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
        Probe<MewtocolService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, area, 100, length, dataType, bitOffset);
        v.value = lastRead;
        v.quality = 0;
        s.storeWriteValue(&v, written.constData(), written.size());
        QByteArray rec;
        QVERIFY(s.buildWriteRecord(s.conn(), &v, rec));
        QCOMPARE(rec.size(), 116);
        QCOMPARE(rec.left(16).toHex(), header.toHex());
        QCOMPARE(rec.mid(16, data.size()).toHex(), data.toHex());
        QVERIFY(zeroOutside(rec, 0, 16 + data.size()));
    }
    void readOnlyAreas()
    {
        Probe<MewtocolService> s(serialConnection(0, 1, 3));
        s.conn()->linkState = 2;
        CommVariable timer = variable(1, 11, 1, 1, 9, 4);
        QCOMPARE(s.writeValue(&timer, "\x01", 1), 1);
        QVERIFY(s.conn()->writeInbox.isEmpty());
        CommVariable area10 = variable(2, 10, 0, 2);
        QCOMPARE(s.storeWriteValue(&area10, "ab", 2), -1);
        QByteArray rec;
        QVERIFY(!s.buildWriteRecord(s.conn(), &area10, rec));
    }

    void byteOrder_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QByteArray>("travels");
        QTest::addColumn<QByteArray>("caller");
        QTest::newRow("word") << 1 << 4 << 2 << -1 << hex("3412") << hex("3412");
        QTest::newRow("double word") << 1 << 5 << 4 << -1 << hex("11223344") << hex("11223344");
        QTest::newRow("text") << 1 << 10 << 4 << -1 << hex("41424344") << hex("42414443");
        QTest::newRow("bit 5 of WX1") << 6 << 9 << 1 << 5 << hex("2000") << hex("01");
        QTest::newRow("bit 12 of WX1") << 6 << 9 << 1 << 12 << hex("0010") << hex("01");
        QTest::newRow("T20 clear") << 11 << 9 << 1 << 4 << hex("ef00") << hex("00");
    }
    void byteOrder()
    {
        QFETCH(int, area);
        QFETCH(int, dataType);
        QFETCH(int, length);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, travels);
        QFETCH(QByteArray, caller);
        Probe<MewtocolService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, area, 1, length, dataType, bitOffset);
        s.plan({&v});
        QByteArray reply = s.plannedRecord();
        reply.replace(16, travels.size(), travels);
        s.answerPlanned(reply);
        QCOMPARE(int(v.quality), 0);
        QCOMPARE(s.read(&v, caller.size()).toHex(), caller.toHex());
    }

    void merging_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("firstBytes");
        QTest::addColumn<int>("secondStart");
        QTest::addColumn<int>("secondBytes");
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("words");
        QTest::newRow("8 words between") << 1 << 2 << 9 << 2 << 2 << 10;
        QTest::newRow("9 words between") << 1 << 2 << 10 << 2 << 1 << 1;
        QTest::newRow("24 words in all") << 1 << 40 << 20 << 8 << 2 << 24;
        QTest::newRow("25 words in all") << 1 << 40 << 21 << 8 << 1 << 20;
        QTest::newRow("area 10 stays apart") << 10 << 2 << 1 << 2 << 1 << 1;
    }
    void merging()
    {
        QFETCH(int, area);
        QFETCH(int, firstBytes);
        QFETCH(int, secondStart);
        QFETCH(int, secondBytes);
        QFETCH(int, members);
        QFETCH(int, words);
        Probe<MewtocolService> s(serialConnection(0, 1, 3));
        CommVariable a = variable(1, area, 0, firstBytes);
        CommVariable b = variable(2, area, secondStart, secondBytes);
        s.plan({&a, &b});
        QCOMPARE(s.conn()->nextGroup.size(), members);
        QCOMPARE(int(quint8(s.plannedRecord().at(14))), words);
    }
    void mergedReplyDistributed()
    {
        Probe<MewtocolService> s(serialConnection(0, 1, 3));
        CommVariable a = variable(1, 1, 0, 2);
        CommVariable b = variable(2, 1, 9, 2);
        s.plan({&a, &b});
        QByteArray reply = s.plannedRecord();
        QByteArray data(20, '\0');
        data.replace(0, 2, hex("3412"));
        data.replace(18, 2, hex("cdab"));
        reply.replace(16, 20, data);
        s.answerPlanned(reply);
        QCOMPARE(s.read(&a, 2), hex("3412"));
        QCOMPARE(s.read(&b, 2), hex("cdab"));
    }
    void splitting()
    {
        Probe<MewtocolService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(7, 1, 0, 60);
        QCOMPARE(s.addVariable(&v), 0);
        QCOMPARE(v.chunks.size(), 2);
        QCOMPARE(v.chunks.at(0)->length, 48);
        QCOMPARE(v.chunks.at(1)->length, 12);
        QCOMPARE(v.chunks.at(1)->byte_offset, 24);
        QCOMPARE(v.chunks.at(1)->id, 2 * 65536 + 7);
        CommVariable bits = variable(8, 8, 0, 400, 9, 3);
        QCOMPARE(s.addVariable(&bits), 0);
        QCOMPARE(bits.chunks.size(), 2);
        QCOMPARE(bits.chunks.at(1)->byte_offset, (384 + 3) / 16);
        QCOMPARE(bits.chunks.at(1)->bit_offset, (384 + 3) % 16);
        qDeleteAll(v.chunks);
        qDeleteAll(bits.chunks);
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
        Probe<MewtocolService> s(serialConnection(0, 1, 3));
        s.conn()->linkState = linkState;
        CommVariable v = variable(1, 1, 100, 2);
        QCOMPARE(s.writeValue(&v, "\x34\x12", 2), result);
        QCOMPARE(s.conn()->writeInbox.size(), result == 0 ? 1 : 0);
    }

    void areaMismatchFailsGroup()
    {
        Probe<MewtocolService> s(serialConnection(0, 1, 3));
        CommVariable a = variable(1, 1, 100, 2);
        s.plan({&a});
        QByteArray reply = s.plannedRecord();
        reply[6] = 2;
        reply.replace(16, 2, hex("3412"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("erea error.*"));
        s.answerPlanned(reply);
        QCOMPARE(int(a.quality), 2);
        QVERIFY(a.value.isEmpty());
        QCOMPARE(s.updates().value(1).status, quint8(2));
    }

    void linkThroughBox()
    {
        checkLinkThroughBox<MewtocolService>("127.0.62.1", variable(1, 1, 100, 2), 2, hex("3412"));
    }
};

QTEST_GUILESS_MAIN(TestPanasonicMewtocol)
#include "panasonic_tst.moc"
