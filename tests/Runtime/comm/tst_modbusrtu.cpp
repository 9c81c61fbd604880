/*
 * Drives ModbusService through SerialTestRig, whose model plays the serial box: it logs each
 * DriverMessage request, answers from memory images per area, and lets a test alter replies with
 * tamper or forcedStatus. A test adds variables, starts the rig, waits for a condition while
 * events run, and then compares the logged requests or the values. The first request after a start
 * is the link probe, so tests that count polls skip it. A cycle of 60000 ms keeps a variable from
 * being polled a second time during a test, which makes the list of requests exact.
 */
#include "DriverMessage.h"
#include "ModbusService.h"
#include "SerialTestRig.h"

#include <QtTest>

#include <algorithm>

namespace {

// Handed to each rig as its factory, so the rig can build the driver under test from its own
// connection settings while knowing just the base type.
SerialService *makeModbus(const CommConnection &c)
{
    return new ModbusService(c);
}

// Gives area, start and count in short form, for example "a4 s0 c7". Station and direction are
// left out, so a read and a write of the same range look alike; tests that need the difference
// check direction() or the raw bytes.
QString describe(const DriverMessage &m)
{
    return QStringLiteral("a%1 s%2 c%3").arg(m.area()).arg(m.start()).arg(m.count());
}

QStringList describeAll(const QList<DriverMessage> &list)
{
    QStringList out;
    for (const DriverMessage &m : list)
        out << describe(m);
    return out;
}

// The record as the box must receive it: header bytes, then data, zeros.
QByteArray golden(const QByteArray &headHex, const QByteArray &dataHex = QByteArray())
{
    // Starts from a full record of zeros. Each replace() exchanges as many bytes as it inserts, so
    // the record keeps its size and an unexpected byte in an unused field makes the comparison
    // fail.
    QByteArray r(DriverMessage::Size, '\0');
    const QByteArray head = QByteArray::fromHex(headHex);
    r.replace(0, head.size(), head);
    const QByteArray data = QByteArray::fromHex(dataHex);
    r.replace(DriverMessage::DataAt, data.size(), data);
    return r;
}

// With cycles a minute long a round is over once every variable (each
// chunk of a split one) holds its value and no request is out: a reply
// sends the next queued request before it returns, so none can follow.
bool roundDone(SerialTestRig &rig, const QList<CommVariable *> &vars)
{
    const auto read = [](const CommVariable *v) { return v->quality == 0; };
    for (const CommVariable *v : vars) {
        // A split variable is judged by its chunks and not by its own quality, because the chunks
        // are what is polled.
        if (v->chunks.isEmpty() ? !read(v) : !std::all_of(v->chunks.cbegin(), v->chunks.cend(), read))
            return false;
    }
    return rig.service()->outstandingCount() == 0;
}

// The tables fill this by position, so the order of the fields matters. The length counts bits for
// the bit types and for coils, and bytes otherwise; bitOffset is -1 where no bit is picked.
struct VarSpec
{
    int area, start, length, type, bitOffset;
};

} // namespace

// Lets QVariant carry the list, which addColumn() and QFETCH need. It has to stand outside the
// unnamed namespace, before the first use.
Q_DECLARE_METATYPE(QList<VarSpec>)

class TestModbusRtu : public QObject
{
    Q_OBJECT
private slots:
    // Each test builds its own rig, so none relies on what an earlier one left behind.
    void requestRecords_data();
    void requestRecords();
    void mergedGroups_data();
    void mergedGroups();
    void splitting_data();
    void splitting();
    void chunkedReadStopsAtMissingChunk();
    void chunkedWrite();
    void byteOrder_data();
    void byteOrder();
    void coilsInsideAGroup();
    void registerWrite();
    void bitWriteReadsFirst();
    void bitWriteAfterFailedReadIsDropped();
    void coilWrite();
    void writesRefusedUntilOnline();
    void silentStationProbesOnly();
    void silenceDropsQueuedWrites();
    void portErrorMarksLinkLost();
    void errorReplySplitsGroup();
    void areaMismatchPollsAgain();
    void unknownAreaFails();
    void stationsShareThePort();
    void registeringWhileThreadPolls();
    void replyDrivesTheNextRequest();
};

void TestModbusRtu::replyDrivesTheNextRequest()
{
    // Six groups that cannot merge and one write, with a minute between
    // timer passes: each reply sends the station's next request at once.
    SerialTestRig rig("127.0.21.41", makeModbus);
    QVERIFY(rig.listening());
    // With a minute between passes the timer cannot bring the later requests within the waiting
    // time; they have to come from the replies.
    rig.service()->setPassInterval(60000);
    QList<CommVariable *> vars;
    // The starts 0, 200, 400 up to 1000 are further apart than the 113 registers one request can
    // hold, so six requests are needed.
    for (int i = 0; i < 6; ++i)
        vars << rig.add(4, 200 * i, 2, 4, -1, 60000);
    rig.start();
    QVERIFY(rig.waitFor([&] {
        for (CommVariable *v : vars)
            if (v->quality != 0)
                return false;
        return true;
    }));
    const QByteArray value = QByteArray::fromHex("3412");
    QCOMPARE(rig.service()->writeValue(vars.at(2), value.constData(), value.size()), 0);
    // The write waits for the next pass (nothing is in flight to answer),
    // so run it by hand once; its reply then completes it without a pass.
    rig.service()->slot_runTimerTimeout();
    QVERIFY(rig.waitFor([&] { return rig.seen(vars.at(2)->id, ValueUpdate::WriteResult, 0); }));
}

