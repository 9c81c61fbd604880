/*
 * Runs the DVP driver against a simulated serial box and checks both sides of it: the request
 * records the box receives and the bytes the caller reads or writes. Each test sets the unit
 * sizes, fills the box's memory image or forces a status, adds variables and then starts the
 * service, so the first poll already sees the prepared state. From there the service works on its
 * own, and the tests wait for a quality, an update or a logged request instead of counting passes.
 * Each test has a loopback address of its own.
 */
#include "DriverMessage.h"
#include "DvpService.h"
#include "SerialTestRig.h"

#include <QtTest>

namespace {

SerialService *makeDvp(const CommConnection &c)
{
    return new DvpService(c);
}

// Sets the bytes per element for each memory area of the box: 0 marks areas addressed by bit, 2
// the 16-bit registers, and 4 the double words of area 8. byteOrder() computes its image offsets
// by the same rule, so the two must change together.
void dvpUnits(SerialBoxModel &m)
{
    for (int a = 0; a <= 5; ++a)
        m.setUnit(a, 0);
    for (int a : {6, 7, 9})
        m.setUnit(a, 2);
    m.setUnit(8, 4);
}

// Shortens a request to area, start and count, so that a failed comparison prints readable text
// such as "a9 s4196 c1" for D100.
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

// Builds a full-size expected record from its header and data in hex. Bytes not given stay zero,
// so comparing with it also checks that the driver leaves unused bytes at zero. Both parts must
// fit, as replace() would otherwise make the array longer.
QByteArray golden(const QByteArray &headHex, const QByteArray &dataHex = QByteArray())
{
    QByteArray r(DriverMessage::Size, '\0');
    const QByteArray head = QByteArray::fromHex(headHex);
    r.replace(0, head.size(), head);
    const QByteArray data = QByteArray::fromHex(dataHex);
    r.replace(DriverMessage::DataAt, data.size(), data);
    return r;
}

// One variable to add to the rig. A bitOffset of -1 means the variable does not pick bits out of a
// register.
struct VarSpec
{
    int area, start, length, type, bitOffset;
};

// Element addresses in the box, not byte offsets. In the decimal request texts D0 is 4096, M0 is
// 2048 and C200 is 3784.
constexpr int D0 = 0x1000;
constexpr int M0 = 0x800;
constexpr int C200 = 0xEC8;

} // namespace

// QFETCH needs the list type known to the meta type system, and the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(QList<VarSpec>)

class TestDeltaDvp : public QObject
{
    Q_OBJECT
private slots:
    void byteOrder_data();
    void byteOrder();
    void requests_data();
    void requests();
    void writeRecords_data();
    void writeRecords();
    void bitInRegisterWriteReadsFirst();
    void writeAcceptedBeforeLinkKnown();
    void writeRefusedWhileSilent();
    void portErrorKeepsDraining();
};

// In each row "travels" is what lies in the box's memory and "caller" is what a read must hand out
// for it.
void TestDeltaDvp::byteOrder_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bitOffset");
    QTest::addColumn<QByteArray>("travels");
    QTest::addColumn<QByteArray>("caller");
    QTest::newRow("D100 16-bit") << 9 << D0 + 100 << 2 << 4 << -1 << QByteArray::fromHex("0102")
                                 << QByteArray::fromHex("0201");
    // The bytes are swapped within each register but the registers keep their order. A
    // little-endian caller reads 0x56781234, with the first register 0x1234 as the low word.
    QTest::newRow("D 32-bit low word first") << 9 << D0 << 4 << 6 << -1 << QByteArray::fromHex("12345678")
                                             << QByteArray::fromHex("34127856");
    QTest::newRow("D string swapped per register") << 9 << D0 << 4 << 10 << -1 << QByteArray("ABCD")
                                                   << QByteArray("BADC");
    QTest::newRow("D raw record kept") << 9 << D0 << 4 << 22 << -1 << QByteArray::fromHex("01020304")
                                       << QByteArray::fromHex("01020304");
    // Registers travel high byte first, so bits 0 to 7 are in the second byte: 0x0008 has bit 3
    // set, and the caller gets it as a single 1.
    QTest::newRow("bit 3 of D0 in the second byte") << 9 << D0 << 1 << 9 << 3 << QByteArray::fromHex("0008")
                                                    << QByteArray::fromHex("01");
    // 0x0380 has bits 7, 8 and 9 set. They cross the byte border and are packed from bit 0
    // upwards, giving 07.
    QTest::newRow("bits 7 to 9 of a timer value") << 6 << 0x600 << 3 << 9 << 7 << QByteArray::fromHex("0380")
                                                  << QByteArray::fromHex("07");
    // A double word travels as one big-endian number, so all four bytes are reversed, unlike the
    // pair of D registers above: 0x000186a0 is 100000.
    QTest::newRow("C200 32-bit counter") << 8 << C200 << 4 << 6 << -1 << QByteArray::fromHex("000186a0")
                                         << QByteArray::fromHex("a0860100");
    QTest::newRow("C200 string per half") << 8 << C200 << 4 << 10 << -1 << QByteArray("ABCD") << QByteArray("BADC");
    // In this area bits are counted from the top of the double word, so bit 0 is found in
    // 80000000.
    QTest::newRow("C200 bit 0 is the top bit") << 8 << C200 << 1 << 9 << 0 << QByteArray::fromHex("80000000")
                                               << QByteArray::fromHex("01");
    // Relays are packed lowest bit first. In fc 03 the bits 2 to 9 are set, which are the eight
    // relays from M2 on, so the caller gets ff.
    QTest::newRow("M relays") << 3 << M0 + 2 << 8 << 9 << -1 << QByteArray::fromHex("fc03")
                              << QByteArray::fromHex("ff");
}

