#include "FinHostlinkService.h"
#include "CommRegistry.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"

#include <QtTest>

#include "SerialFamilyTestKit.h"

using namespace serialtest;

class TestOmronFins : public QObject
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
        QTest::newRow("DM double word") << 5 << 100 << 4 << 5 << -1 << hex("0000000003000500640000000200");
        QTest::newRow("IR register in words") << 22 << 0 << 4 << 5 << -1 << hex("0000000003001600000000000200");
        QTest::newRow("CIO bit with its offset") << 23 << 100 << 1 << 9 << 5 << hex("0000000003001700640005000100");
        QTest::newRow("timer flag 7") << 28 << 7 << 1 << 9 << -1 << hex("0000000003001c00070000000100");
        QTest::newRow("EM bank C bits") << 42 << 3 << 20 << 9 << 15 << hex("0000000003002a0003000f001400");
        QTest::newRow("capped at 64 words") << 5 << 0 << 200 << 4 << -1 << hex("0000000003000500000000004000");
    }
    void readRecord()
    {
        QFETCH(int, area);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, dataType);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, header);
        Probe<FinHostlinkService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, area, start, length, dataType, bitOffset);
        s.plan({&v});
        const QByteArray rec = s.plannedRecord();
        QCOMPARE(rec.size(), 272);
        QCOMPARE(rec.left(14).toHex(), header.toHex());
        QVERIFY(zeroOutside(rec, 0, 14));
    }
    void areaWithoutRequest()
    {
        Probe<FinHostlinkService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, 43, 0, 2);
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
        QTest::newRow("DM word") << 5 << 4 << 2 << -1 << QByteArray() << hex("3412")
                                 << hex("0000000003010500640000000100") << hex("1234");
        QTest::newRow("IR register reversed") << 22 << 5 << 4 << -1 << QByteArray() << hex("44332211")
                                              << hex("0000000003011600640000000200") << hex("11223344");
        QTest::newRow("DM bit keeps its neighbours") << 5 << 9 << 1 << 3 << hex("8001") << hex("01")
                                                     << hex("0000000003010500640000000100") << hex("8009");
        QTest::newRow("CIO bit") << 23 << 9 << 1 << 5 << QByteArray() << hex("01")
                                 << hex("0000000003011700640005000100") << hex("01");
        QTest::newRow("counter flags") << 29 << 9 << 3 << -1 << QByteArray() << hex("05")
                                       << hex("0000000003011d00640000000300") << hex("05");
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
        Probe<FinHostlinkService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, area, 100, length, dataType, bitOffset);
        v.value = lastRead;
        v.quality = 0;
        s.storeWriteValue(&v, written.constData(), written.size());
        QByteArray rec;
        QVERIFY(s.buildWriteRecord(s.conn(), &v, rec));
        QCOMPARE(rec.size(), 272);
        QCOMPARE(rec.left(14).toHex(), header.toHex());
        QCOMPARE(rec.mid(14, data.size()).toHex(), data.toHex());
        QVERIFY(zeroOutside(rec, 0, 14 + data.size()));
    }

    void byteOrder_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QByteArray>("travels");
        QTest::addColumn<QByteArray>("caller");
        QTest::newRow("IR register") << 22 << 5 << 4 << -1 << hex("11223344") << hex("44332211");
        QTest::newRow("DM double word") << 5 << 5 << 4 << -1 << hex("11223344") << hex("22114433");
        QTest::newRow("DM text") << 5 << 10 << 2 << -1 << hex("4142") << hex("4142");
        QTest::newRow("DM bit 3") << 5 << 9 << 1 << 3 << hex("0008") << hex("01");
        QTest::newRow("CIO bits") << 23 << 9 << 4 << 2 << hex("05") << hex("05");
    }
    void byteOrder()
    {
        QFETCH(int, area);
        QFETCH(int, dataType);
        QFETCH(int, length);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, travels);
        QFETCH(QByteArray, caller);
        Probe<FinHostlinkService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, area, 10, length, dataType, bitOffset);
        s.plan({&v});
        QByteArray reply = s.plannedRecord();
        reply.replace(14, travels.size(), travels);
        s.answerPlanned(reply);
        QCOMPARE(int(v.quality), 0);
        QCOMPARE(s.read(&v, caller.size()).toHex(), caller.toHex());
    }

    void bitsInMergedGroups_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("firstStart");
        QTest::addColumn<int>("firstBit");
        QTest::addColumn<int>("secondStart");
        QTest::addColumn<int>("secondBit");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("second");
        // Word 100 bit 5 in a group from word 100 bit 2: bit 3 of the data.
        QTest::newRow("CIO same word") << 23 << 100 << 2 << 100 << 5 << hex("08") << hex("01");
        QTest::newRow("CIO next word") << 23 << 100 << 14 << 101 << 1 << hex("08") << hex("01");
        QTest::newRow("timer 7 from timer 0") << 28 << 0 << -1 << 7 << -1 << hex("80") << hex("01");
    }
    void bitsInMergedGroups()
    {
        QFETCH(int, area);
        QFETCH(int, firstStart);
        QFETCH(int, firstBit);
        QFETCH(int, secondStart);
        QFETCH(int, secondBit);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, second);
        Probe<FinHostlinkService> s(serialConnection(0, 1, 3));
        CommVariable a = variable(1, area, firstStart, 1, 9, firstBit);
        CommVariable b = variable(2, area, secondStart, 1, 9, secondBit);
        s.plan({&a, &b});
        QCOMPARE(s.conn()->nextGroup.size(), 2);
        QByteArray reply = s.plannedRecord();
        reply.replace(14, data.size(), data);
        s.answerPlanned(reply);
        QCOMPARE(s.read(&a, 1), hex("00"));
        QCOMPARE(s.read(&b, 1), second);
    }

    void merging_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("secondStart");
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("words");
        QTest::newRow("DM 8 words between") << 5 << 2 << 109 << 2 << 10;
        QTest::newRow("DM 9 words between") << 5 << 2 << 110 << 1 << 1;
        QTest::newRow("IR neighbours") << 22 << 4 << 101 << 2 << 4;
        QTest::newRow("flags 16 apart") << 28 << 1 << 117 << 2 << 18;
        QTest::newRow("flags 17 apart") << 28 << 1 << 118 << 1 << 1;
    }
    void merging()
    {
        QFETCH(int, area);
        QFETCH(int, length);
        QFETCH(int, secondStart);
        QFETCH(int, members);
        QFETCH(int, words);
        Probe<FinHostlinkService> s(serialConnection(0, 1, 3));
        CommVariable a = variable(1, area, 100, length, area >= 28 ? 9 : 5);
        CommVariable b = variable(2, area, secondStart, length, area >= 28 ? 9 : 5);
        s.plan({&a, &b});
        QCOMPARE(s.conn()->nextGroup.size(), members);
        QCOMPARE(int(quint8(s.plannedRecord().at(12))), words);
    }
    void indexRegistersFromMergedGroup()
    {
        Probe<FinHostlinkService> s(serialConnection(0, 1, 3));
        CommVariable a = variable(1, 22, 0, 4, 5);
        CommVariable b = variable(2, 22, 1, 4, 5);
        s.plan({&a, &b});
        QByteArray reply = s.plannedRecord();
        reply.replace(14, 8, hex("1122334455667788"));
        s.answerPlanned(reply);
        QCOMPARE(s.read(&a, 4), hex("44332211"));
        QCOMPARE(s.read(&b, 4), hex("88776655"));
    }
    void splitting()
    {
        Probe<FinHostlinkService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(7, 5, 100, 200);
        QCOMPARE(s.addVariable(&v), 0);
        QCOMPARE(v.chunks.size(), 2);
        QCOMPARE(v.chunks.at(0)->length, 128);
        QCOMPARE(v.chunks.at(1)->length, 72);
        QCOMPARE(v.chunks.at(1)->byte_offset, 164);
        CommVariable bits = variable(8, 23, 10, 200, 9, 4);
        QCOMPARE(s.addVariable(&bits), 0);
        QCOMPARE(bits.chunks.size(), 2);
        QCOMPARE(bits.chunks.at(1)->length, 72);
        QCOMPARE(bits.chunks.at(1)->byte_offset, 18);
        QCOMPARE(bits.chunks.at(1)->bit_offset, 4);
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
        Probe<FinHostlinkService> s(serialConnection(0, 1, 3));
        s.conn()->linkState = linkState;
        CommVariable v = variable(1, 5, 100, 2);
        QCOMPARE(s.writeValue(&v, "\x34\x12", 2), result);
        QCOMPARE(s.conn()->writeInbox.size(), result == 0 ? 1 : 0);
    }

    void areaMismatchFailsGroup()
    {
        Probe<FinHostlinkService> s(serialConnection(0, 1, 3));
        CommVariable a = variable(1, 5, 100, 2);
        s.plan({&a});
        QByteArray reply = s.plannedRecord();
        reply[6] = 1;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("erea error.*"));
        s.answerPlanned(reply);
        QCOMPARE(int(a.quality), 2);
        QCOMPARE(s.updates().value(1).status, quint8(2));
    }

    void linkThroughBox()
    {
        checkLinkThroughBox<FinHostlinkService>("127.0.64.1", variable(1, 5, 100, 2), 4, hex("3412"));
    }
};

QTEST_GUILESS_MAIN(TestOmronFins)
#include "omron_fins_tst.moc"