void TestModbusRtu::registeringWhileThreadPolls()
{
    // Variables registered from this thread while the driver's own thread
    // builds and sends its groups from the same variables.
    SerialTestRig rig("127.0.21.40", makeModbus);
    QVERIFY(rig.listening());
    QList<CommVariable *> vars;
    // One variable is enough to get the station online; the others arrive while its polling is
    // under way.
    vars << rig.add(4, 0, 2, 4, -1, 10);
    rig.startOnThread();
    QVERIFY(rig.waitOnline());
    for (int i = 1; i < 60; ++i) {
        // Starts three registers apart leave gaps of two, small enough to merge, so each new
        // variable changes the groups being built on the other thread.
        vars << rig.add(4, 3 * i, 2, 4, -1, 10);
        // Registered again while polled: back to the start of its cycle.
        rig.service()->registerVariable(vars.at(i / 2));
        // The condition is false on purpose: the call is just a pause of 2 ms that spreads the
        // registrations over many poll passes.
        rig.waitFor([] { return false; }, 2);
    }
    QVERIFY(rig.waitFor([&] {
        // qAsConst keeps the loop from detaching the shared list.
        for (CommVariable *v : qAsConst(vars)) {
            if (v->quality != CommVariable::Good)
                return false;
        }
        return true;
    }, 20000));
}

void TestModbusRtu::requestRecords_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bitOffset");
    QTest::addColumn<QByteArray>("expected");
    // op, reserved×3, station, direction, area, reserved, start, count
    QTest::newRow("holding 40001") << 4 << 0 << 2 << 4 << -1 << golden("00000000010004000000" "0100");
    // Start 300 is 0x012c and travels low byte first as 2c01. Four bytes make two registers.
    QTest::newRow("input register 32-bit") << 3 << 300 << 4 << 6 << -1 << golden("00000000010003002c01" "0200");
    // For a single bit the whole register is read, so the count is 1 and the bit offset does not
    // appear in the record.
    QTest::newRow("bit 3 of a holding register") << 4 << 7 << 1 << 9 << 3 << golden("00000000010004000700" "0100");
    // Bit 15 is the last of register 7 and bit 16 the first of register 8, so two bits need two
    // registers.
    QTest::newRow("bit 15 to 16 spans two registers") << 4 << 7 << 2 << 9 << 15 << golden("00000000010004000700" "0200");
    // In the coil areas start and count are in bits, here 10 coils, or 0a00.
    QTest::newRow("10 coils from coil 3") << 0 << 3 << 10 << 9 << -1 << golden("00000000010000000300" "0a00");
    QTest::newRow("discrete inputs") << 1 << 0x1234 << 16 << 13 << -1 << golden("00000000010001003412" "1000");
    // Five bytes are rounded up to three registers.
    QTest::newRow("string of 5 bytes") << 4 << 10 << 5 << 10 << -1 << golden("00000000010004000a00" "0300");
    // 226 bytes are 113 registers, 0x71, the most that one request takes.
    QTest::newRow("113 registers in one request") << 4 << 0 << 226 << 4 << -1 << golden("00000000010004000000" "7100");
}

void TestModbusRtu::requestRecords()
{
    QFETCH(int, area);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, type);
    QFETCH(int, bitOffset);
    QFETCH(QByteArray, expected);
    SerialTestRig rig("127.0.21.1", makeModbus);
    QVERIFY(rig.listening());
    rig.add(area, start, length, type, bitOffset);
    rig.start();
    // The first request is the link probe: the same read as the first variable.
    QVERIFY(rig.waitFor([&] { return !rig.model().requests.isEmpty(); }));
    // The probe has to equal the poll that follows it, which shows that no special record is used
    // to test the link.
    QCOMPARE(rig.model().requests.first().bytes().toHex(), expected.toHex());
    QVERIFY(rig.waitOnline());
    // The second request is the first real poll; it goes out after the probe has brought the
    // station online.
    QVERIFY(rig.waitFor([&] { return rig.model().requests.size() >= 2; }));
    QCOMPARE(rig.model().requests.at(1).bytes().toHex(), expected.toHex());
}

