/*
 * Checks the MiProfx driver from single record bytes up to writes that pass through a box on a
 * loopback address. Most tests plan variables in a Probe, inspect the 268-byte record and feed it
 * back as the reply; for writes the value is stored first and then built into a record. Many cases
 * rest on one rule: a lone bit of a bit area is written on its own, while a bit of a register
 * needs its register read first. Numbers keep the caller's byte order and text is swapped per
 * register. The test that opens services through the process-wide list shuts them down again.
 */
#include "MiProfxService.h"
#include "CommRegistry.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"

#include <QtTest>

#include "SerialFamilyTestKit.h"

using namespace serialtest;

// Makes two more members of the service public, so a test can ask whether a write needs a read and
// can run one write step by hand, without the service's own cycle.
template <class S>
class FxProbe : public Probe<S>
{
public:
    using Probe<S>::Probe;
    using S::readsBeforeWrite;
    using S::writeStep;
};

// The records the box got through the tunnel's data packets.
QList<QByteArray> recordsAt(const RemoteBoxServer &box)
{
    QList<QByteArray> out;
    for (const QByteArray &dg : box.receivedOf(RWSocket::FC_DATA)) {
        // The record follows 20 bytes of packet header. A datagram too short for a whole record is
        // left out, so the tests can index into each record returned.
        if (dg.size() >= 20 + MiProfxService::Size)
            out.append(dg.mid(20, MiProfxService::Size));
    }
    return out;
}

