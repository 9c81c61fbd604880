/*
 * Checks the Cnet driver at three levels: the 270-byte records it builds and decodes, the planning
 * that merges and splits variables, and services opened by port or linked to a box. Most tests
 * hold a Probe with one connection on port 1, station 3, plan variables and take plannedRecord();
 * they compare its bytes, or patch data into it and hand it back through answerPlanned() as the
 * station's reply. Data travels as words with the high byte first, except for type 22. The port
 * test fills the process-wide service list and has to empty it again.
 */
#include "CnetService.h"
#include "CommRegistry.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"

#include <QtTest>

#include "SerialFamilyTestKit.h"

using namespace serialtest;

class TestLsCnet : public QObject
{
    Q_OBJECT
private slots:
    // The 12-byte header holds the station at byte 4, read or write at 5 and the area at 6, then
    // start and word count as little-endian 16-bit values at 8 and 10. Start 100 is therefore
    // 6400, and 4 bytes are 2 words, 0200.
    void readRecord_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("D double word") << 8 << 100 << 4 << 5 << -1 << hex("000000000300080064000200");
        QTest::newRow("bit 3 of word 100") << 8 << 100 << 1 << 9 << 3 << hex("000000000300080064000100");
        // From bit 10, 20 bits run to bit 29, which lies in the second word, so the count is 2.
        QTest::newRow("bits across two words") << 13 << 10 << 20 << 9 << 10 << hex("0000000003000d000a000200");
        // 80 bytes would be 40 words; one request asks for 32 at most, hex 20.
        QTest::newRow("capped at 32 words") << 15 << 0 << 80 << 4 << -1 << hex("0000000003000f0000002000");
    }
    void readRecord()
    {
        QFETCH(int, area);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, dataType);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, header);
        Probe<CnetService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, area, start, length, dataType, bitOffset);
        s.plan({&v});
        const QByteArray rec = s.plannedRecord();
        QCOMPARE(rec.size(), 270);
        QCOMPARE(rec.left(12).toHex(), header.toHex());
        QVERIFY(zeroOutside(rec, 0, 12));
    }
    // Area 16 gives an empty record instead of a header, so a caller has to check for that before
    // sending.
    void areaWithoutRequest()
    {
        Probe<CnetService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, 16, 0, 2);
        s.plan({&v});
        QVERIFY(s.plannedRecord().isEmpty());
    }

    // lastRead is the cached word in the order it travels, high byte first. Byte 5 of the header
    // is 01 here, which marks a write. Of a double word the low word goes first: 12345678 lies in
    // host memory as 78563412 and travels as 5678, then 1234.
    void writeRecord_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QByteArray>("lastRead");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("data");
        // Host order in, each word high byte first out.
        QTest::newRow("double word") << 5 << 4 << -1 << QByteArray() << hex("78563412")
                                     << hex("000000000301080064000200") << hex("56781234");
        QTest::newRow("text swapped per word") << 10 << 4 << -1 << QByteArray() << QByteArray("ABCD")
                                               << hex("000000000301080064000200") << QByteArray("BADC");
        QTest::newRow("type 22 unswapped") << 22 << 4 << -1 << QByteArray() << QByteArray("ABCD")
                                           << hex("000000000301080064000200") << QByteArray("ABCD");
        // The other bits of the word go back as they were read.
        QTest::newRow("bit 3 keeps its neighbours") << 9 << 1 << 3 << hex("8001") << hex("01")
                                                    << hex("000000000301080064000100") << hex("8009");
        // Clearing bit 12 takes hex 1000 out of ffff, which leaves efff.
        QTest::newRow("bit 12 cleared") << 9 << 1 << 12 << hex("ffff") << hex("00")
                                        << hex("000000000301080064000100") << hex("efff");
    }
    void writeRecord()
    {
        QFETCH(int, dataType);
        QFETCH(int, length);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, lastRead);
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, data);
        Probe<CnetService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, 8, 100, length, dataType, bitOffset);
        // A bit write is built from the word last read, so the cache has to be filled before the
        // new value is stored.
        v.value = lastRead;
        v.quality = 0;
        s.storeWriteValue(&v, written.constData(), written.size());
        QCOMPARE(int(v.writeStatus), 225);
        QByteArray rec;
        QVERIFY(s.buildWriteRecord(s.conn(), &v, rec));
        QCOMPARE(rec.size(), 270);
        QCOMPARE(rec.left(12).toHex(), header.toHex());
        QCOMPARE(rec.mid(12, data.size()).toHex(), data.toHex());
        QVERIFY(zeroOutside(rec, 0, 12 + data.size()));
    }

    // The way back from the wire. Bytes swap within each word while the words keep their places,
    // so 1234 5678 reaches the caller as 3412 7856; type 22 passes through as it came. A bit is
    // handed over as one byte, 0 or 1: in 0008 bit 3 is set, in fff7 it is the only one clear.
    void byteOrder_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QByteArray>("travels");
        QTest::addColumn<QByteArray>("caller");
        QTest::newRow("double word") << 5 << 4 << -1 << hex("12345678") << hex("34127856");
        QTest::newRow("text") << 10 << 4 << -1 << hex("42414443") << QByteArray("ABCD");
        QTest::newRow("type 22") << 22 << 4 << -1 << hex("12345678") << hex("12345678");
        QTest::newRow("bit 3 of the word") << 9 << 1 << 3 << hex("0008") << hex("01");
        QTest::newRow("bit 3 clear") << 9 << 1 << 3 << hex("fff7") << hex("00");
    }
    void byteOrder()
    {
        QFETCH(int, dataType);
        QFETCH(int, length);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, travels);
        QFETCH(QByteArray, caller);
        Probe<CnetService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, 8, 100, length, dataType, bitOffset);
        s.plan({&v});
        // The request doubles as the reply, so its header already fits what was asked; only the
        // data from byte 12 on is filled in.
        QByteArray reply = s.plannedRecord();
        reply.replace(12, travels.size(), travels);
        s.answerPlanned(reply);
        QCOMPARE(int(v.quality), 0);
        QCOMPARE(s.read(&v, caller.size()).toHex(), caller.toHex());
        QCOMPARE(s.updates().value(1).status, quint8(0));
    }

    // A gap of 5 words is read along, one of 6 is not. Words 100 to 106 make a request of 7 words;
    // with the second variable at 107 the first goes alone with 1 word. A second start of 95 moves
    // the start of the request down, and 95 to 100 is 6 words.
    void merging_data()
    {
        QTest::addColumn<int>("secondStart");
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("words");
        QTest::newRow("5 words between") << 106 << 2 << 7;
        QTest::newRow("6 words between") << 107 << 1 << 1;
        QTest::newRow("overlapping") << 100 << 2 << 1;
        QTest::newRow("below the first") << 95 << 2 << 6;
        QTest::newRow("beyond 32 words") << 131 << 1 << 1;
    }
    void merging()
    {
        QFETCH(int, secondStart);
        QFETCH(int, members);
        QFETCH(int, words);
        Probe<CnetService> s(serialConnection(0, 1, 3));
        CommVariable a = variable(1, 8, 100, 2);
        CommVariable b = variable(2, 8, secondStart, 2);
        s.plan({&a, &b});
        QCOMPARE(s.conn()->nextGroup.size(), members);
        const QByteArray rec = s.plannedRecord();
        QCOMPARE(int(quint8(rec.at(10))), words);
    }
    void mergedReplyDistributed()
    {
        Probe<CnetService> s(serialConnection(0, 1, 3));
        CommVariable a = variable(1, 8, 100, 2);
        CommVariable b = variable(2, 8, 106, 2);
        // Word 104 lies inside the span from 100 to 106, so the bit joins the group without
        // lengthening the request. Its data is the fifth word of the reply.
        CommVariable bit = variable(3, 8, 104, 1, 9, 0);
        s.plan({&a, &b, &bit});
        QCOMPARE(s.conn()->nextGroup.size(), 3);
        QByteArray reply = s.plannedRecord();
        reply.replace(12, 14, hex("1234" "0000" "0000" "0000" "0001" "0000" "abcd"));
        s.answerPlanned(reply);
        QCOMPARE(s.read(&a, 2), hex("3412"));
        QCOMPARE(s.read(&b, 2), hex("cdab"));
        QCOMPARE(s.read(&bit, 1), hex("01"));
        QCOMPARE(s.updates().size(), 3);
    }

    // A chunk holds at most 32 words, which is 64 bytes or 512 bits. Lengths count bytes or bits
    // but starts count words, so the second chunk begins at 100 + 32 = 132, and a chunk of bits
    // keeps the bit offset of the whole. Exactly 64 bytes need no chunks.
    void splitting_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<QList<int>>("bitOffsets");
        QTest::newRow("100 bytes") << 4 << 100 << -1 << QList<int>{64, 36} << QList<int>{100, 132} << QList<int>{-1, -1};
        QTest::newRow("600 bits from bit 4") << 9 << 600 << 4 << QList<int>{512, 88} << QList<int>{100, 132}
                                             << QList<int>{4, 4};
        QTest::newRow("64 bytes stay whole") << 4 << 64 << -1 << QList<int>{} << QList<int>{} << QList<int>{};
    }
    void splitting()
    {
        QFETCH(int, dataType);
        QFETCH(int, length);
        QFETCH(int, bitOffset);
        QFETCH(QList<int>, lengths);
        QFETCH(QList<int>, starts);
        QFETCH(QList<int>, bitOffsets);
        Probe<CnetService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(7, 8, 100, length, dataType, bitOffset);
        QCOMPARE(s.addVariable(&v), 0);
        QCOMPARE(v.chunks.size(), lengths.size());
        for (int i = 0; i < lengths.size(); ++i) {
            QCOMPARE(v.chunks.at(i)->length, lengths.at(i));
            QCOMPARE(v.chunks.at(i)->byte_offset, starts.at(i));
            QCOMPARE(v.chunks.at(i)->bit_offset, bitOffsets.at(i));
            // The low 16 bits of a chunk's id are the id of the variable it belongs to.
            QCOMPARE(v.chunks.at(i)->id & 0xFFFF, 7);
        }
        // The variable sits on the stack, but its chunks came from addVariable() and are deleted
        // here.
        qDeleteAll(v.chunks);
    }

    void negativeStartNotPolled()
    {
        Probe<CnetService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, 8, -1, 2);
        // Has to be set up before the call that logs the message. QtTest also fails the test if
        // the message does not come.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Connect: .*Active Num: .*"));
        // Registering succeeds, yet the variable gets quality 2 at once and stays out of the
        // cyclic list, so no poll asks for word -1.
        QCOMPARE(s.registerVariable(&v), 0);
        QCOMPARE(int(v.quality), 2);
        QVERIFY(s.conn()->cyclicVariables.isEmpty());
    }

    void writesByLinkState_data()
    {
        QTest::addColumn<int>("linkState");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("queued");
        // A queued write is accepted with 0, whatever the variable's quality.
        QTest::newRow("not yet known") << 0 << 0 << 1;
        QTest::newRow("online") << 2 << 0 << 1;
        // With link state 1 the write is turned away with 2: nothing is queued and writeStatus
        // does not become 225.
        QTest::newRow("not answering") << 1 << 2 << 0;
    }
    void writesByLinkState()
    {
        QFETCH(int, linkState);
        QFETCH(int, result);
        QFETCH(int, queued);
        Probe<CnetService> s(serialConnection(0, 1, 3));
        s.conn()->linkState = linkState;
        CommVariable v = variable(1, 8, 100, 2);
        const QByteArray data = hex("3412");
        QCOMPARE(s.writeValue(&v, data.constData(), 2), result);
        QCOMPARE(s.conn()->writeQueue.size(), queued);
        QCOMPARE(int(v.writeStatus), queued ? 225 : 0);
    }
    void otherConnectionRefused()
    {
        Probe<CnetService> s(serialConnection(0, 1, 3));
        CommVariable v = variable(1, 8, 100, 2);
        // The probe has connection 0 alone, so each call that names connection 5 must return -1.
        v.connectId = 5;
        QCOMPARE(s.addVariable(&v), -1);
        QCOMPARE(s.registerVariable(&v), -1);
        QCOMPARE(s.writeValue(&v, "ab", 2), -1);
        QCOMPARE(s.connectionState(5), -1);
        QVERIFY(!s.isMyPort(ProtoCnet, 2));
        QVERIFY(s.isMyPort(ProtoCnet, 1));
    }

    // A station answering for another area fails the group: merged members
    // are read again one by one, a single one gets quality 2.
    void areaMismatchFailsGroup()
    {
        Probe<CnetService> s(serialConnection(0, 1, 3));
        CommVariable a = variable(1, 8, 100, 2);
        CommVariable b = variable(2, 8, 102, 2);
        s.plan({&a, &b});
        QByteArray reply = s.plannedRecord();
        // Byte 6 is the area, and area 8 was asked for.
        reply[6] = 9;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("erea error.*"));
        s.answerPlanned(reply);
        QCOMPARE(int(a.quality), 225);
        // A merged group does not fail its members for good, since one of them may be the cause
        // for all. They are barred from merging instead, so the next request for each stands
        // alone.
        QVERIFY(a.noMerge() && b.noMerge());
        QVERIFY(s.conn()->pendingGroup.isEmpty());
        s.plan({&a});
        reply = s.plannedRecord();
        reply[6] = 9;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("erea error.*"));
        s.answerPlanned(reply);
        // Planned alone, the variable has no neighbour to blame, so now it gets quality 2 and the
        // failure is published.
        QCOMPARE(int(a.quality), 2);
        QCOMPARE(s.updates().value(1).status, quint8(2));
    }

    // Stations on one port share a service; another port gets its own.
    void portSharing()
    {
        RWSocket::setDefaultRemoteAddress(QHostAddress("127.0.61.9"));
        CnetService::registerDriver();
        // The result is 1 when a connection is added; the repeated call for connection 1 below
        // gives 0 and adds nothing.
        QCOMPARE(openCnetConnection(serialConnection(0, 1, 1)), 1);
        QCOMPARE(openCnetConnection(serialConnection(1, 1, 2)), 1);
        QCOMPARE(commServiceList().size(), 1);
        QCOMPARE(openCnetConnection(serialConnection(1, 1, 2)), 0);
        QCOMPARE(openCnetConnection(serialConnection(2, 2, 1)), 1);
        QCOMPARE(commServiceList().size(), 2);
        // The service list outlives this test, and services left in it would count in a later one.
        shutdownCommServices();
    }

    void linkThroughBox()
    {
        checkLinkThroughBox<CnetService>("127.0.61.1", variable(1, 8, 100, 2), 1, hex("3412"));
    }
};

// The test class is declared in this source file, so the moc output for its Q_OBJECT has to be
// included after it. The guiless main still gives the tests an event loop for sockets and timers.
QTEST_GUILESS_MAIN(TestLsCnet)
#include "lscnet_tst.moc"