void TestModbusRtu::mergedGroups_data()
{
    QTest::addColumn<QList<VarSpec>>("vars");
    QTest::addColumn<QStringList>("requests");
    // Registers 2 to 4 lie between the two variables. Reading three unused registers is accepted
    // to save a request.
    QTest::newRow("0-1 and 5-6 merge into 7 registers")
        << QList<VarSpec>{{4, 0, 4, 6, -1}, {4, 5, 4, 6, -1}} << QStringList{"a4 s0 c7"};
    // Here six registers, 2 to 7, lie between them, which is too many, so two requests are made.
    QTest::newRow("0-1 and 8-9 stay apart")
        << QList<VarSpec>{{4, 0, 4, 6, -1}, {4, 8, 4, 6, -1}} << QStringList{"a4 s0 c2", "a4 s8 c2"};
    // The gap of four registers, 102 to 105, is the widest one merged in this table.
    QTest::newRow("100 and 106 merge into 8 registers")
        << QList<VarSpec>{{4, 100, 4, 6, -1}, {4, 106, 4, 6, -1}} << QStringList{"a4 s100 c8"};
    // The group has to reach back before the variable it started from, so its start is 100 and not
    // 106.
    QTest::newRow("later member before the head")
        << QList<VarSpec>{{4, 106, 4, 6, -1}, {4, 100, 4, 6, -1}} << QStringList{"a4 s100 c8"};
    // Sorted, the starts are 0, 5, 10, 15 and 20, with gaps of four. The group runs from 0 to 20,
    // which is 21 registers.
    QTest::newRow("neighbours registered out of order share one request")
        << QList<VarSpec>{{4, 0, 2, 4, -1}, {4, 20, 2, 4, -1}, {4, 10, 2, 4, -1}, {4, 15, 2, 4, -1}, {4, 5, 2, 4, -1}}
        << QStringList{"a4 s0 c21"};
    {
        // Two requests' worth of registers, registered from the middle: the
        // groups are those of the run sorted by address, not grown around
        // the first one, which would leave three.
        QList<VarSpec> run{{4, 90, 2, 4, -1}};
        // Adds the other 225 registers, so that the run covers 0 to 225: 226 registers, or exactly
        // two full requests of 113.
        for (int i = 0; i < 226; ++i)
            if (i != 90)
                run.append({4, i, 2, 4, -1});
        QTest::newRow("dense run read as its sorted cover") << run << QStringList{"a4 s0 c113", "a4 s113 c113"};
    }
    // The same register numbers in different areas are different data, so each area gets its own
    // request.
    QTest::newRow("areas never merge")
        << QList<VarSpec>{{4, 0, 2, 4, -1}, {3, 0, 2, 4, -1}} << QStringList{"a4 s0 c1", "a3 s0 c1"};
    // The bit counts as its whole register 10 and joins register 11 in a read of two.
    QTest::newRow("bit in a register merges as its register")
        << QList<VarSpec>{{4, 10, 1, 9, 12}, {4, 11, 2, 4, -1}} << QStringList{"a4 s10 c2"};
    // The registers are adjacent, but 100 + 15 makes 115, two above the limit.
    QTest::newRow("113 registers at most")
        << QList<VarSpec>{{4, 0, 200, 4, -1}, {4, 100, 30, 4, -1}} << QStringList{"a4 s0 c100", "a4 s100 c15"};
    // Coils 1 to 64 lie between the two, and the read covers 0 to 65, which is 66 coils.
    QTest::newRow("coils 64 apart merge")
        << QList<VarSpec>{{0, 0, 1, 9, -1}, {0, 65, 1, 9, -1}} << QStringList{"a0 s0 c66"};
    // One more coil in between, 65 in all, and the two are read apart.
    QTest::newRow("coils 65 apart stay apart")
        << QList<VarSpec>{{0, 0, 1, 9, -1}, {0, 66, 1, 9, -1}} << QStringList{"a0 s0 c1", "a0 s66 c1"};
    // One request reads at most 960 bits, so no group may be wider.
    QTest::newRow("bit groups stop at 960 bits")
        << QList<VarSpec>{{0, 0, 900, 9, -1}, {0, 900, 100, 9, -1}} << QStringList{"a0 s0 c900", "a0 s900 c100"};
    // 900 + 60 reaches the limit of 960 without passing it, so the limit itself is still allowed.
    QTest::newRow("bit group of exactly 960 bits")
        << QList<VarSpec>{{1, 0, 900, 9, -1}, {1, 900, 60, 9, -1}} << QStringList{"a1 s0 c960"};
}

void TestModbusRtu::mergedGroups()
{
    QFETCH(QList<VarSpec>, vars);
    QFETCH(QStringList, requests);
    SerialTestRig rig("127.0.21.2", makeModbus);
    QVERIFY(rig.listening());
    QList<CommVariable *> added;
    for (const VarSpec &s : vars)
        added << rig.add(s.area, s.start, s.length, s.type, s.bitOffset, 60000);
    rig.start();
    QVERIFY(rig.waitOnline());
    // One more than the expected polls, for the probe.
    const int want = 1 + requests.size();
    // Counting requests alone would stop too early to see a surplus one. Waiting until the round
    // is over as well makes an extra request show up in the comparison.
    QVERIFY(rig.waitFor([&] { return rig.model().requests.size() >= want && roundDone(rig, added); }));
    QStringList got = describeAll(rig.model().requests.mid(1));
    QCOMPARE(got, requests);
}

void TestModbusRtu::splitting_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bitOffset");
    QTest::addColumn<QStringList>("chunks"); // start:length:bitOffset
    QTest::addColumn<QStringList>("requests");
    // 260 bytes are cut after 226, leaving 34 bytes: 113 registers and then 17.
    QTest::newRow("130 registers") << 4 << 260 << 4 << -1 << QStringList{"0:226:-1", "113:34:-1"}
                                   << QStringList{"a4 s0 c113", "a4 s113 c17"};
    QTest::newRow("300 registers") << 4 << 600 << 4 << -1 << QStringList{"0:226:-1", "113:226:-1", "226:148:-1"}
                                   << QStringList{"a4 s0 c113", "a4 s113 c113", "a4 s226 c74"};
    // Exactly the limit, so the variable gets no chunks at all.
    QTest::newRow("226 bytes stay whole") << 3 << 226 << 4 << -1 << QStringList{} << QStringList{"a3 s0 c113"};
    // The first chunk holds 113 times 16, or 1808 bits. Because of the bit offset 4 they reach
    // into one register more, hence a count of 114. The remaining 192 bits with the same offset
    // need 13 registers.
    QTest::newRow("2000 register bits at offset 4")
        << 4 << 2000 << 9 << 4 << QStringList{"0:1808:4", "113:192:4"} << QStringList{"a4 s0 c114", "a4 s113 c13"};
    // Coils are cut at 960 bits: two full chunks and a rest of 80.
    QTest::newRow("2000 coils") << 0 << 2000 << 9 << -1 << QStringList{"0:960:-1", "960:960:-1", "1920:80:-1"}
                                << QStringList{"a0 s0 c960", "a0 s960 c960", "a0 s1920 c80"};
}