void TestDeltaDvp::byteOrder()
{
    QFETCH(int, area);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, type);
    QFETCH(int, bitOffset);
    QFETCH(QByteArray, travels);
    QFETCH(QByteArray, caller);
    SerialTestRig rig("127.0.22.1", makeDvp);
    QVERIFY(rig.listening());
    dvpUnits(rig.model());
    // Repeats the sizes of dvpUnits. With a unit the image offset is start * unit; without one it
    // is counted in bits, and M0 / 8 is the byte holding the first relay of the relay row.
    const int unit = area == 8 ? 4 : (area >= 6 ? 2 : 0);
    if (unit)
        rig.model().image(area).replace(start * unit, travels.size(), travels);
    else
        rig.model().image(area).replace(M0 / 8, travels.size(), travels);
    CommVariable *v = rig.add(area, start, length, type, bitOffset);
    rig.start();
    QVERIFY(rig.waitFor([&] { return v->quality == 0; }));
    QCOMPARE(rig.read(v, caller.size()).toHex(), caller.toHex());
}

void TestDeltaDvp::requests_data()
{
    QTest::addColumn<QList<VarSpec>>("vars");
    QTest::addColumn<QStringList>("requests");
    QTest::newRow("D100") << QList<VarSpec>{{9, D0 + 100, 2, 4, -1}} << QStringList{"a9 s4196 c1"};
    QTest::newRow("C200 one double word") << QList<VarSpec>{{8, C200, 4, 6, -1}} << QStringList{"a8 s3784 c1"};
    // A long relay variable is not split into chunks; it goes out as one request whose count stops
    // at 784.
    QTest::newRow("1000 relays whole, 784 asked") << QList<VarSpec>{{3, M0, 1000, 9, -1}}
                                                  << QStringList{"a3 s2048 c784"};
    // 240 bytes are 120 registers, asked for as 50 + 50 + 20, each request starting where the last
    // one ended.
    QTest::newRow("120 D registers in three chunks")
        << QList<VarSpec>{{9, D0, 240, 4, -1}} << QStringList{"a9 s4096 c50", "a9 s4146 c50", "a9 s4196 c20"};
    // The eight unused relays between M0 and M9 are read along, 10 bits in all. One more, as in
    // the next row, and the variables are read separately.
    QTest::newRow("M0 and M9 merge") << QList<VarSpec>{{3, M0, 1, 9, -1}, {3, M0 + 9, 1, 9, -1}}
                                     << QStringList{"a3 s2048 c10"};
    QTest::newRow("M0 and M10 apart") << QList<VarSpec>{{3, M0, 1, 9, -1}, {3, M0 + 10, 1, 9, -1}}
                                      << QStringList{"a3 s2048 c1", "a3 s2058 c1"};
    // The two touch, but together they would make 51 bits, one above the limit for a merged
    // request.
    QTest::newRow("bit groups stop at 50 bits") << QList<VarSpec>{{2, 0, 30, 9, -1}, {2, 30, 21, 9, -1}}
                                                << QStringList{"a2 s0 c30", "a2 s30 c21"};
    // D0 and D6 leave five registers between them, and the request covers 4096 to 4102, which is
    // 7. A gap of six keeps them apart.
    QTest::newRow("D gap of 5 registers merges") << QList<VarSpec>{{9, D0, 2, 4, -1}, {9, D0 + 6, 2, 4, -1}}
                                                 << QStringList{"a9 s4096 c7"};
    QTest::newRow("D gap of 6 registers apart") << QList<VarSpec>{{9, D0, 2, 4, -1}, {9, D0 + 7, 2, 4, -1}}
                                                << QStringList{"a9 s4096 c1", "a9 s4103 c1"};
    QTest::newRow("D groups stop at 50 registers") << QList<VarSpec>{{9, D0, 80, 4, -1}, {9, D0 + 40, 22, 4, -1}}
                                                   << QStringList{"a9 s4096 c40", "a9 s4136 c11"};
    // In area 8 the gap is counted in double words: three between the two counters still merge,
    // giving a count of 5, and four do not.
    QTest::newRow("counters 3 double words apart merge")
        << QList<VarSpec>{{8, C200, 4, 6, -1}, {8, C200 + 4, 4, 6, -1}} << QStringList{"a8 s3784 c5"};
    QTest::newRow("counters 4 double words apart stay apart")
        << QList<VarSpec>{{8, C200, 4, 6, -1}, {8, C200 + 5, 4, 6, -1}} << QStringList{"a8 s3784 c1", "a8 s3789 c1"};
    // A single bit of D3 is fetched as the whole register 4099, so it can merge with D4 next to it
    // into one request for two registers.
    QTest::newRow("bit head in D read as its register")
        << QList<VarSpec>{{9, D0 + 3, 1, 9, 15}, {9, D0 + 4, 2, 4, -1}} << QStringList{"a9 s4099 c2"};
}

