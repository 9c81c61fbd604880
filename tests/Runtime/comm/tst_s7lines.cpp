/*
 * Runs the PPI and MPI services against a box and an S7 line living in the test process on
 * loopback addresses, and checks the bytes on the line as well as the values, qualities and states
 * the registry reports. A case starts a Bench, opens a connection through it, adds variables and
 * lets the service poll them; then it writes, or makes line or box answer badly, and waits for the
 * effect. The QTRY macros run the event loop while they wait. Registry, default remote address and
 * timing settings are shared by the whole process, so a Bench has to exist before a connection is
 * opened, and cleanup() shuts the services down after each case.
 */
#include "CommRegistry.h"
#include "Mpi300Service.h"
#include "PpiMpiService.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"
#include "S7BoxLine.h"
#include "SceneRelayDirectory.h"

#include <QScopeGuard>
#include <QtTest>

namespace {

constexpr int kSerialPort = 1;

// The default baud of 187501 is easy to find in the init record: it is 0x0002DC6D, sent low byte
// first as 6d dc 02 00. Connections made here share kSerialPort, so two of them end up in one
// service.
CommConnection serial(int id, quint8 station, bool mpi, quint8 bus = 0x21, qint32 baud = 187501)
{
    CommConnection c;
    c.id = id;
    c.port = kSerialPort;
    c.baud = baud;
    c.serialBytes[1] = bus;
    c.serialBytes[2] = station;
    c.serialBytes[3] = 1;
    c.serialBytes[4] = mpi ? 1 : 0;
    return c;
}

// Adds the variable and registers it too. The unit of offset depends on the area: bytes for 0x84,
// but the number of the timer or counter for 0x1C to 0x1F. A bit of -1 means no single bit is
// addressed.
void addVar(int id, int connectId, int area, int offset, int length, int dataType, int bit = -1, int db = 0)
{
    CommVariable v;
    v.id = id;
    v.connectId = connectId;
    v.cycle = 100;
    v.area = area;
    v.byte_offset = offset;
    v.length = length;
    v.dataType = quint8(dataType);
    v.bit_offset = bit;
    v.dbNumber = db;
    addCommVariable(v);
    registerCommVariable(id);
}

// The buffer starts as zeros, so bytes the registry doesn't fill compare as 00. The read result is
// handed out separately because the bytes alone don't tell a good value from a bad one.
QByteArray valueOf(int id, int length, int *result = nullptr)
{
    QByteArray buf(length, '\0');
    const int r = readCommVariable(id, buf.data(), length);
    if (result)
        *result = r;
    return buf;
}

// Eight bytes are enough for the longest variable used here, the pair of 200-family timers.
int readResult(int id)
{
    int r = -1;
    valueOf(id, 8, &r);
    return r;
}

// Matches on kind 0 alone. Failure cases look for id 0xFFFF next to the ids of their own
// variables.
bool hasUpdate(const QList<ValueUpdate> &ups, int id, int status)
{
    for (const ValueUpdate &u : ups) {
        if (u.variableId == id && u.kind == 0 && u.status == status)
            return true;
    }
    return false;
}

// Byte 11 of a record holds the length of the PDU, which starts at byte 12. The cast keeps lengths
// above 127 from turning negative where char is signed. The record must have at least 12 bytes.
QByteArray pduOf(const QByteArray &record)
{
    return record.mid(12, quint8(record.at(11)));
}

// A box on 127.0.27.n with the S7 bus stand-in behind its port.
struct Bench
{
    // Sets the default remote address for the whole process, so the Bench built last decides which
    // box new connections reach. Different cases use different n, which keeps their addresses
    // apart.
    explicit Bench(int n) : host(QStringLiteral("127.0.27.%1").arg(n))
    {
        RWSocket::setDefaultRemoteAddress(host);
    }
    // The line has to listen before attachTcp(), which is given its port number. False means an
    // address or port could not be bound; callers check it with QVERIFY and stop there.
    bool start()
    {
        if (!box.listen(host, RWSocket::BoxPort) || !line.listen(host))
            return false;
        box.setLineTimeout(3000);
        return box.attachTcp(kSerialPort & 1, host, line.port());
    }
    QHostAddress host;
    RemoteBoxServer box;
    S7BoxLine line;
};

} // namespace