void TestModbusRtu::splitting()
{
    QFETCH(int, area);
    QFETCH(int, length);
    QFETCH(int, type);
    QFETCH(int, bitOffset);
    QFETCH(QStringList, chunks);
    QFETCH(QStringList, requests);
    SerialTestRig rig("127.0.21.3", makeModbus);
    QVERIFY(rig.listening());
    CommVariable *v = rig.add(area, 0, length, type, bitOffset, 60000);
    QStringList got;
    // The chunks are there as soon as the variable is added, before the service runs.
    for (int i = 0; i < v->chunks.size(); ++i) {
        const CommVariable *c = v->chunks.at(i);
        got << QStringLiteral("%1:%2:%3").arg(c->byte_offset).arg(c->length).arg(c->bit_offset);
        // A chunk's id is the variable's id plus a multiple of 65536, so the low 16 bits still
        // name the variable. With id 5 the chunks would be 65541, 131077 and so on.
        QCOMPARE(c->id, v->id + (i + 1) * 65536);
        // A chunk must not count as read before its own reply has come.
        QCOMPARE(int(c->quality), int(CommVariable::NoValueYet));
    }
    QCOMPARE(got, chunks);
    rig.start();
    QVERIFY(rig.waitOnline());
    QVERIFY(rig.waitFor([&] { return rig.model().requests.size() >= 1 + requests.size() && roundDone(rig, {v}); }));
    QCOMPARE(describeAll(rig.model().requests.mid(1)), requests);
}

void TestModbusRtu::chunkedReadStopsAtMissingChunk()
{
    SerialTestRig rig("127.0.21.18", makeModbus);
    QVERIFY(rig.listening());
    QByteArray img(600, '\0');
    // The factor 7 is odd, so the pattern repeats after 256 bytes and not sooner. Chunks of 226
    // bytes therefore differ, and one put in the wrong place is noticed.
    for (int i = 0; i < 600; ++i)
        img[i] = char(i * 7);
    rig.model().image(4).replace(0, 600, img);
    // The station refuses the third chunk.
    rig.model().tamper = [](const DriverMessage &req, DriverMessage &rep) {
        // 600 bytes make three chunks, at registers 0, 113 and 226, so this refuses the last one.
        if (req.start() == 226)
            rep.setStatus(DriverMessage::Error);
    };
    CommVariable *v = rig.add(4, 0, 600, 4, -1, 60000);
    QCOMPARE(v->chunks.size(), 3);
    rig.start();
    QVERIFY(rig.waitFor([&] { return v->chunks.at(2)->quality == 2 && v->chunks.at(1)->quality == 0; }));
    // The filler 0x55 makes it visible which bytes readValue() has written.
    QByteArray buf(600, '\x55');
    QCOMPARE(rig.service()->readValue(v, buf.data(), buf.size()), 2);
    // The two good chunks give 2 times 226, or 452 bytes. XOR with 1 exchanges the bytes of each
    // register: index 0 takes byte 1 and index 1 takes byte 0.
    for (int i = 0; i < 452; ++i)
        QCOMPARE(buf.at(i), img.at(i ^ 1));
    // The last 148 bytes still hold the filler: nothing is copied for the chunk that has no value,
    // and the result 2 reports it.
    QCOMPARE(buf.mid(452), QByteArray(148, '\x55'));
}

void TestModbusRtu::chunkedWrite()
{
    SerialTestRig rig("127.0.21.19", makeModbus);
    QVERIFY(rig.listening());
    CommVariable *v = rig.add(4, 100, 260, 4, -1, 60000);
    rig.start();
    // Waiting for the second chunk means both have been read, so the writes below are the next
    // thing to go out.
    QVERIFY(rig.waitFor([&] { return v->chunks.at(1)->quality == 0; }));
    QByteArray host(260, '\0');
    for (int i = 0; i < 260; ++i)
        host[i] = char(i);
    QCOMPARE(rig.service()->writeValue(v, host.constData(), host.size()), 0);
    // Both chunks go, each posting under the variable's own id.
    QVERIFY(rig.waitFor([&] { return rig.model().writes().size() == 2; }));
    QVERIFY(rig.waitFor([&] { return rig.seen(v->id, ValueUpdate::WriteResult, 0); }));
    // The write is cut where the read was: 113 registers from 100, then 17 from 213.
    QCOMPARE(describeAll(rig.model().writes()), (QStringList{"a4 s100 c113", "a4 s213 c17"}));
    QByteArray travels(260, '\0');
    // The expected memory has the bytes of each register exchanged against the host's order.
    for (int i = 0; i < 260; ++i)
        travels[i] = host.at(i ^ 1);
    // Register 100 starts at byte 200 of the image.
    QCOMPARE(rig.model().image(4).mid(200, 260).toHex(), travels.toHex());
    QCOMPARE(rig.read(v, 260).toHex(), host.toHex());
}

void TestModbusRtu::byteOrder_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bitOffset");
    // The column travels holds the bytes as they lie in the station, and caller holds what
    // readValue() has to return for them.
    QTest::addColumn<QByteArray>("travels");
    QTest::addColumn<QByteArray>("caller");
    QTest::newRow("16-bit swapped") << 4 << 2 << 4 << -1 << QByteArray::fromHex("0102") << QByteArray::fromHex("0201");
    // The bytes are exchanged within each register while the registers keep their order, so the
    // first register becomes the low word: 12 34 56 78 turns into 34 12 78 56.
    QTest::newRow("32-bit low word first") << 4 << 4 << 6 << -1 << QByteArray::fromHex("12345678")
                                           << QByteArray::fromHex("34127856");
    // Text is copied as it stands, without the exchange.
    QTest::newRow("string kept") << 3 << 4 << 10 << -1 << QByteArray("ABCD") << QByteArray("ABCD");
    // Bits are counted from the top of the register: bit 0 is 0x8000, so bit 3 is 0x1000.
    QTest::newRow("bit 3 from the high byte") << 4 << 1 << 9 << 3 << QByteArray::fromHex("1000")
                                              << QByteArray::fromHex("01");
    // Bit 15 is the lowest of the first register (0001) and bit 16 the highest of the second
    // (8000). Bits 14 to 17 are thus 0, 1, 1, 0, and with the first in the lowest place that gives
    // 06.
    QTest::newRow("bits 14 to 17 cross a register") << 4 << 4 << 9 << 14 << QByteArray::fromHex("00018000")
                                                    << QByteArray::fromHex("06");
    // Coils already arrive packed with the first one in the lowest bit, so no exchange takes
    // place.
    QTest::newRow("16 coils as type 13") << 0 << 16 << 13 << -1 << QByteArray::fromHex("a55a")
                                         << QByteArray::fromHex("a55a");
}