// The cycle of 60000 ms keeps the variables from being polled a second time during the test, so
// the log holds one round of reads. The first logged request comes before those reads and is
// skipped.
void TestDeltaDvp::requests()
{
    QFETCH(QList<VarSpec>, vars);
    QFETCH(QStringList, requests);
    SerialTestRig rig("127.0.22.2", makeDvp);
    QVERIFY(rig.listening());
    dvpUnits(rig.model());
    for (const VarSpec &s : vars)
        rig.add(s.area, s.start, s.length, s.type, s.bitOffset, 60000);
    rig.start();
    QVERIFY(rig.waitOnline());
    QVERIFY(rig.waitFor([&] { return rig.model().requests.size() >= 1 + requests.size(); }));
    // The wait above is content with enough requests; this pause lets any surplus one arrive so
    // that the comparison fails on it.
    QTest::qWait(60);
    QCOMPARE(describeAll(rig.model().requests.mid(1)), requests);
}

void TestDeltaDvp::writeRecords_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("record");
    // The header holds start and count low byte first: 64 10 is 0x1064, which is D100, and 01 00
    // is one register. The data goes high byte first, so the caller's 34 12 travels as 12 34.
    QTest::newRow("D100 16-bit") << 9 << D0 + 100 << 2 << 4 << QByteArray::fromHex("3412")
                                 << golden("01000000010109006410" "0100", "1234");
    QTest::newRow("C200 100000") << 8 << C200 << 4 << 6 << QByteArray::fromHex("a0860100")
                                 << golden("0100000001010800c80e" "0100", "000186a0");
    // Relays are counted in bits, so the count is 4 and the packed byte 05 goes out unchanged.
    QTest::newRow("Y outputs") << 2 << 0x500 << 4 << 9 << QByteArray::fromHex("05")
                               << golden("01000000010102000005" "0400", "05");
}

void TestDeltaDvp::writeRecords()
{
    QFETCH(int, area);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, type);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, record);
    SerialTestRig rig("127.0.22.3", makeDvp);
    QVERIFY(rig.listening());
    dvpUnits(rig.model());
    CommVariable *v = rig.add(area, start, length, type, -1, 60000);
    rig.start();
    // Waits for the first read, so that the write starts from a link known to work.
    QVERIFY(rig.waitFor([&] { return v->quality == 0; }));
    QCOMPARE(rig.service()->writeValue(v, host.constData(), host.size()), 0);
    QVERIFY(rig.waitFor([&] { return rig.seen(v->id, ValueUpdate::WriteResult, 0); }));
    // Compares the entire record, so a change in any header field shows up here and not just wrong
    // data.
    QCOMPARE(rig.model().writes().first().bytes().toHex(), record.toHex());
    QCOMPARE(rig.read(v, host.size()).toHex(), host.toHex());
}

