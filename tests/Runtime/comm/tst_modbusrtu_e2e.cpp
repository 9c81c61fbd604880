/*
 * End-to-end tests that run Modbus and Delta DVP variable access against a slave on a
 * pseudo-terminal serial line. A value passes from the variable registry through the connection
 * service and a RemoteBoxServer to a ModbusRtuBridge, which talks RTU to the slave; the tests set
 * or inspect slave registers at one end and use readCommVariable and writeCommVariable at the
 * other. Each such test starts its line before opening connection 0, then adds variables and
 * polls, because results arrive asynchronously. The frame test is the exception and calls the
 * bridge directly.
 */
#include "CommRegistry.h"
#include "DvpService.h"
#include "ModbusRtuBridge.h"
#include "ModbusRtuSlave.h"
#include "ModbusService.h"
#include "PlcAddress.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"
#include "SceneRelayDirectory.h"
#include "SerialPtyPair.h"

#include <QtTest>

#include <memory>

namespace {

// Builds the fixed 270-byte request that the bridge turns into an RTU frame. Start and count are
// stored low byte first, so start 0x0EC8 becomes C8 at offset 8 and 0E at offset 9, whereas the
// resulting frame carries them high byte first. The direction (0 read, 1 write) sits at both
// offset 0 and offset 5, and write data begins at offset 12.
QByteArray record(int station, int dir, int area, int start, int count, const QByteArray &data = QByteArray())
{
    QByteArray r(270, '\0');
    r[0] = char(dir);
    r[4] = char(station);
    r[5] = char(dir);
    r[6] = char(area);
    r[8] = char(start & 0xFF);
    r[9] = char(start >> 8);
    r[10] = char(count & 0xFF);
    r[11] = char(count >> 8);
    r.replace(12, data.size(), data);
    return r;
}

// A box on its own loopback address whose port 1 is a serial line to a
// libmodbus slave. On a busy machine the slave's thread may answer late;
// the bridge waits long enough for that (a slave that never answers still
// ends the request, well before the tunnel gives up on it).
struct RtuLine
{
    // Members are destroyed in reverse order, so the bridge goes first, while the box it is
    // attached to and the pty it has open still exist. Keep it declared last.
    SerialPtyPair pty;
    ModbusRtuSlave slave;
    RemoteBoxServer box;
    std::unique_ptr<ModbusRtuBridge> bridge;

    // Brings the line up from the serial end towards the network and returns false at the first
    // step that fails. The pty must come first, since the slave and the bridge each open one side
    // of it.
    bool start(const QString &host, ModbusRtuBridge::Flavour flavour, int slaveId = 1, int answerTimeoutMs = 2000)
    {
        if (!pty.start() || !slave.start(pty.plcSide(), slaveId))
            return false;
        bridge.reset(new ModbusRtuBridge(flavour));
        bridge->setAnswerTimeout(answerTimeoutMs);
        if (!bridge->open(pty.boxSide()))
            return false;
        bridge->attachTo(box, 1);
        const QHostAddress addr(host);
        // The connections built by serialConnection carry no address, so the box is made the
        // default remote here, before a test opens its connection.
        RWSocket::setDefaultRemoteAddress(addr);
        return box.listen(addr, RWSocket::BoxPort);
    }
};

// Port 1 must match the port the bridge is attached to in RtuLine::start, and the id passed in
// must be 0, because addVar and addTag put their variables on connection 0.
CommConnection serialConnection(int id, int station)
{
    CommConnection c;
    c.id = id;
    c.port = 1;
    c.baud = 9600;
    c.serialBytes[CommConnection::Station] = quint8(station);
    c.serialBytes[CommConnection::DataBits] = 8;
    c.serialBytes[CommConnection::StopBits] = 1;
    return c;
}

// For type 9 the length counts bits: 10 coils come back in two bytes. Tests that write pass a
// cycle of 60000 instead of 50, so that repeated polling does not mix with the writes.
int addVar(int id, int area, int start, int length, int type, int bitOffset = -1, int cycle = 50)
{
    CommVariable v;
    v.id = id;
    v.connectId = 0;
    v.cycle = cycle;
    v.area = area;
    v.byte_offset = start;
    v.bit_offset = bitOffset;
    v.length = length;
    v.dataType = quint8(type);
    addCommVariable(v);
    return registerCommVariable(id);
}

// A tag's variable as the tag loader makes it from its address text.
int addTag(int id, const QString &driver, const QString &address, int length, int type, int cycle = 50)
{
    CommVariable v;
    v.id = id;
    v.connectId = 0;
    v.cycle = cycle;
    v.length = length;
    v.dataType = quint8(type);
    parsePlcAddress(driver, address, v, type);
    int t = type, len = length;
    correctTagAddress(driver, v, t, len);
    addCommVariable(v);
    return registerCommVariable(id);
}

// The variable's quality as a read reports it (0: a value was copied).
int valueState(int id)
{
    char buf[16] = {};
    return readCommVariable(id, buf, sizeof(buf));
}

// The buffer starts zeroed and the read's status is dropped unless result is given, so callers
// wait for valueState to reach 0 first.
QByteArray readVar(int id, int len, int *result = nullptr)
{
    QByteArray b(len, '\0');
    const int r = readCommVariable(id, b.data(), len);
    if (result)
        *result = r;
    return b;
}

} // namespace

class TestModbusRtuEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, including the frame test that needs no
        // serial line.
        if (!SerialPtyPair::available())
            QSKIP("socat is not installed");
        ModbusService::registerDriver();
        DvpService::registerDriver();
        SceneRelayDirectory::instance().clearScene();
    }
    // Runs after every test function, once its local RtuLine is already gone. Shutting the
    // services down lets each test use connection 0 and variable ids from 1 again.
    void cleanup() { shutdownCommServices(); }

    void rtuFrames_data();
    void rtuFrames();
    void valuesFromTheSlave();
    void writesReachTheSlave();
    void wrongStationGoesOffline();
    void deltaThroughModbus();
    void deltaBitsOfDataRegisters();
};

void TestModbusRtuEndToEnd::rtuFrames_data()
{
    QTest::addColumn<int>("flavour");
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<QByteArray>("frame");
    // Expected frames end with the CRC, low byte first: here 84 0a closes a read of one register
    // at address 0.
    QTest::newRow("read holding") << int(ModbusRtuBridge::Modbus) << record(1, 0, 4, 0, 1)
                                  << QByteArray::fromHex("010300000001840a");
    QTest::newRow("read holding 0x6b") << int(ModbusRtuBridge::Modbus) << record(0x11, 0, 4, 0x6b, 3)
                                       << QByteArray::fromHex("1103006b00037687");
    QTest::newRow("write one register") << int(ModbusRtuBridge::Modbus)
                                        << record(1, 1, 4, 1, 1, QByteArray::fromHex("0003"))
                                        << QByteArray::fromHex("010600010003980b");
    // A coil is switched on with the value FF00 on the wire, although the record carries a single
    // data byte 01.
    QTest::newRow("write one coil") << int(ModbusRtuBridge::Modbus) << record(0x11, 1, 0, 0xac, 1, "\x01")
                                    << QByteArray::fromHex("110500acff004e8b");
    QTest::newRow("input registers") << int(ModbusRtuBridge::Modbus) << record(1, 0, 3, 0, 1)
                                     << QByteArray::fromHex("01040000000131ca");
    // An empty frame is how the bridge refuses a request that has no Modbus function.
    QTest::newRow("discrete inputs cannot be written") << int(ModbusRtuBridge::Modbus) << record(1, 1, 1, 0, 1)
                                                       << QByteArray();
    // The record asks for 2 counters and the frame for 4 registers, since the Delta flavour
    // doubles the count for this area.
    QTest::newRow("DVP counter: two registers each") << int(ModbusRtuBridge::DeltaDvp) << record(1, 0, 8, 0xec8, 2)
                                                     << QByteArray::fromHex("01030ec80004c71f");
}