void TestModbusRtu::byteOrder()
{
    QFETCH(int, area);
    QFETCH(int, length);
    QFETCH(int, type);
    QFETCH(int, bitOffset);
    QFETCH(QByteArray, travels);
    QFETCH(QByteArray, caller);
    SerialTestRig rig("127.0.21.4", makeModbus);
    QVERIFY(rig.listening());
    // The image is filled before the rig starts, so the first poll already finds the data.
    rig.model().image(area).replace(0, travels.size(), travels);
    CommVariable *v = rig.add(area, 0, length, type, bitOffset);
    rig.start();
    QVERIFY(rig.waitFor([&] { return v->quality == 0; }));
    int r = -1;
    QCOMPARE(rig.read(v, caller.size(), &r).toHex(), caller.toHex());
    QCOMPARE(r, 0);
}

void TestModbusRtu::coilsInsideAGroup()
{
    SerialTestRig rig("127.0.21.5", makeModbus);
    QVERIFY(rig.listening());
    // Coils 3..12 = 1011001110 (coil 3 first); coil 0 set as well.
    QByteArray img = QByteArray::fromHex("0000");
    const QString bits = "1011001110";
    for (int i = 0; i < bits.size(); ++i) {
        // Coil n lies in byte n / 8 at bit n % 8, so coil 3 is bit 3 of byte 0 and coil 12 is bit
        // 4 of byte 1.
        if (bits.at(i) == '1')
            img[(3 + i) / 8] = char(quint8(img.at((3 + i) / 8)) | (1u << ((3 + i) % 8)));
    }
    // Coil 0 belongs to the other variable; it would show up in the value of this one if the shift
    // were wrong.
    img[0] = char(quint8(img.at(0)) | 1);
    rig.model().image(0).replace(0, 2, img);
    CommVariable *head = rig.add(0, 0, 1, 9);
    CommVariable *v = rig.add(0, 3, 10, 9);
    rig.start();
    QVERIFY(rig.waitFor([&] { return v->quality == 0 && head->quality == 0; }));
    // Coil 0 and coils 3 to 12 are fetched together as 13 coils, so the second value has to be cut
    // out from the middle of a byte.
    QCOMPARE(describe(rig.model().requests.last()), QString("a0 s0 c13"));
    const QByteArray got = rig.read(v, 2);
    // The ten coils are moved down so that coil 3 is bit 0. The pattern gives 0x01cd, returned as
    // cd 01.
    quint16 word = quint16(quint8(got.at(0)) | (quint8(got.at(1)) << 8));
    for (int i = 0; i < bits.size(); ++i)
        QCOMPARE(bool(word & (1u << i)), bits.at(i) == '1');
    QCOMPARE(rig.read(head, 1).toHex(), QByteArray("01"));
}

void TestModbusRtu::registerWrite()
{
    SerialTestRig rig("127.0.21.6", makeModbus);
    QVERIFY(rig.listening());
    CommVariable *v = rig.add(4, 20, 4, 6, -1, 60000);
    rig.start();
    QVERIFY(rig.waitFor([&] { return v->quality == 0; }));
    const QByteArray value = QByteArray::fromHex("78563412"); // 0x12345678 in host order
    // Accepted and queued, whatever the variable's quality.
    QCOMPARE(rig.service()->writeValue(v, value.constData(), value.size()), 0);
    // 225 is the state of a write still waiting for its reply; it goes back to 0 once the station
    // has accepted.
    QCOMPARE(int(v->writeStatus), 225);
    QCOMPARE(rig.read(v, 4).toHex(), value.toHex()); // shown at once
    QVERIFY(rig.waitFor([&] { return !rig.model().writes().isEmpty(); }));
    // The record differs from a read in the operation byte and the direction byte, both 01, and it
    // carries the data. Start 20 is 1400, and the low word 5678 goes before 1234.
    QCOMPARE(rig.model().writes().first().bytes().toHex(),
             golden("01000000010104001400" "0200", "56781234").toHex());
    // The write's result reaches the tag service even when the read that
    // follows at once comes with it.
    QVERIFY(rig.waitFor([&] { return rig.seen(v->id, ValueUpdate::WriteResult, 0); }));
    QCOMPARE(int(v->writeStatus), 0);
    // Register 20 starts at byte 40 of the image.
    QCOMPARE(rig.model().image(4).mid(40, 4).toHex(), QByteArray("56781234"));
}