class TestS7Lines : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first case. The drivers must be registered before a connection can be
    // opened, and the shortened times stay in force for the whole run; unansweredRead() changes
    // the check unit for itself and puts it back.
    void initTestCase()
    {
        SceneRelayDirectory::instance().clearScene();
        PpiMpiService::registerDriver();
        Mpi300Service::registerDriver();
        // The cases wait for the line's set-up: no need to wait seconds for it.
        S7LineService::setStartIntervals(25, 25);
        // Nor for the pause after the box opens its device link.
        S7LineService::setDeviceResetPause(25);
        // Retries and the answer timeout counted in fifths of real seconds.
        RWSocket::setCheckUnit(200);
    }
    // QtTest calls this after each case and data row, also after a failed one. The case's Bench is
    // a local and already destroyed by then. Without the shutdown the next case would meet the old
    // services, and the cases reuse connection and variable ids from 0.
    void cleanup() { shutdownCommServices(); }

    // PPI: init record, merged read, write and bit write.
    void ppiReadAndWrite()
    {
        Bench b(1);
        QVERIFY(b.start());
        b.line.plc().setMemory(0x84, 1, 0, QByteArray::fromHex("1234aaaa01020304"));
        QCOMPARE(openPpiMpiConnection(serial(0, 2, false)), 1);
        QCOMPARE(openPpiMpiConnection(serial(1, 3, false)), 1);
        // Stations 2 and 3 hang on the same serial port, so the second open joins the service of
        // the first.
        QCOMPARE(commServiceList().size(), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        addVar(1, 0, 0x84, 4, 4, 5);
        QTRY_COMPARE_WITH_TIMEOUT(readResult(1), 0, 10000);
        QTRY_COMPARE(readResult(0), 0);
        // The PLC keeps the high byte first and the host the low byte first: 12 34 arrives as 34
        // 12.
        QCOMPARE(valueOf(0, 2).toHex(), QByteArray("3412"));
        QCOMPARE(valueOf(1, 4).toHex(), QByteArray("04030201"));
        QCOMPARE(getConnectionState(0), 2);

        const QByteArray init = b.line.initRecords().first();
        // Bytes 20 and 24 to 27 carry the bus byte and baud from serial(); byte 29 is 1 here for
        // PPI and 0 in the MPI cases.
        QCOMPARE(quint8(init.at(20)), quint8(0x21));
        QCOMPARE(init.mid(24, 4).toHex(), QByteArray("6ddc0200"));
        QCOMPARE(int(init.at(29)), 1);
        QVERIFY(b.line.linkRecords().isEmpty());
        const QByteArray read = b.line.recordsOfKind(1).first();
        QCOMPARE(int(read.at(9)), 2);
        QVERIFY(quint8(read.at(7)) >= 1);
        QCOMPARE(pduOf(read).size(), 24);
        // Both variables travel in one item: bytes 0 to 1 and 4 to 7 are merged into 8 bytes from
        // address 0, and the two unused bytes between are read along. The 24 bytes are 10 of
        // header, 2 for function and item count, and 12 for the item.
        QCOMPARE(pduOf(read).toHex(), QByteArray("320100000000000e00000401120a10020008000184000000"));
        // The tunnel carries read and write records with the 1024 flag.
        bool flagged = false;
        for (const QByteArray &dg : b.box.receivedOf(2)) {
            // Low byte first, 04 05 00 00 is 0x0504, which has 0x0400 = 1024 set.
            if (dg.mid(12, 4) == QByteArray::fromHex("04050000"))
                flagged = true;
        }
        QVERIFY(flagged);

        QCOMPARE(writeCommVariable(1, "\x08\x07\x06\x05", 4), 0);
        // Checked without waiting: a written value can be read back before the PLC has confirmed
        // it. The quality on the next line is what shows the write went through.
        QCOMPARE(valueOf(1, 4).toHex(), QByteArray("08070605"));
        QTRY_COMPARE(getCommVariableQuality(1), 0);
        QCOMPARE(b.line.plc().memory(0x84, 1).mid(4, 4).toHex(), QByteArray("05060708"));
        addVar(2, 0, 0x82, 3, 1, 9, 5);
        QTRY_COMPARE(readResult(2), 0);
        QCOMPARE(writeCommVariable(2, "\x01", 1), 0);
        QTRY_COMPARE(getCommVariableQuality(2), 0);
        QCOMPARE(quint8(b.line.plc().memory(0x82, 0).at(3)), quint8(0x20));
        const QList<QByteArray> writes = b.line.recordsOfKind(2);
        // Byte 3, bit 5 gives bit address 3 * 8 + 5 = 29 = 0x1D. The expected side is compared as
        // text, so its spaces must be removed, whereas fromHex() skips them by itself.
        QCOMPARE(pduOf(writes.last()).toHex(),
                 QByteArray("320100000000000e00050501120a10010001000082 00001d0003000101").replace(" ", ""));
        // This 29 is the PDU length, 10 header + 14 parameter + 5 data bytes, and equals the bit
        // address above by chance.
        QCOMPARE(int(writes.last().at(11)), 29);
        QTRY_COMPARE(valueOf(2, 1).toHex(), QByteArray("01"));
    }

    // Two values written quickly to one variable go out oldest first.
    void queuedValuesInOrder()
    {
        Bench b(2);
        QVERIFY(b.start());
        QCOMPARE(openPpiMpiConnection(serial(0, 2, false)), 1);
        addVar(0, 0, 0x84, 10, 2, 3);
        QTRY_COMPARE_WITH_TIMEOUT(getConnectionState(0), 2, 10000);
        b.line.hold();
        // Waits until a record is stuck on the line. Otherwise the first value could be sent
        // before the second is queued, and the order in the queue would not be tested.
        QTRY_VERIFY(b.line.held() > 0);
        QCOMPARE(writeCommVariable(0, "\x01\x00", 2), 0);
        QCOMPARE(writeCommVariable(0, "\x02\x00", 2), 0);
        b.line.release();
        QTRY_COMPARE(b.line.recordsOfKind(2).size(), 2);
        QTRY_COMPARE(getCommVariableQuality(0), 0);
        const QList<QByteArray> writes = b.line.recordsOfKind(2);
        // 0004 0010 0001 is a word of 16 bits with value 1, high byte first. Both values must show
        // up: the later write doesn't replace the one still queued.
        QVERIFY(pduOf(writes.at(0)).endsWith(QByteArray::fromHex("000400100001")));
        QVERIFY(pduOf(writes.at(1)).endsWith(QByteArray::fromHex("000400100002")));
        QTRY_COMPARE(valueOf(0, 2).toHex(), QByteArray("0200"));
    }

    // 200-family timers and counters through the box.
    void timersAndCounters200()
    {
        Bench b(3);
        QVERIFY(b.start());
        // A timer takes 5 bytes here, a status byte and a 32-bit value, so timer 3 starts at byte
        // 15. A counter takes 3, so counter 1 starts at byte 3.
        b.line.plc().setMemory(0x1F, 0, 15, QByteArray::fromHex("00000003e8 0100000002"));
        b.line.plc().setMemory(0x1E, 0, 3, QByteArray::fromHex("00012c"));
        QCOMPARE(openPpiMpiConnection(serial(0, 2, false)), 1);
        // Eight host bytes cover two timers of 4 bytes each, numbers 3 and 4: 0x3E8 = 1000 and 2.
        addVar(0, 0, 0x1F, 3, 8, 6);
        addVar(1, 0, 0x1E, 1, 2, 3);
        QTRY_COMPARE_WITH_TIMEOUT(readResult(0), 0, 10000);
        QTRY_COMPARE(readResult(1), 0);
        QCOMPARE(valueOf(0, 8).toHex(), QByteArray("e803000002000000"));
        QCOMPARE(valueOf(1, 2).toHex(), QByteArray("2c01"));
        QCOMPARE(writeCommVariable(0, "\x10\x27\x00\x00\x05\x00\x00\x00", 8), 0);
        QTRY_COMPARE(getCommVariableQuality(0), 0);
        const QByteArray w = pduOf(b.line.recordsOfKind(2).last());
        // mid(12) skips the header, function and item count. The item asks for 2 timers from
        // number 3; the data length 000a counts bytes, 2 * 5, while the 0004 data of word writes
        // counts bits.
        QCOMPARE(w.mid(12).toHex(), QByteArray("120a101f000200001f000003 0009000a 0000002710 0000000005").replace(" ", ""));
        QCOMPARE(b.line.plc().memory(0x1F, 0).mid(15, 10).toHex(), QByteArray("0000002710 0000000005").replace(" ", ""));
    }

    // A timer tag holds 4 host bytes but covers one PLC word: writing it
    // leaves the word after it as it was.
    void timerWriteKeepsNextWord300_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("db");
        QTest::addColumn<int>("offset");
        // Byte position of the word in PLC memory. Timer 7 sits at 7 * 2 = 14, whereas the offset
        // of the DB word already is a byte address.
        QTest::addColumn<int>("at");
        QTest::addColumn<QByteArray>("addressItem");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("T 7") << 0x1D << 0 << 7 << 14 << QByteArray("120a101d000100001d000007") << QByteArray("000900020250");
        // Byte 10 becomes bit address 80 = 0x50 in the item. The data differs from the timer row
        // as well: 0010 is 16 bits, 0002 there is 2 bytes.
        QTest::newRow("time word DB 5 byte 10") << 0x84 << 5 << 10 << 10 << QByteArray("120a10020002000584000050")
                                                << QByteArray("000400100250");
    }
    void timerWriteKeepsNextWord300()
    {
        QFETCH(int, area);
        QFETCH(int, db);
        QFETCH(int, offset);
        QFETCH(int, at);
        QFETCH(QByteArray, addressItem);
        QFETCH(QByteArray, data);
        Bench b(area == 0x1D ? 15 : 16);
        QVERIFY(b.start());
        // In a time word the first digit picks the base and the other three count: 2123 is 123 * 1
        // s, 0150 is 150 * 10 ms. The second word is there to be left alone.
        b.line.plc().setMemory(area, db, at, QByteArray::fromHex("2123 0150"));
        QCOMPARE(openMpi300Connection(serial(0, 4, true)), 1);
        addVar(0, 0, area, offset, 4, 24, -1, db);
        QTRY_COMPARE_WITH_TIMEOUT(readResult(0), 0, 10000);
        QCOMPARE(valueOf(0, 4).toHex(), QByteArray("78e00100")); // 123 s
        QCOMPARE(writeCommVariable(0, "\xc4\x09\x00\x00", 4), 0); // 2500 ms
        // 2500 ms fits the 10 ms base as 250 steps, hence 0250. A write of all 4 host bytes would
        // spill into the word checked next.
        QTRY_COMPARE(b.line.plc().memory(area, db).mid(at, 2).toHex(), QByteArray("0250"));
        QCOMPARE(b.line.plc().memory(area, db).mid(at + 2, 2).toHex(), QByteArray("0150"));
        const QByteArray w = pduOf(b.line.recordsOfKind(2).last());
        QCOMPARE(w.mid(12).toHex(), addressItem + data);
        QTRY_COMPARE(valueOf(0, 4).toHex(), QByteArray("c4090000"));
    }

    // S7-300: MPI link first, then BCD counters, time words and up to 8 writes.
    void mpi300()
    {
        Bench b(4);
        QVERIFY(b.start());
        // Counters and timers are 2 bytes each on the 300, so counter 2 starts at byte 4. Its BCD
        // digits 0123 and 0999 reach the host as the numbers 0x7B and 0x3E7.
        b.line.plc().setMemory(0x1C, 0, 4, QByteArray::fromHex("0123 0999"));
        b.line.plc().setMemory(0x1D, 0, 0, QByteArray::fromHex("2123"));
        b.line.plc().setMemory(0x84, 5, 0, QByteArray(20, '\0'));
        QCOMPARE(openMpi300Connection(serial(0, 4, true)), 1);
        addVar(0, 0, 0x1C, 2, 4, 25);
        addVar(1, 0, 0x1D, 0, 2, 24);
        QTRY_COMPARE_WITH_TIMEOUT(readResult(0), 0, 10000);
        QTRY_COMPARE(readResult(1), 0);
        QCOMPARE(valueOf(0, 4).toHex(), QByteArray("7b00e703"));
        // After the replace the expected text is 78e00100, that is 0x1E078 = 123000 ms. The
        // variable has length 2, yet its host value takes 4 bytes.
        QCOMPARE(valueOf(1, 4).toHex(), QByteArray("18e00100").replace("18", "78"));
        QCOMPARE(getConnectionState(0), 2);
        const QByteArray link = b.line.linkRecords().first();
        QCOMPARE(int(link.at(5)), 4);
        QCOMPARE(int(link.at(28)), 4);
        QCOMPARE(int(b.line.initRecords().first().at(29)), 0);
        QVERIFY(pduOf(b.line.recordsOfKind(1).first()).contains(QByteArray::fromHex("120a101c000200001c000002")));

        // 1500 ms mirrors the word 01 50 at once.
        QCOMPARE(writeCommVariable(1, "\xdc\x05\x00\x00", 4), 0);
        QCOMPARE(valueOf(1, 4).toHex(), QByteArray("dc050000"));
        QTRY_COMPARE(getCommVariableQuality(1), 0);
        QCOMPARE(b.line.plc().memory(0x1D, 0).left(2).toHex(), QByteArray("0150"));
        // A counter holds three digits: 1000 is not written.
        QCOMPARE(writeCommVariable(0, "\xe8\x03\x05\x00", 4), 0);
        QTRY_COMPARE(getCommVariableQuality(0), 2);
        QCOMPARE(b.line.plc().memory(0x1C, 0).mid(4, 2).toHex(), QByteArray("0123"));
        QCOMPARE(writeCommVariable(0, "\xe7\x03\x05\x00", 4), 0);
        QTRY_COMPARE(getCommVariableQuality(0), 0);
        QCOMPARE(b.line.plc().memory(0x1C, 0).mid(4, 4).toHex(), QByteArray("09990005"));
    }

    // Nine queued writes need two requests: eight variables, then one.
    void nineWritesTwoRequests()
    {
        Bench b(5);
        QVERIFY(b.start());
        QCOMPARE(openMpi300Connection(serial(0, 4, true)), 1);
        for (int i = 0; i < 9; ++i)
            addVar(i, 0, 0x84, i * 2, 2, 3, -1, 5);
        QTRY_COMPARE_WITH_TIMEOUT(readResult(8), 0, 10000);
        QTRY_COMPARE(getConnectionState(0), 2);
        b.line.hold();
        // With the line held, all nine values are waiting before the first write request is built,
        // so the split into 8 and 1 doesn't depend on timing.
        QTRY_VERIFY(b.line.held() > 0);
        for (int i = 0; i < 9; ++i) {
            const char v[2] = {char(i + 1), 0};
            QCOMPARE(writeCommVariable(i, v, 2), 0);
        }
        b.line.release();
        QTRY_COMPARE(getCommVariableQuality(8), 0);
        const QList<QByteArray> writes = b.line.recordsOfKind(2);
        QCOMPARE(writes.size(), 2);
        // Byte 11 of the PDU is the number of items in the request.
        QCOMPARE(int(pduOf(writes.at(0)).at(11)), 8);
        QCOMPARE(int(pduOf(writes.at(1)).at(11)), 1);
        QCOMPARE(b.line.plc().memory(0x84, 5).left(18).toHex(), QByteArray("000100020003000400050006000700080009"));
    }

    // A link the box refuses leaves the connection in state 1: no read goes out, both the variable
    // and id 0xFFFF get an update with status 3, and a write is turned down at once with 1 instead
    // of being queued.
    void refusedLink()
    {
        Bench b(6);
        QVERIFY(b.start());
        b.line.setLinkErr(2);
        QCOMPARE(openMpi300Connection(serial(0, 4, true)), 1);
        addVar(0, 0, 0x84, 0, 2, 3, -1, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!b.line.linkRecords().isEmpty(), 30000);
        QTRY_COMPARE(getConnectionState(0), 1);
        QList<ValueUpdate> ups;
        // The extra parentheses keep the comma expression a single macro argument. QTRY_VERIFY
        // evaluates it again on each try, so new updates are fetched while waiting.
        QTRY_VERIFY((takeCommUpdates(ups), hasUpdate(ups, 0xFFFF, 3) && hasUpdate(ups, 0, 3)));
        QVERIFY(readResult(0) != 0);
        QVERIFY(b.line.recordsOfKind(1).isEmpty());
        QCOMPARE(writeCommVariable(0, "\x01\x00", 2), 1);
    }

    // Refused init: the record goes again, nothing is read meanwhile.
    void initRefused()
    {
        Bench b(11);
        QVERIFY(b.start());
        b.line.setInitAnswer(0xFE);
        QCOMPARE(openPpiMpiConnection(serial(0, 2, false)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        // A second init record proves the repeat. Once the answer turns to 0xFF the same
        // connection starts reading, without being opened again.
        QTRY_VERIFY_WITH_TIMEOUT(b.line.initRecords().size() >= 2, 10000);
        QVERIFY(b.line.recordsOfKind(1).isEmpty());
        QVERIFY(getConnectionState(0) != 2);
        b.line.setInitAnswer(0xFF);
        QTRY_COMPARE_WITH_TIMEOUT(readResult(0), 0, 10000);
    }

    // S7-200 in MPI mode: a link record left unanswered times out.
    void mpiLinkTimesOut()
    {
        Bench b(12);
        QVERIFY(b.start());
        b.line.setAnswerLinks(false);
        QCOMPARE(openPpiMpiConnection(serial(0, 2, true)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        QTRY_VERIFY_WITH_TIMEOUT(!b.line.linkRecords().isEmpty(), 30000);
        // The init record has been answered as usual; the set-up stops at the link record that
        // follows it.
        QCOMPARE(int(b.line.initRecords().first().at(29)), 0);
        QTRY_COMPARE_WITH_TIMEOUT(getConnectionState(0), 1, 6000);
        QCOMPARE(readResult(0), 1);
        QVERIFY(b.line.recordsOfKind(1).isEmpty());
        QList<ValueUpdate> ups;
        QTRY_VERIFY((takeCommUpdates(ups), hasUpdate(ups, 0xFFFF, 3)));
    }

    // A box error after good reads leaves no good value behind.
    void boxErrorMarksBad_data()
    {
        QTest::addColumn<bool>("s300");
        QTest::newRow("S7-200") << false;
        QTest::newRow("S7-300") << true;
    }
    // Polling has to go on after the error: once the line answers well again, the variable turns
    // good without a new connection.
    void boxErrorMarksBad()
    {
        QFETCH(bool, s300);
        Bench b(s300 ? 7 : 8);
        QVERIFY(b.start());
        QCOMPARE(s300 ? openMpi300Connection(serial(0, 4, true)) : openPpiMpiConnection(serial(0, 4, false)), 1);
        addVar(0, 0, 0x84, 0, 2, 3, -1, 1);
        QTRY_COMPARE_WITH_TIMEOUT(readResult(0), 0, 10000);
        b.line.setDataErr(2);
        QTRY_COMPARE(readResult(0), 1);
        b.line.setDataErr(0);
        QTRY_COMPARE_WITH_TIMEOUT(readResult(0), 0, 10000);
    }

    // Two kinds of damage. A header that can't be used spoils the whole answer and gives 1: a
    // parameter length of 0xF0 with 2 bytes present, or error class 0x85. A bad item gives 2:
    // 0x00FF bits need 32 bytes but 2 arrived, or 8 bits are 1 byte for a variable of 2.
    void malformedAnswers_data()
    {
        QTest::addColumn<QByteArray>("ack");
        QTest::addColumn<int>("quality");
        QTest::newRow("parameter length past the end") << QByteArray::fromHex("32030000000000f0000800000401") << 1;
        QTest::newRow("S7 error class") << QByteArray::fromHex("3203000000000002000085000401") << 1;
        QTest::newRow("item longer than received") << QByteArray::fromHex("3203000000000002000800000401ff0400ff0102") << 2;
        QTest::newRow("merged slice past the item") << QByteArray::fromHex("3203000000000002000600000401ff04000801") << 2;
    }
    void malformedAnswers()
    {
        QFETCH(QByteArray, ack);
        QFETCH(int, quality);
        Bench b(9);
        QVERIFY(b.start());
        QCOMPARE(openPpiMpiConnection(serial(0, 2, false)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        QTRY_COMPARE_WITH_TIMEOUT(readResult(0), 0, 10000);
        // From here on each record gets this answer, sent under the station number found in byte 9
        // of the request.
        b.line.setResponder([ack](const QByteArray &rec) {
            return S7BoxLine::answerRecord(quint8(rec.at(9)), 0, ack);
        });
        QTRY_COMPARE(readResult(0), quality);
        // A malformed answer marks the variable, not the connection, which stays in state 2.
        QCOMPARE(getConnectionState(0), 2);
    }

    // An item list answered with another number of items than asked for.
    void itemCountMismatch_data()
    {
        QTest::addColumn<QByteArray>("ack");
        QTest::newRow("one item for two") << QByteArray::fromHex("32030000000000020006000004 01 ff0400100102");
        QTest::newRow("three items for two")
            << QByteArray::fromHex("32030000000000020012000004 03 ff0400100102 ff0400100304 ff0400100506");
    }
    // When the count is wrong no item can be matched to its variable, so both turn bad, even
    // though the items themselves are complete.
    void itemCountMismatch()
    {
        QFETCH(QByteArray, ack);
        Bench b(13);
        QVERIFY(b.start());
        QCOMPARE(openPpiMpiConnection(serial(0, 2, false)), 1);
        // Two areas: read as a list of two items.
        addVar(0, 0, 0x84, 0, 2, 3, -1, 1);
        addVar(1, 0, 0x83, 0, 2, 3);
        QTRY_COMPARE_WITH_TIMEOUT(readResult(0), 0, 10000);
        QTRY_COMPARE(readResult(1), 0);
        QList<ValueUpdate> ups;
        takeCommUpdates(ups);
        // Drops what the good reads reported, so the updates awaited below must come from the
        // wrong answers.
        ups.clear();
        b.line.setResponder([ack](const QByteArray &rec) {
            return S7BoxLine::answerRecord(quint8(rec.at(9)), 0, ack);
        });
        QTRY_VERIFY((takeCommUpdates(ups), hasUpdate(ups, 0, 2) && hasUpdate(ups, 1, 2)));
        QCOMPARE(readResult(0), 2);
        QCOMPARE(readResult(1), 2);
    }

    // Items of a list longer or shorter than their variables: the longer
    // gives its variable's bytes, the shorter holds no whole value.
    void itemsOfAnotherSize()
    {
        Bench b(14);
        QVERIFY(b.start());
        QCOMPARE(openPpiMpiConnection(serial(0, 2, false)), 1);
        addVar(0, 0, 0x84, 0, 2, 3, -1, 1);
        addVar(1, 0, 0x83, 0, 2, 3);
        QTRY_COMPARE_WITH_TIMEOUT(readResult(1), 0, 10000);
        // Both in one list, or each alone once the short one is read alone.
        b.line.setResponder([](const QByteArray &rec) {
            const QByteArray job = pduOf(rec);
            QByteArray ack = QByteArray::fromHex("3203000000000002000d000004 02 ff04002011223344 ff04000855");
            // Byte 11 is the item count and byte 20 the area of the first item. A read with one
            // item has 24 bytes, so the size check also keeps both accesses in range.
            if (job.size() >= 24 && quint8(job.at(11)) == 1)
                ack = quint8(job.at(20)) == 0x84 ? QByteArray::fromHex("3203000000000002000600000401 ff0400101122")
                                                 : QByteArray::fromHex("3203000000000002000500000401 ff04000855");
            return S7BoxLine::answerRecord(quint8(rec.at(9)), 0, ack);
        });
        QTRY_COMPARE(readResult(1), 2);
        QCOMPARE(readResult(0), 0);
        // The first item brings 11 22 33 44 for a 2-byte variable; its first two bytes count and
        // are swapped to 22 11. PLC memory was never set, so this value can only come from the
        // responder.
        QCOMPARE(valueOf(0, 2).toHex(), QByteArray("2211"));
    }

    // A read the box never answers comes back from the tunnel as failed.
    void unansweredRead()
    {
        // Its three sends are checked in twentieths of a second here.
        RWSocket::setCheckUnit(50);
        // Restores the unit even when a failing check leaves the function early. Declared before
        // the Bench, it runs after the Bench is gone.
        auto restore = qScopeGuard([] { RWSocket::setCheckUnit(200); });
        Bench b(10);
        QVERIFY(b.start());
        QCOMPARE(openPpiMpiConnection(serial(0, 2, false)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        QTRY_COMPARE_WITH_TIMEOUT(readResult(0), 0, 10000);
        // Goes silent after a good read, so the failure is that of a running connection and not of
        // its set-up.
        b.box.setDataMode(RemoteBoxServer::Silent);
        QTRY_COMPARE_WITH_TIMEOUT(getConnectionState(0), 1, 30000);
        QCOMPARE(readResult(0), 1);
        QList<ValueUpdate> ups;
        QTRY_VERIFY((takeCommUpdates(ups), hasUpdate(ups, 0xFFFF, 3) && hasUpdate(ups, 0, 3)));
    }
};

// Gives the cases an event loop without a GUI. The test class is declared in a .cpp, so its moc
// output has to be included below or the meta-object code would be missing.
QTEST_GUILESS_MAIN(TestS7Lines)
#include "tst_s7lines.moc"