// Writing one bit of a register has to keep the other fifteen. The bit is unregistered before the
// start, so its register has not been polled, and the driver must fetch it before it can write it
// back changed.
void TestDeltaDvp::bitInRegisterWriteReadsFirst()
{
    SerialTestRig rig("127.0.22.4", makeDvp);
    QVERIFY(rig.listening());
    dvpUnits(rig.model());
    rig.model().image(9).replace(D0 * 2, 2, QByteArray::fromHex("a001"));
    CommVariable *lead = rig.add(9, D0 + 50, 2, 4, -1, 60000);
    CommVariable *bit = rig.add(9, D0, 1, 9, 3, 60000);
    rig.service()->unregisterVariable(bit);
    rig.start();
    // The other variable is there to show that the link works and that the first reads are over
    // before the log position is noted.
    QVERIFY(rig.waitFor([&] { return lead->quality == 0; }));
    const int before = rig.model().requests.size();
    const char one = 1;
    QCOMPARE(rig.service()->writeValue(bit, &one, 1), 0);
    QVERIFY(rig.waitFor([&] { return rig.seen(bit->id, ValueUpdate::WriteResult, 0); }));
    const QList<DriverMessage> after = rig.model().requests.mid(before);
    // Both messages address the same register: direction 0 is the read, and the write follows.
    // Setting bit 3 turns a001 into a009, with the other bits kept.
    QCOMPARE(describeAll(after), (QStringList{"a9 s4096 c1", "a9 s4096 c1"}));
    QCOMPARE(int(after.at(0).direction()), 0);
    QCOMPARE(QByteArray(after.at(1).data(), 2).toHex(), QByteArray("a009"));
}

void TestDeltaDvp::writeAcceptedBeforeLinkKnown()
{
    SerialTestRig rig("127.0.22.5", makeDvp);
    QVERIFY(rig.listening());
    dvpUnits(rig.model());
    CommVariable *v = rig.add(9, D0, 2, 4, -1, 60000);
    // State 0 means the link has not been tried yet, and writes are accepted in it. After a failed
    // attempt the state is 1 and they are refused, as writeRefusedWhileSilent checks.
    QCOMPARE(rig.service()->connectionState(0), 0);
    const char d[2] = {0x34, 0x12};
    QCOMPARE(rig.service()->writeValue(v, d, 2), 0);
    QCOMPARE(rig.service()->writeValue(v, d, 2), 0);
    rig.start();
    // Straight into the write queue: both entries are sent.
    QVERIFY(rig.waitFor([&] { return rig.model().writes().size() == 2; }));
    QVERIFY(rig.waitFor([&] { return rig.seen(v->id, ValueUpdate::WriteResult, 0); }));
    QCOMPARE(rig.model().image(9).mid(D0 * 2, 2).toHex(), QByteArray("1234"));
}

void TestDeltaDvp::writeRefusedWhileSilent()
{
    SerialTestRig rig("127.0.22.6", makeDvp);
    QVERIFY(rig.listening());
    dvpUnits(rig.model());
    rig.model().forcedStatus = DriverMessage::NoAnswer;
    CommVariable *v = rig.add(9, D0, 2, 4);
    rig.start();
    QVERIFY(rig.waitFor([&] { return rig.service()->connectionState(0) == 1; }));
    const char d[2] = {1, 2};
    // Result 2 is the refusal, and writeStatus staying 0 shows that the variable was not marked as
    // having a write under way.
    QCOMPARE(rig.service()->writeValue(v, d, 2), 2);
    QCOMPARE(int(v->writeStatus), 0);
}

// A port error met by one write has to reach the other variables too. The relays are not written
// and their next poll is a minute away, so their offline update has to come from the handling of
// the error.
void TestDeltaDvp::portErrorKeepsDraining()
{
    SerialTestRig rig("127.0.22.7", makeDvp);
    QVERIFY(rig.listening());
    dvpUnits(rig.model());
    CommVariable *a = rig.add(9, D0, 2, 4, -1, 60000);
    CommVariable *b = rig.add(3, M0, 4, 9, -1, 60000);
    rig.start();
    QVERIFY(rig.waitFor([&] { return a->quality == 0 && b->quality == 0; }));
    rig.model().forcedStatus = DriverMessage::PortError;
    const char d[2] = {1, 2};
    QCOMPARE(rig.service()->writeValue(a, d, 2), 0);
    QVERIFY(rig.waitFor([&] {
        return rig.seen(b->id, ValueUpdate::ReadResult, ValueUpdate::StatusOffline)
            && rig.seen(a->id, ValueUpdate::WriteResult, ValueUpdate::StatusOffline);
    }));
    rig.model().forcedStatus = 0;
    // Once the box answers again, both variables must recover without being registered anew.
    QVERIFY(rig.waitFor([&] { return a->quality == 0 && b->quality == 0; }));
}

QTEST_GUILESS_MAIN(TestDeltaDvp)
#include "tst_deltadvp.moc"