void TestModbusRtu::bitWriteReadsFirst()
{
    SerialTestRig rig("127.0.21.7", makeModbus);
    QVERIFY(rig.listening());
    rig.model().image(4).replace(10, 2, QByteArray::fromHex("0f0f"));
    // A cyclic variable in another area brings the station online, so the bit's own register has
    // not been read when the write comes.
    CommVariable *other = rig.add(3, 0, 2, 4, -1, 60000);
    CommVariable *bit = rig.add(4, 5, 1, 9, 0, 60000);
    rig.service()->unregisterVariable(bit); // not cyclic: only the write reads it
    rig.start();
    QVERIFY(rig.waitFor([&] { return other->quality == 0; }));
    // Marks the end of the log, so that what follows belongs to the write alone.
    const int before = rig.model().requests.size();
    // Old entries have to go, or the check that no read result is posted could find one from
    // before.
    rig.history().clear();
    const char one = 1;
    QCOMPARE(rig.service()->writeValue(bit, &one, 1), 0);
    QVERIFY(rig.waitFor([&] { return !rig.model().writes().isEmpty(); }));
    // The read answered while the write waited posts nothing.
    QVERIFY(!rig.seen(bit->id, ValueUpdate::ReadResult));
    const QList<DriverMessage> after = rig.model().requests.mid(before);
    // A register is written whole, so its other 15 bits must be fetched first. Both requests cover
    // register 5 and look the same here; the direction checked next tells the read from the write.
    QCOMPARE(describeAll(after), (QStringList{"a4 s5 c1", "a4 s5 c1"}));
    QCOMPARE(int(after.at(0).direction()), 0);
    // Bit 0 is the top bit, so 0f0f becomes 8f0f and the other bits stay as read.
    QCOMPARE(after.at(1).bytes().toHex(), golden("01000000010104000500" "0100", "8f0f").toHex());
    QVERIFY(rig.waitFor([&] { return rig.seen(bit->id, ValueUpdate::WriteResult, 0); }));
    QCOMPARE(rig.model().image(4).mid(10, 2).toHex(), QByteArray("8f0f"));
    QCOMPARE(rig.read(bit, 1).toHex(), QByteArray("01"));
}

void TestModbusRtu::bitWriteAfterFailedReadIsDropped()
{
    SerialTestRig rig("127.0.21.8", makeModbus);
    QVERIFY(rig.listening());
    CommVariable *other = rig.add(3, 0, 2, 4, -1, 60000);
    CommVariable *bit = rig.add(4, 5, 1, 9, 2, 60000);
    rig.service()->unregisterVariable(bit);
    rig.start();
    QVERIFY(rig.waitFor([&] { return other->quality == 0; }));
    // Set after the station is online, and for reads of area 4 alone, so the link stays good and
    // just the read before the write is refused.
    rig.model().tamper = [](const DriverMessage &req, DriverMessage &rep) {
        if (req.area() == 4 && req.direction() == DriverMessage::Read)
            rep.setStatus(DriverMessage::Error);
    };
    const char one = 1;
    QCOMPARE(rig.service()->writeValue(bit, &one, 1), 0);
    // The caller still gets a result for the write, even though none was sent.
    QVERIFY(rig.waitFor([&] { return rig.seen(bit->id, ValueUpdate::WriteResult, CommVariable::Refused); }));
    // Without the register's present content a write would overwrite its other bits with unknown
    // ones, so it must not go out.
    QVERIFY(rig.model().writes().isEmpty());
    QVERIFY(int(bit->writeStatus) != 225);
}

void TestModbusRtu::coilWrite()
{
    SerialTestRig rig("127.0.21.9", makeModbus);
    QVERIFY(rig.listening());
    CommVariable *v = rig.add(0, 3, 10, 9, -1, 60000);
    rig.start();
    QVERIFY(rig.waitFor([&] { return v->quality == 0; }));
    // As coils from 3 onwards, ff 02 sets the first eight and the tenth: 3 to 10 and 12.
    const QByteArray bits = QByteArray::fromHex("ff02");
    QCOMPARE(rig.service()->writeValue(v, bits.constData(), 2), 0);
    QVERIFY(rig.waitFor([&] { return !rig.model().writes().isEmpty(); }));
    QCOMPARE(rig.model().writes().first().bytes().toHex(), golden("01000000010100000300" "0a00", "ff02").toHex());
    QVERIFY(rig.waitFor([&] { return rig.seen(v->id, ValueUpdate::WriteResult, 0); }));
    // Coils 3 to 7 give f8 in the first byte; coils 8, 9, 10 and 12 give 17 in the second.
    QCOMPARE(rig.model().image(0).left(2).toHex(), QByteArray("f817"));
}

void TestModbusRtu::writesRefusedUntilOnline()
{
    SerialTestRig rig("127.0.21.10", makeModbus);
    QVERIFY(rig.listening());
    // The model is silent from the start, so the station cannot come online.
    rig.model().answering = false;
    CommVariable *v = rig.add(4, 0, 2, 4);
    rig.start();
    const char d[2] = {1, 2};
    QCOMPARE(rig.service()->connectionState(0), 0);
    // The write is turned down at once with 1. It leaves no pending state and nothing in the queue
    // that could reach the station later with an old value.
    QCOMPARE(rig.service()->writeValue(v, d, 2), 1);
    QCOMPARE(int(v->writeStatus), 0);
    QVERIFY(v->pendingWrites.isEmpty());
}