void TestModbusRtuEndToEnd::rtuFrames()
{
    QFETCH(int, flavour);
    QFETCH(QByteArray, rec);
    QFETCH(QByteArray, frame);
    ModbusRtuBridge bridge {ModbusRtuBridge::Flavour(flavour)};
    // Compared as hex so that a mismatch prints readable bytes.
    QCOMPARE(bridge.requestFrame(rec).toHex(), frame.toHex());
}

void TestModbusRtuEndToEnd::valuesFromTheSlave()
{
    RtuLine line;
    QVERIFY(line.start("127.0.24.1", ModbusRtuBridge::Modbus));
    line.slave.setHolding(10, 0x1234);
    line.slave.setHolding(11, 0x5678);
    line.slave.setInput(3, 0xBEEF);
    const QString coils = "1011001110";
    for (int i = 0; i < coils.size(); ++i)
        line.slave.setCoil(3 + i, coils.at(i) == '1');
    line.slave.setDiscrete(1, true);
    line.slave.setDiscrete(7, true);
    line.slave.setHolding(12, 0x1000); // bit 3 from the top
    QCOMPARE(openModbusConnection(serialConnection(0, 1)), 1);
    addVar(1, 4, 10, 4, 6);
    addVar(2, 3, 3, 2, 4);
    addVar(3, 0, 3, 10, 9);
    addVar(4, 1, 0, 8, 9);
    // Bit offsets given this way count from the top of the register: offset 3 is bit 15 - 3 = 12,
    // which is set in 0x1000.
    addVar(5, 4, 12, 1, 9, 3);
    addVar(6, 4, 11, 4, 10);
    QTRY_COMPARE_WITH_TIMEOUT(valueState(1), 0, 8000);
    QTRY_COMPARE_WITH_TIMEOUT(valueState(5), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(valueState(3), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(valueState(4), 0, 5000);
    // Type 6 returns the lower register first and each register low byte first: 0x1234, 0x5678
    // become 34 12 78 56. Type 10 below keeps the wire order, giving 56 78 10 00.
    QCOMPARE(readVar(1, 4).toHex(), QByteArray("34127856"));
    QCOMPARE(readVar(2, 2).toHex(), QByteArray("efbe"));
    const QByteArray c = readVar(3, 2);
    // Coil 3 + i lands in bit i, so the pattern 1011001110 arrives as the bytes CD 01.
    const quint16 word = quint16(quint8(c.at(0)) | (quint8(c.at(1)) << 8));
    for (int i = 0; i < coils.size(); ++i)
        QCOMPARE(bool(word & (1u << i)), coils.at(i) == '1');
    // Inputs 1 and 7 give 0x02 + 0x80 = 0x82.
    QCOMPARE(readVar(4, 1).toHex(), QByteArray("82"));
    QCOMPARE(readVar(5, 1).toHex(), QByteArray("01"));
    QCOMPARE(readVar(6, 4).toHex(), QByteArray("56781000"));
    QCOMPARE(getConnectionState(0), 2);
    QList<ValueUpdate> ups;
    // The comma expression takes the updates anew on each retry before testing the list.
    QTRY_VERIFY((takeCommUpdates(ups), !ups.isEmpty()));
}

void TestModbusRtuEndToEnd::writesReachTheSlave()
{
    RtuLine line;
    QVERIFY(line.start("127.0.24.2", ModbusRtuBridge::Modbus));
    line.slave.setHolding(30, 0x000F);
    QCOMPARE(openModbusConnection(serialConnection(0, 1)), 1);
    addVar(1, 4, 20, 2, 4, -1, 60000);
    addVar(2, 0, 5, 1, 9, -1, 60000);
    addVar(3, 0, 40, 4, 9, -1, 60000);
    addVar(4, 4, 30, 1, 9, 0, 60000);
    addVar(5, 4, 50, 4, 6, -1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(getConnectionState(0), 2, 20000);
    // Updates are kept one per variable: let every first read land before
    // writing, or a late read result would stand in for a write's.
    for (int id = 1; id <= 5; ++id)
        QTRY_COMPARE_WITH_TIMEOUT(valueState(id), 0, 20000);
    QList<ValueUpdate> before;
    takeCommUpdates(before);
    // A return of 0 only means the write was accepted; its outcome comes later as a WriteResult
    // update.
    QCOMPARE(writeCommVariable(1, "\x21\x43", 2), 0);
    QCOMPARE(writeCommVariable(2, "\x01", 1), 0);
    QCOMPARE(writeCommVariable(3, "\x0a", 1), 0);
    QCOMPARE(writeCommVariable(4, "\x01", 1), 0);
    QCOMPARE(writeCommVariable(5, "\x44\x33\x22\x11", 4), 0);
    // Every write is confirmed to the tag service; results are collected
    // while waiting, since a later update of a variable replaces its earlier one.
    QSet<int> confirmed;
    QList<ValueUpdate> failed;
    const auto collect = [&] {
        QList<ValueUpdate> ups;
        takeCommUpdates(ups);
        for (const ValueUpdate &u : ups) {
            if (u.kind != ValueUpdate::WriteResult)
                continue;
            if (u.status == 0)
                confirmed.insert(u.variableId);
            else
                failed << u;
        }
        // Stops at the first failure too, so that the check below reports its variable and status
        // instead of the wait running out.
        return confirmed.size() == 5 || !failed.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(collect(), 30000);
    QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("write of %1 failed: %2")
                                              .arg(failed.value(0).variableId)
                                              .arg(failed.value(0).status)));
    QCOMPARE(line.slave.holding(20), quint16(0x4321));
    QVERIFY(line.slave.coil(5));
    // 0x0a is binary 1010, lowest bit first, so of coils 40 to 43 only 41 and 43 are set.
    QVERIFY(line.slave.coil(41) && line.slave.coil(43));
    QVERIFY(!line.slave.coil(40) && !line.slave.coil(42));
    // Offset 0 is the top bit, so 0x000F becomes 0x800F and the other bits of the register
    // survive.
    QCOMPARE(line.slave.holding(30), quint16(0x800F));
    QCOMPARE(line.slave.holding(50), quint16(0x3344));
    QCOMPARE(line.slave.holding(51), quint16(0x1122));
}

void TestModbusRtuEndToEnd::wrongStationGoesOffline()
{
    RtuLine line;
    // The slave answers as station 1 while the connection asks for 9, so every request runs into
    // the answer timeout; 150 keeps those waits short.
    QVERIFY(line.start("127.0.24.3", ModbusRtuBridge::Modbus, 1, 150));
    QCOMPARE(openModbusConnection(serialConnection(0, 9)), 1);
    addVar(1, 4, 0, 2, 4);
    bool offline = false;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 QList<ValueUpdate> ups;
                                 takeCommUpdates(ups);
                                 for (const ValueUpdate &u : ups)
                                     offline |= u.variableId == 1 && u.status == ValueUpdate::StatusOffline;
                                 return offline && getConnectionState(0) == 1;
                             }()),
                             8000);
    QCOMPARE(valueState(1), 1);
    // While the connection is offline, a write is turned down at once with 1 rather than queued.
    QCOMPARE(writeCommVariable(1, "\0\0", 2), 1);
}