class TestMitsubishiFx : public QObject
{
    Q_OBJECT
private slots:
    // The ten header bytes hold the kind of request at 4 and the area at 5, then start and byte
    // count as little-endian 16-bit values at 6 and 8. Registers are addressed in bytes, so D10
    // starts at 20, hex 14. M100 is bit 4 of byte 12 and is read as that one byte.
    void readRecord_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("M100") << 0 << 12 << 1 << 9 << 4 << hex("0000000000000c000100");
        QTest::newRow("D10 word") << 3 << 20 << 2 << 4 << -1 << hex("00000000000314000200");
        QTest::newRow("D10 double word") << 3 << 20 << 4 << 5 << -1 << hex("00000000000314000400");
        // Registers are read whole, so 3 bytes round up to 4.
        QTest::newRow("odd length, whole registers") << 4 << 20 << 3 << 10 << -1 << hex("00000000000414000400");
        QTest::newRow("C200") << 6 << 0 << 4 << 6 << -1 << hex("00000000000600000400");
        // A bit of a register asks for both bytes of that register, where the S bit in the next
        // row needs only its one byte.
        QTest::newRow("bit 5 of D10") << 3 << 20 << 1 << 9 << 5 << hex("00000000000314000200");
        QTest::newRow("S19 read as its byte") << 7 << 2 << 1 << 9 << 3 << hex("00000000000702000100");
        // 100 bytes are cut to the 64 that one request may ask for, hex 40.
        QTest::newRow("capped at 64 bytes") << 3 << 0 << 100 << 4 << -1 << hex("00000000000300004000");
    }
    void readRecord()
    {
        QFETCH(int, area);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, dataType);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, header);
        Probe<MiProfxService> s(serialConnection(0, 1, 1));
        CommVariable v = variable(1, area, start, length, dataType, bitOffset);
        s.plan({&v});
        const QByteArray rec = s.plannedRecord();
        QCOMPARE(rec.size(), 268);
        QCOMPARE(rec.left(10).toHex(), header.toHex());
        QVERIFY(zeroOutside(rec, 0, 10));
    }
    void areaWithoutRequest()
    {
        Probe<MiProfxService> s(serialConnection(0, 1, 1));
        CommVariable v = variable(1, 8, 0, 2);
        s.plan({&v});
        QVERIFY(s.plannedRecord().isEmpty());
    }

    // Byte 4 picks the form: 02 writes a single device and has the device number as start, 01
    // writes whole bytes from a byte address. The device number is the byte times 8 plus the bit,
    // so M100 is 12 * 8 + 4, hex 64. The single form carries just 01 or 00 and takes nothing from
    // lastRead.
    void writeRecord_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QByteArray>("lastRead");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("M100 on its own") << 0 << 12 << 9 << 1 << 4 << hex("ff") << hex("01")
                                         << hex("00000000020064000100") << hex("01");
        QTest::newRow("Y bit off") << 2 << 1 << 9 << 1 << 0 << hex("ff") << hex("00")
                                   << hex("00000000020208000100") << hex("00");
        // S bits are set one by one too, so their neighbours never change.
        QTest::newRow("S19 on its own") << 7 << 2 << 9 << 1 << 3 << QByteArray() << hex("01")
                                        << hex("00000000020713000100") << hex("01");
        QTest::newRow("D10 word") << 3 << 20 << 4 << 2 << -1 << QByteArray() << hex("3412")
                                  << hex("00000000010314000200") << hex("3412");
        QTest::newRow("text swapped per register") << 3 << 20 << 10 << 4 << -1 << QByteArray() << QByteArray("ABCD")
                                                   << hex("00000000010314000400") << QByteArray("BADC");
        // The low byte comes first, so 0180 is the register value 8001. Bit 5 adds hex 20, and
        // 8021 travels as 2180.
        QTest::newRow("bit 5 of D10 with its register") << 3 << 20 << 9 << 1 << 5 << hex("0180") << hex("01")
                                                        << hex("00000000010314000200") << hex("2180");
        // 16 bits from bit 3 on reach bit 18 and so touch 3 bytes. ffff shifted left by 3 is
        // 07fff8, sent low byte first as f8ff07; the bits around them come from the value last
        // read.
        QTest::newRow("16 M bits from M3") << 0 << 0 << 17 << 16 << 3 << hex("000000") << hex("ffff")
                                           << hex("00000000010000000300") << hex("f8ff07");
    }
    void writeRecord()
    {
        QFETCH(int, area);
        QFETCH(int, start);
        QFETCH(int, dataType);
        QFETCH(int, length);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, lastRead);
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, data);
        Probe<MiProfxService> s(serialConnection(0, 1, 1));
        CommVariable v = variable(1, area, start, length, dataType, bitOffset);
        // Goes in before the store, because the writes that share a byte or register with other
        // bits are merged into this value.
        v.value = lastRead;
        v.quality = 0;
        s.storeWriteValue(&v, written.constData(), written.size());
        QByteArray rec;
        QVERIFY(s.buildWriteRecord(s.conn(), &v, rec));
        QCOMPARE(rec.size(), 268);
        QCOMPARE(rec.left(10).toHex(), header.toHex());
        QCOMPARE(rec.mid(10, data.size()).toHex(), data.toHex());
        QVERIFY(zeroOutside(rec, 0, 10 + data.size()));
    }

    // A write needs a read first when it covers only part of what it sends, as a group of M bits
    // or a bit of a register does. A single M or S bit has a write form of its own, and a D word
    // replaces its whole register. Text is read first even where it fills its registers, like the
    // 4 bytes here.
    void readBeforeWrite_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("readFirst");
        QTest::newRow("single M bit") << 0 << 9 << 1 << false;
        QTest::newRow("single S bit") << 7 << 9 << 1 << false;
        QTest::newRow("group of M bits") << 0 << 17 << 16 << true;
        QTest::newRow("bit of a register") << 3 << 9 << 1 << true;
        QTest::newRow("text") << 3 << 10 << 4 << true;
        QTest::newRow("D word") << 3 << 4 << 2 << false;
    }
    void readBeforeWrite()
    {
        QFETCH(int, area);
        QFETCH(int, dataType);
        QFETCH(int, length);
        QFETCH(bool, readFirst);
        FxProbe<MiProfxService> s(serialConnection(0, 1, 1));
        CommVariable v = variable(1, area, 2, length, dataType, dataType == 9 ? 3 : -1);
        QCOMPARE(s.readsBeforeWrite(&v), readFirst);
    }

    // Numbers pass unchanged, while text swaps within each register, 4142 to 4241. Bit 9 of a
    // register is bit 1 of the second byte, so it shows as 0002. For S19 the byte f7 has every bit
    // set but bit 3, which makes the result 0.
    void byteOrder_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bitOffset");
        QTest::addColumn<QByteArray>("travels");
        QTest::addColumn<QByteArray>("caller");
        QTest::newRow("D word") << 3 << 4 << 2 << -1 << hex("3412") << hex("3412");
        QTest::newRow("D double word") << 3 << 5 << 4 << -1 << hex("78563412") << hex("78563412");
        QTest::newRow("text") << 3 << 10 << 4 << -1 << hex("41424344") << hex("42414443");
        QTest::newRow("bit 5 of D10") << 3 << 9 << 1 << 5 << hex("2000") << hex("01");
        QTest::newRow("bit 9 of D10") << 3 << 9 << 1 << 9 << hex("0002") << hex("01");
        QTest::newRow("M100") << 0 << 9 << 1 << 4 << hex("10") << hex("01");
        QTest::newRow("S19") << 7 << 9 << 1 << 3 << hex("f7") << hex("00");
    }
    void byteOrder()
    {
        QFETCH(int, area);
        QFETCH(int, dataType);
        QFETCH(int, length);
        QFETCH(int, bitOffset);
        QFETCH(QByteArray, travels);
        QFETCH(QByteArray, caller);
        Probe<MiProfxService> s(serialConnection(0, 1, 1));
        CommVariable v = variable(1, area, 20, length, dataType, bitOffset);
        s.plan({&v});
        QByteArray reply = s.plannedRecord();
        // The header of the request is kept as the reply's header, and the data starts right after
        // it at byte 10.
        reply.replace(10, travels.size(), travels);
        s.answerPlanned(reply);
        QCOMPARE(int(v.quality), 0);
        QCOMPARE(s.read(&v, caller.size()).toHex(), caller.toHex());
    }

    // Starts are bytes, two to a register. Between D0 and D6 lie 5 registers, which are read
    // along: 12 + 2 = 14 bytes. D7 leaves 6 between, so it waits for another request and this one
    // asks for the 2 bytes of D0.
    void merging_data()
    {
        QTest::addColumn<int>("secondStart");
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("bytes");
        QTest::newRow("D0 and D6") << 12 << 2 << 14;
        QTest::newRow("D0 and D7") << 14 << 1 << 2;
        QTest::newRow("beyond 64 bytes") << 64 << 1 << 2;
    }
    void merging()
    {
        QFETCH(int, secondStart);
        QFETCH(int, members);
        QFETCH(int, bytes);
        Probe<MiProfxService> s(serialConnection(0, 1, 1));
        CommVariable a = variable(1, 3, 0, 2);
        CommVariable b = variable(2, 3, secondStart, 2);
        s.plan({&a, &b});
        QCOMPARE(s.conn()->nextGroup.size(), members);
        QCOMPARE(int(quint8(s.plannedRecord().at(8))), bytes);
    }
    void splitting()
    {
        Probe<MiProfxService> s(serialConnection(0, 1, 1));
        CommVariable v = variable(7, 3, 0, 200);
        QCOMPARE(s.addVariable(&v), 0);
        // 200 bytes make three chunks of 64 and a last one of 8, which starts at 3 * 64 = 192.
        QCOMPARE(v.chunks.size(), 4);
        QCOMPARE(v.chunks.at(3)->length, 8);
        QCOMPARE(v.chunks.at(3)->byte_offset, 192);
        CommVariable bits = variable(8, 0, 0, 600, 9, 3);
        QCOMPARE(s.addVariable(&bits), 0);
        // The first chunk takes 512 bits, which is 64 bytes. The second therefore starts 64 bytes
        // further on at the same bit offset and holds the other 600 - 512 = 88 bits.
        QCOMPARE(bits.chunks.size(), 2);
        QCOMPARE(bits.chunks.at(1)->length, 88);
        QCOMPARE(bits.chunks.at(1)->byte_offset, 64);
        QCOMPARE(bits.chunks.at(1)->bit_offset, 3);
        qDeleteAll(v.chunks);
        qDeleteAll(bits.chunks);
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
        Probe<MiProfxService> s(serialConnection(0, 1, 1));
        s.conn()->linkState = linkState;
        CommVariable v = variable(1, 3, 20, 2);
        v.value = hex("0000");
        v.quality = 0;
        QCOMPARE(s.writeValue(&v, "\x34\x12", 2), result);
        QCOMPARE(s.conn()->writeQueue.size(), result == 0 ? 1 : 0);
        // While the write is pending the caller gets no value.
        char buf[2];
        // A refused write leaves the value read earlier in place, so reading it still succeeds
        // with 0.
        QCOMPARE(s.readValue(&v, buf, 2), result == 0 ? 225 : 0);
    }

    // A bit of a register is written only over a register that was read:
    // a failed read ends the write with a failed result.
    void partialWriteAfterFailedRead()
    {
        FxProbe<MiProfxService> s(serialConnection(0, 1, 1));
        SerialConnection *c = s.conn();
        c->linkState = 2;
        CommVariable v = variable(1, 3, 20, 1, 9, 5);
        QCOMPARE(s.writeValue(&v, "\x01", 1), 0);
        // Nothing has been read yet, so this step sends no write. It queues the read and leaves
        // the write waiting in its own queue.
        QVERIFY(!s.writeStep(c));
        QCOMPARE(c->readQueue.size(), 1);
        QCOMPARE(c->readQueue.first(), &v);
        s.plan({&v});
        v.lastPollTick = 0; // as sending the group marks it
        QByteArray reply = s.plannedRecord();
        // Turns the planned request into a reply that reports failure.
        reply[MiProfxService::StatusAt] = 2;
        s.answerPlanned(reply);
        QCOMPARE(int(v.quality), 2);
        // The step sends nothing this time either, hence false again, but it takes the write off
        // the queue. A write left there would wait for a read that has already failed.
        QVERIFY(!s.writeStep(c));
        QVERIFY(c->writeQueue.isEmpty());
        QCOMPARE(int(v.writeStatus), 2);
        // The failed read concerns the same variable id, so the update is looked for by its kind
        // as well as its status.
        ValueUpdate w;
        w.variableId = 1;
        w.kind = ValueUpdate::WriteResult;
        w.status = 2;
        QVERIFY(s.updateList().contains(w));
    }

    void areaMismatchFailsGroup()
    {
        Probe<MiProfxService> s(serialConnection(0, 1, 1));
        CommVariable a = variable(1, 3, 20, 2);
        s.plan({&a});
        QByteArray reply = s.plannedRecord();
        // Byte 5 is the area, and area 3 was asked for. A variable that was planned alone gets
        // quality 2 from the first such reply.
        reply[5] = 4;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("erea error.*"));
        s.answerPlanned(reply);
        QCOMPARE(int(a.quality), 2);
        QCOMPARE(s.updates().value(1).status, quint8(2));
    }

    void oneServicePerPort()
    {
        RWSocket::setDefaultRemoteAddress(QHostAddress("127.0.66.9"));
        MiProfxService::registerDriver();
        QCOMPARE(openMiProfxConnection(serialConnection(0, 3, 1)), 1);
        // A second connection id on the same port is turned down with 0, and the list stays at one
        // service.
        CommConnection second = serialConnection(1, 3, 1);
        QCOMPARE(openMiProfxConnection(second), 0);
        QCOMPARE(commServiceList().size(), 1);
        shutdownCommServices();
    }

    // A single device goes out on its own at once; a bit of a register
    // only after its register was read.
    void writesThroughBox()
    {
        const QHostAddress host("127.0.66.2");
        RWSocket::setDefaultRemoteAddress(host);
        RemoteBoxServer box;
        QVERIFY(box.listen(host, RWSocket::BoxPort));
        MiProfxService s(serialConnection(0, 2, 1));
        // The long cycle of 600000 keeps repeated polls out of the records counted below; what the
        // box gets after the first reads then comes from the writes.
        CommVariable m100 = variable(1, 0, 12, 1, 9, 4, 600000);
        CommVariable dbit = variable(2, 3, 20, 1, 9, 5, 600000);
        for (CommVariable *v : {&m100, &dbit}) {
            QCOMPARE(s.addVariable(v), 0);
            QCOMPARE(s.registerVariable(v), 0);
        }
        s.slot_run();
        char buf[1];
        // Both first reads must be in before the records are counted, or they would turn up among
        // those the writes cause.
        QTRY_COMPARE_WITH_TIMEOUT(s.readValue(&dbit, buf, 1), 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(s.readValue(&m100, buf, 1), 0, 5000);
        const int before = recordsAt(box).size();
        QCOMPARE(s.writeValue(&m100, "\x01", 1), 0);
        // Waiting for this write to finish before the next one is handed in fixes the order of the
        // records.
        QTRY_COMPARE_WITH_TIMEOUT(int(m100.writeStatus), 0, 5000);
        QCOMPARE(s.writeValue(&dbit, "\x01", 1), 0);
        QTRY_COMPARE_WITH_TIMEOUT(int(dbit.writeStatus), 0, 5000);
        const QList<QByteArray> sent = recordsAt(box).mid(before);
        // One record for M100, then two for the register bit: its register is read again before
        // the write, although a value from the start is already cached.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0).left(10).toHex(), QByteArray("00000000020064000100"));
        QCOMPARE(sent.at(1).left(10).toHex(), QByteArray("00000000000314000200"));
        QCOMPARE(sent.at(2).left(10).toHex(), QByteArray("00000000010314000200"));
        // Bit 5 is hex 20 in the low byte, which comes first. The other bits are those of the
        // register as just read, here all 0.
        QCOMPARE(sent.at(2).mid(10, 2).toHex(), QByteArray("2000"));
    }

    void linkThroughBox()
    {
        checkLinkThroughBox<MiProfxService>("127.0.66.1", variable(1, 3, 20, 2), 1, hex("3412"));
    }
};

// The moc output has to follow the test class, since the class with its Q_OBJECT is declared in
// this source file.
QTEST_GUILESS_MAIN(TestMitsubishiFx)
#include "mitsubishi_fx_tst.moc"