void TestModbusRtu::silentStationProbesOnly()
{
    SerialTestRig rig("127.0.21.12", makeModbus);
    QVERIFY(rig.listening());
    // The default is checked before the test replaces it with a shorter interval.
    QCOMPARE(rig.service()->serialTraits().probeMs, 2000);
    // Probes at a shorter interval; the window counted below scales with it.
    const int probeMs = 800;
    rig.service()->setProbeInterval(probeMs);
    QList<CommVariable *> vars;
    // Starts ten registers apart leave gaps of nine, so the variables do not merge. If polling
    // went on during the silence, 20 requests would come every 50 ms and the count below would be
    // far too high.
    for (int i = 0; i < 20; ++i)
        vars << rig.add(4, i * 10, 2, 4, -1, 50);
    rig.start();
    QVERIFY(rig.waitOnline());
    QVERIFY(rig.waitFor([&] { return vars.last()->quality == 0; }));
    rig.model().forcedStatus = DriverMessage::NoAnswer;
    QVERIFY(rig.waitFor([&] { return rig.service()->connectionState(0) == 1; }));
    // The last variable is told too, although it is not the one the probe reads.
    QVERIFY(rig.waitFor([&] { return rig.updates().value(vars.last()->id).status == ValueUpdate::StatusOffline; }));
    const int before = rig.model().requests.size();
    // The window of 1000 ms is a quarter longer than the interval of 800 ms, so at least one probe
    // falls into it and at most two do.
    QTest::qWait(probeMs * 5 / 4);
    const int during = rig.model().requests.size() - before;
    QVERIFY2(during >= 1 && during <= 2, qPrintable(QString::number(during)));
    // Each of them is the read of the first variable, which serves as the probe.
    for (const DriverMessage &m : rig.model().requests.mid(before))
        QCOMPARE(describe(m), QString("a4 s0 c1"));
    rig.model().forcedStatus = 0;
    // The next probe that is answered brings the station back, and polling starts again for the
    // rest.
    QVERIFY(rig.waitOnline(4000));
    QVERIFY(rig.waitFor([&] { return vars.last()->quality == 0; }));
}

void TestModbusRtu::silenceDropsQueuedWrites()
{
    SerialTestRig rig("127.0.21.13", makeModbus);
    QVERIFY(rig.listening());
    // The two registers are too far apart for one request, and with cycles of a minute no read
    // comes between the writes.
    CommVariable *a = rig.add(4, 0, 2, 4, -1, 60000);
    CommVariable *b = rig.add(4, 50, 2, 4, -1, 60000);
    rig.start();
    QVERIFY(rig.waitFor([&] { return a->quality == 0 && b->quality == 0; }));
    rig.model().forcedStatus = DriverMessage::NoAnswer;
    const char d[2] = {1, 2};
    QCOMPARE(rig.service()->writeValue(a, d, 2), 0);
    QCOMPARE(rig.service()->writeValue(b, d, 2), 0);
    // Both writes end with a failed result; neither stays write-pending.
    QVERIFY(rig.waitFor([&] {
        // The map holds the latest update per id, so the kind is checked first to be sure that the
        // status belongs to a write.
        return rig.updates().value(a->id).kind == ValueUpdate::WriteResult
            && rig.updates().value(b->id).kind == ValueUpdate::WriteResult;
    }));
    QCOMPARE(int(rig.updates().value(a->id).status), 1);
    QCOMPARE(int(rig.updates().value(b->id).status), 1);
    QVERIFY(int(a->writeStatus) != 225);
    QVERIFY(int(b->writeStatus) != 225);
    // The first write reached the station and found no answer, which took it offline; the second
    // was ended in the queue without being sent.
    QCOMPARE(rig.model().writes().size(), 1);
}

void TestModbusRtu::portErrorMarksLinkLost()
{
    SerialTestRig rig("127.0.21.14", makeModbus);
    QVERIFY(rig.listening());
    CommVariable *a = rig.add(4, 0, 2, 4, -1, 60000);
    CommVariable *b = rig.add(0, 0, 8, 9, -1, 60000);
    rig.start();
    QVERIFY(rig.waitFor([&] { return a->quality == 0 && b->quality == 0; }));
    // What is still waiting is fetched first and the map cleared afterwards, so the updates seen
    // below were caused by the port error.
    rig.takeUpdates();
    rig.updates().clear();
    rig.model().forcedStatus = DriverMessage::PortError;
    const char d[2] = {1, 2};
    QCOMPARE(rig.service()->writeValue(a, d, 2), 0);
    // The write concerned a alone. That b goes offline too, with no request of its own in the way,
    // shows that a port error counts for the whole link.
    QVERIFY(rig.waitFor([&] { return rig.seen(b->id, ValueUpdate::ReadResult, ValueUpdate::StatusOffline); }));
    QVERIFY(rig.waitFor([&] { return b->quality == 1; }));
    // The write came back with the port error itself.
    QVERIFY(rig.waitFor([&] { return rig.seen(a->id, ValueUpdate::WriteResult, ValueUpdate::StatusOffline); }));
    QVERIFY(!rig.seen(a->id, ValueUpdate::WriteResult, 0));
    QVERIFY(int(a->writeStatus) != 225);
    // Nothing is registered or written again; both variables have to recover by the driver's own
    // attempts.
    rig.model().forcedStatus = 0;
    QVERIFY(rig.waitFor([&] { return a->quality == 0 && b->quality == 0; }));
}

void TestModbusRtu::errorReplySplitsGroup()
{
    SerialTestRig rig("127.0.21.15", makeModbus);
    QVERIFY(rig.listening());
    // Its area is left alone by the refusals below, so the station comes online normally.
    CommVariable *lead = rig.add(3, 500, 2, 4, -1, 60000); // answers the probe
    CommVariable *a = rig.add(4, 0, 2, 4, -1, 60000);
    CommVariable *b = rig.add(4, 2, 2, 4, -1, 60000);
    CommVariable *c = rig.add(4, 4, 2, 4, -1, 60000);
    rig.model().tamper = [](const DriverMessage &req, DriverMessage &rep) {
        // The station refuses a merged read and register 2 on its own.
        if (req.area() == 4 && (req.count() > 1 || req.start() == 2))
            rep.setStatus(DriverMessage::Error);
    };
    rig.start();
    QVERIFY(rig.waitFor([&] { return a->quality == 0 && c->quality == 0 && b->quality == 2; }));
    QCOMPARE(int(lead->quality), 0);
    QStringList reads = describeAll(rig.model().readsOf(4));
    // The variables at 0, 2 and 4 leave gaps of one register and are first read together as 0 to
    // 4, five registers.
    QCOMPARE(reads.first(), QString("a4 s0 c5"));
    // After the refusal each member is asked for by itself, which finds the one that is really at
    // fault.
    QVERIFY(reads.contains("a4 s0 c1"));
    QVERIFY(reads.contains("a4 s2 c1"));
    QVERIFY(reads.contains("a4 s4 c1"));
    QVERIFY(rig.waitFor([&] { return rig.seen(b->id, ValueUpdate::ReadResult, 2); }));
    // The refusal of the merged read must not be reported for a variable that turns out to be
    // readable.
    QVERIFY(!rig.seen(a->id, ValueUpdate::ReadResult, 2));
    // The refused variable is marked, so it does not drag its neighbours into a refused group
    // again.
    QCOMPARE(int(b->noMerge()), 1);
}