void TestModbusRtuEndToEnd::deltaThroughModbus()
{
    RtuLine line;
    QVERIFY(line.start("127.0.24.4", ModbusRtuBridge::DeltaDvp));
    line.slave.setHolding(0x1064, 0x0102);
    line.slave.setHolding(0xEC8, 0x0001);
    line.slave.setHolding(0xEC9, 0x86A0);
    QCOMPARE(openDvpConnection(serialConnection(0, 1)), 1);
    addVar(1, 9, 0x1064, 2, 4);
    addVar(2, 8, 0xEC8, 4, 6);
    addVar(3, 3, 0x800, 1, 9, -1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(valueState(1), 0, 8000);
    QTRY_COMPARE_WITH_TIMEOUT(valueState(2), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(valueState(3), 0, 5000);
    QCOMPARE(readVar(1, 2).toHex(), QByteArray("0201"));
    // The counter's high word is in the lower register, the reverse of type 6 over plain Modbus:
    // 0x0001 and 0x86A0 make 100,000, returned low byte first.
    QCOMPARE(readVar(2, 4).toHex(), QByteArray("a0860100"));
    QCOMPARE(writeCommVariable(3, "\x01", 1), 0);
    QTRY_VERIFY_WITH_TIMEOUT(line.slave.coil(0x800), 5000);
    QCOMPARE(writeCommVariable(2, "\x40\x42\x0f\x00", 4), 0); // 1,000,000
    QTRY_COMPARE_WITH_TIMEOUT(line.slave.holding(0xEC9), quint16(0x4240), 5000);
    QCOMPARE(line.slave.holding(0xEC8), quint16(0x000F));
}

void TestModbusRtuEndToEnd::deltaBitsOfDataRegisters()
{
    RtuLine line;
    QVERIFY(line.start("127.0.24.5", ModbusRtuBridge::DeltaDvp));
    // D10 and D11 are registers 0x100A and 0x100B; 0x000A and 0x000B are
    // other elements and must stay as they are.
    line.slave.setHolding(0x100A, 0x0004);
    line.slave.setHolding(0x100B, 0xA5A5);
    line.slave.setHolding(0x000A, 0x0000);
    line.slave.setHolding(0x000B, 0x5A5B);
    const QString dvp = QStringLiteral("Delta DVP");
    QCOMPARE(openDvpConnection(serialConnection(0, 1)), 1);
    // Bit numbers in these addresses count from the bottom: D 10.2 is the 0x0004 bit.
    QCOMPARE(addTag(1, dvp, QStringLiteral("D 10.2"), 1, 9), 0);
    QCOMPARE(addTag(2, dvp, QStringLiteral("D 11.0"), 1, 9, 60000), 0);
    QCOMPARE(addTag(3, dvp, QStringLiteral("D 11.15"), 1, 9, 60000), 0);
    QTRY_COMPARE_WITH_TIMEOUT(valueState(1), 0, 8000);
    QTRY_COMPARE_WITH_TIMEOUT(valueState(2), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(valueState(3), 0, 5000);
    QCOMPARE(readVar(1, 1).toHex(), QByteArray("01"));
    QCOMPARE(readVar(2, 1).toHex(), QByteArray("01"));
    QCOMPARE(readVar(3, 1).toHex(), QByteArray("01"));
    // Each bit write sends its whole register with only that bit changed.
    QCOMPARE(writeCommVariable(2, "\x00", 1), 0);
    // Wait for the first bit to arrive before writing the second, as both share this register:
    // 0xA5A5 loses bit 0 to give 0xA5A4, then bit 15 to give 0x25A4.
    QTRY_COMPARE_WITH_TIMEOUT(line.slave.holding(0x100B), quint16(0xA5A4), 5000);
    QCOMPARE(writeCommVariable(3, "\x00", 1), 0);
    QTRY_COMPARE_WITH_TIMEOUT(line.slave.holding(0x100B), quint16(0x25A4), 5000);
    QCOMPARE(line.slave.holding(0x100A), quint16(0x0004));
    QCOMPARE(line.slave.holding(0x000A), quint16(0x0000));
    QCOMPARE(line.slave.holding(0x000B), quint16(0x5A5B));
}

// The guiless main supplies a QCoreApplication without needing a display. The moc include after it
// is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestModbusRtuEndToEnd)
#include "tst_modbusrtu_e2e.moc"