void TestModbusRtu::areaMismatchPollsAgain()
{
    SerialTestRig rig("127.0.21.16", makeModbus);
    QVERIFY(rig.listening());
    rig.model().image(4).replace(0, 2, QByteArray::fromHex("0102"));
    CommVariable *v = rig.add(4, 0, 2, 4, -1, 100);
    // The first two replies name area 3 although area 4 was asked for; from the third on they are
    // true.
    int wrong = 2;
    rig.model().tamper = [&](const DriverMessage &, DriverMessage &rep) {
        if (wrong > 0) {
            --wrong;
            rep.record()[DriverMessage::AreaAt] = 3;
        }
    };
    rig.start();
    QVERIFY(rig.waitFor([&] { return v->quality == 0; }));
    // Both wrong replies were used up before the value became good, so neither of them was
    // accepted as data.
    QCOMPARE(wrong, 0);
    QCOMPARE(rig.read(v, 2).toHex(), QByteArray("0201"));
}

void TestModbusRtu::unknownAreaFails()
{
    SerialTestRig rig("127.0.21.17", makeModbus);
    QVERIFY(rig.listening());
    CommVariable *good = rig.add(4, 0, 2, 4);
    // No request can be formed for area 7; the good variable next to it must be read as usual.
    CommVariable *bad = rig.add(7, 0, 2, 4);
    rig.start();
    QVERIFY(rig.waitFor([&] { return good->quality == 0 && bad->quality == 2; }));
    QVERIFY(rig.waitFor([&] { return rig.seen(bad->id, ValueUpdate::ReadResult, 2); }));
    // The failure is decided in the driver, so the log holds no request for that area.
    for (const DriverMessage &m : rig.model().requests)
        QVERIFY(m.area() != 7);
    const char d[2] = {0, 0};
    // The write is accepted into the queue like any other, and its failure comes afterwards as an
    // update with status 2.
    QCOMPARE(rig.service()->writeValue(bad, d, 2), 0);
    QVERIFY(rig.waitFor([&] { return rig.seen(bad->id, ValueUpdate::WriteResult, 2); }));
    QVERIFY(int(bad->writeStatus) != 225);
}

void TestModbusRtu::stationsShareThePort()
{
    SerialTestRig rig("127.0.21.20", makeModbus);
    QVERIFY(rig.listening());
    CommConnection second;
    second.id = 1;
    second.port = 1;
    // The port is shared and just the station differs, which makes this a second connection on the
    // same line.
    second.serialBytes[CommConnection::Station] = 2;
    // 1 says that the connection was taken; offering the same one again gives 0.
    QCOMPARE(rig.service()->addConnection(second), 1);
    QCOMPARE(rig.service()->addConnection(second), 0);
    // Both numbers have to fit: a change in either one alone, as in the next two lines, gives
    // false.
    QVERIFY(rig.service()->isMyPort(1, 1));
    QVERIFY(!rig.service()->isMyPort(1, 2));
    QVERIFY(!rig.service()->isMyPort(8, 1));
    CommVariable *a = rig.add(4, 0, 2, 4);
    CommVariable b;
    b.id = 500;
    b.connectId = 1;
    b.cycle = 100;
    b.area = 4;
    b.length = 2;
    b.dataType = 4;
    QCOMPARE(rig.service()->addVariable(&b), 0);
    QCOMPARE(rig.service()->registerVariable(&b), 0);
    CommVariable foreign;
    foreign.connectId = 9;
    // Connection 9 does not exist here, so both the variable and the question for its state get
    // -1.
    QCOMPARE(rig.service()->addVariable(&foreign), -1);
    QCOMPARE(rig.service()->connectionState(9), -1);
    // Station 2 stays silent.
    rig.model().tamper = [](const DriverMessage &req, DriverMessage &rep) {
        // Station 1 keeps getting true replies from the same model, so the two states can be seen
        // to differ.
        if (req.station() == 2)
            rep.setStatus(DriverMessage::NoAnswer);
    };
    rig.start();
    QVERIFY(rig.waitFor([&] { return a->quality == 0 && rig.service()->connectionState(1) == 1; }));
    // One silent station must not take its neighbour on the port offline.
    QCOMPARE(rig.service()->connectionState(0), 2);
    QVERIFY(rig.waitFor([&] { return rig.seen(500, ValueUpdate::ReadResult, ValueUpdate::StatusOffline); }));
    QVERIFY(!rig.seen(a->id, ValueUpdate::ReadResult, ValueUpdate::StatusOffline));
    // b was declared after rig and is destroyed before it, so its polling is ended while it still
    // exists.
    rig.service()->unregisterVariable(&b);
}

// The driver needs an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestModbusRtu)
#include "tst_modbusrtu.moc"
