/*
 * Runs the Modbus TCP client tcpModbus against slaves on loopback addresses and checks the frames
 * it builds, the data it brings back and the status it gives a request. A test fills a Req, hands
 * its TcpModbusRequest to sendRequest and turns the event loop in waitDone until done is set. On
 * the direct route the first request to a destination ends as Failed, so tests that need data
 * there call openDirect beforehand. The tunnel tests first write a connect.ini below a temporary
 * home and then set a scene in SceneRelayDirectory, and lookupRoute answers accordingly. That
 * directory is shared by the whole process, so cleanup clears it between tests.
 */
#include "ModbusSlave.h"
#include "ModbusSlaveTunnelPeer.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"
#include "SceneRelayDirectory.h"
#include "TcpModbusMSG.h"
#include "tcpModbus.h"

#include <QDir>
#include <QScopeGuard>
#include <QSettings>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Above 1023, so a slave can bind it without the extra rights that port 502 needs on Linux. Most
// cases share this port and keep apart by loopback address.
constexpr int kSlavePort = 1502;

// A request together with the buffer it works on. r.data points into the same object, so a copied
// or moved Req would still point at the old buffer. Keep it in one place, and alive until its
// request has been reported.
struct Req
{
    TcpModbusRequest r;
    // Larger than the biggest payload used here: 120 registers take 240 bytes.
    quint8 buf[272];
    Req(const QString &ip, quint16 port, quint8 unit = 1)
    {
        // A pattern that shows whether a reply was copied out: after a failed read the first byte
        // must still be 0xAA. A write that sets no data of its own sends this pattern, as in
        // mismatchedReplies.
        std::memset(buf, 0xAA, sizeof(buf));
        r.address = QHostAddress(ip);
        r.port = port;
        r.unit = unit;
        r.data = buf;
    }
    // Clears done and status so that one Req can be sent many times; with the old done still set,
    // waitDone would return at once. The buffer is left alone, so a write sends whatever the test
    // has put there. Call it only after the previous request has been reported.
    TcpModbusRequest *set(quint8 write, int number, quint16 count)
    {
        r.write = write;
        r.number = number;
        r.count = count;
        r.done = 0;
        r.status = 0;
        return &r;
    }
    // Registers lie in the buffer low byte first, the reverse of their order on the wire: bytes 34
    // 12 read as 0x1234 on any host.
    quint16 reg(int i) const { return quint16(buf[2 * i] | (buf[2 * i + 1] << 8)); }
};

// Turns the event loop in steps of 5 ms instead of sleeping, because the hub lives in this thread
// and its socket events need the loop. The result is false after a timeout, and also if done holds
// something other than 1.
bool waitDone(const TcpModbusRequest &r, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!r.done && t.elapsed() < ms)
        QTest::qWait(5);
    return r.done == 1;
}

// Takes frameLength bytes and no more, so whatever lies behind the frame in the array does not
// enter the comparison.
QByteArray hex(const MBUSDATA &rec)
{
    return QByteArray(reinterpret_cast<const char *>(rec.frame), rec.frameLength).toHex();
}

// A relay channel as the scene page holds it: carries the tunnel's
// datagrams to the box over loopback and hands back the replies.
class LoopbackChannel : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackChannel(const QHostAddress &box) : m_box(box)
    {
        // Port 0 lets the system choose a free port. The box's answers come back to that port, so
        // the bind has to precede the first datagram sent.
        m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            // Drains the socket completely: QUdpSocket does not signal again while a datagram is
            // left unread, so stopping after one could stall the relay.
            while (m_socket.hasPendingDatagrams()) {
                // Sized for the waiting datagram, because readDatagram discards the part that does
                // not fit.
                QByteArray dg(int(m_socket.pendingDatagramSize()), '\0');
                m_socket.readDatagram(dg.data(), dg.size());
                emit readyRead(dg);
            }
        });
    }
public slots:
    // Gives the full size if the socket took the whole datagram and 0 otherwise, so the -1 of a
    // failed send comes out as 0 as well.
    int writeDatagram(const QByteArray datagram)
    {
        return m_socket.writeDatagram(datagram, m_box, RWSocket::BoxPort) == datagram.size() ? datagram.size() : 0;
    }
signals:
    void readyRead(const QByteArray &datagram);

private:
    QHostAddress m_box;
    QUdpSocket m_socket;
};

// The page handed to setScene. Its slot does nothing, as no case here looks at device states.
class ScenePage : public QObject
{
    Q_OBJECT
public slots:
    void slot_deviceStateChanged(quint16) {}
};

// The folder is relative to Documents/Projects in the home directory. initTestCase must have
// redirected HOME before, or this would write among the user's own projects. Entries already in
// the file stay, so two calls for one folder add up, which tunnelRoutesWithoutTarget relies on.
void writeConnectIni(const QString &folder, const QString &key, const QVariant &value)
{
    const QString dir = QDir::homePath() + "/Documents/Projects/" + folder;
    QDir().mkpath(dir);
    QSettings ini(dir + "/connect.ini", QSettings::IniFormat);
    ini.setValue(key, value);
    ini.sync();
}

// A PLC address that "connect.ini" sends through a box: the slave behind
// it, the tunnel peer at the PLC's address and the box that relays to it.
struct LocalTunnelBench
{
    ModbusSlave slave;
    ModbusSlaveTunnelPeer peer;
    RemoteBoxServer boxServer;
    ScenePage page;

    // Works from the far end to the near one: slave, peer, box, then the file and the scene, so
    // the listeners are up before a route leads to them. The peer takes the PLC's address, which
    // is why the slave needs another one: both use the same port. If an address cannot be bound,
    // the result is false and the remaining steps are left out.
    bool start(const QString &plc, const QHostAddress &box, const QString &slaveIp, const QString &folder)
    {
        if (!slave.start(slaveIp, kSlavePort))
            return false;
        peer.setSlave(slaveIp, kSlavePort);
        if (!peer.listen(QHostAddress(plc), kSlavePort))
            return false;
        boxServer.setLineTimeout(2000);
        if (!boxServer.listen(box, RWSocket::BoxPort))
            return false;
        writeConnectIni(folder, QStringLiteral("%1:%2new IP").arg(plc).arg(kSlavePort), box.toString());
        // Comes after the file is written, so the entry is there whenever the directory looks for
        // it.
        SceneRelayDirectory::instance().setScene(&page, 2, folder);
        return true;
    }
};

} // namespace

class TestModbusTcpHub : public QObject
{
    Q_OBJECT

    // Sends until the direct connection is open: the first request to a
    // destination only opens it.
    void openDirect(tcpModbus &hub, Req &q)
    {
        // QVERIFY and QCOMPARE leave only the function they stand in: after a failure in this
        // helper the calling test runs on, though it is already marked as failed.
        hub.sendRequest(q.set(0, 40001, 1));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, qint32(TcpModbusRequest::Failed));
        const int i = hub.recordOf(&q.r);
        QVERIFY(i >= 0);
        // The request failed, yet the record is Idle and not NeedsConnection or Closed: this is
        // what tells an opened connection from a refused one.
        QCOMPARE(hub.record(i)->state, qint32(MBUSDATA::Idle));
    }

    // A receiver that sends a connection's next request from the report of
    // its last one, as the service does: every request sent is reported
    // once, and a request waiting on the same destination goes before the
    // one sent from the report.
    void resendFromReportTakesTurns(tcpModbus &hub, Req &a, Req &b, int timeoutMs)
    {
        QList<char> order;
        int resent = 0;
        // The connection is direct, so the lambda runs inside the hub's emit and the resend enters
        // sendRequest while the hub is still reporting the last request. A queued call would
        // arrive later and miss that case.
        const auto c = connect(&hub, &tcpModbus::requestFinished, this,
                               [&](TcpModbusRequest *r) {
                                   // A '?' stands for a report about a request that is neither a
                                   // nor b; it would upset the counts below.
                                   order.append(r == &a.r ? 'a' : r == &b.r ? 'b' : '?');
                                   if (r == &a.r && resent < 3) {
                                       ++resent;
                                       hub.sendRequest(a.set(0, 40001, 1));
                                   }
                               },
                               Qt::DirectConnection);
        // Both are sent before the event loop turns, so b queues behind the first a. When that a
        // is reported, its resend lines up behind b. The order is then a b a a a: the first a, b,
        // and three resends, five reports in all, with b at index 1.
        hub.sendRequest(a.set(0, 40001, 1));
        hub.sendRequest(b.set(0, 40001, 1));
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 5, timeoutMs);
        disconnect(c);
        QCOMPARE(order.count('a'), 4);
        QCOMPARE(order.count('b'), 1);
        // b waited behind the first a only.
        QCOMPARE(order.indexOf('b'), 1);
        QCOMPARE(a.r.status, 0);
        QCOMPARE(b.r.status, 0);
    }

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Scene files go to a folder of the test's own, however it is run.
        QVERIFY(m_home.isValid());
        // QDir::homePath reads HOME on Unix, so this has to happen before the first connect.ini is
        // written or looked up.
        qputenv("HOME", m_home.path().toLocal8Bit());
    }
    // QtTest calls this after a failed case too, so a scene does not carry over and turn the next
    // case's direct route into a tunnel.
    void cleanup() { SceneRelayDirectory::instance().clearScene(); }

    // The expected frames are hex: transaction id 1234, protocol id 0000, a two-byte length of
    // what follows it, unit 07, function, then the function's own fields. The number gives both
    // area and address: 1 is coil 0, 10001 discrete input 0, 30001 input register 0 and 40001
    // holding register 0. The six-digit 310000 and 410000 stand for address 9999, which is 270f in
    // hex.
    void buildFrame_data()
    {
        QTest::addColumn<int>("write");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("frame"); // empty: cannot be built
        QTest::newRow("read holding 40001") << 0 << 40001 << 1 << QByteArray() << QByteArray("123400000006070300000001");
        QTest::newRow("read holding 410000") << 0 << 410000 << 2 << QByteArray() << QByteArray("1234000000060703270f0002");
        // Counting from 40001 as address 0, 49999 is address 9998 and 410000 goes on with 9999.
        // That leaves 409999 without a register.
        QTest::newRow("409999 has no number") << 0 << 409999 << 1 << QByteArray() << QByteArray();
        QTest::newRow("read input 30001") << 0 << 30001 << 3 << QByteArray() << QByteArray("123400000006070400000003");
        QTest::newRow("read input 310000") << 0 << 310000 << 1 << QByteArray() << QByteArray("1234000000060704270f0001");
        QTest::newRow("read coils 1") << 0 << 1 << 16 << QByteArray() << QByteArray("123400000006070100000010");
        // 10005 lies four past 10001, hence address 0004.
        QTest::newRow("read discrete 10001") << 0 << 10005 << 9 << QByteArray() << QByteArray("123400000006070200040009");
        // Modbus has no function that writes discrete inputs or input registers, so these two rows
        // cannot become a frame.
        QTest::newRow("write discrete") << 1 << 10001 << 1 << QByteArray("\x01", 1) << QByteArray();
        QTest::newRow("write input register") << 1 << 30001 << 1 << QByteArray("\x01\x00", 2) << QByteArray();
        // A single coil is written with function 5, where ff00 means on and 0000 off. Only bit 0
        // of the data counts: 0xfe in the next row has the other seven bits set and still means
        // off.
        QTest::newRow("fc5 on") << 1 << 3 << 1 << QByteArray("\x01", 1) << QByteArray("1234000000060705" "0002ff00");
        QTest::newRow("fc5 off") << 1 << 3 << 1 << QByteArray("\xfe", 1) << QByteArray("1234000000060705" "00020000");
        // The buffer's 34 12, low byte first, leaves as 12 34, high byte first.
        QTest::newRow("fc6") << 1 << 40002 << 1 << QByteArray("\x34\x12", 2) << QByteArray("1234000000060706" "00011234");
        // Ten coils fill one byte and two bits. The six spare bits are cleared, so ff ff leaves as
        // ff 03. The length of 9 is unit, function, two bytes of address, two of quantity, the
        // byte count and two of data.
        QTest::newRow("fc15 count 10") << 1 << 1 << 10 << QByteArray("\xff\xff", 2)
                                       << QByteArray("12340000000907" "0f" "0000000a02ff03");
        QTest::newRow("fc16 count 2") << 1 << 40001 << 2 << QByteArray("\x34\x12\x78\x56", 4)
                                      << QByteArray("12340000000b07" "10" "00000002041234" "5678");
        // One more than the 120 registers accepted in fc16With120RegistersFillsTheFrame. All 242
        // bytes are supplied, so the count alone is the reason to refuse.
        QTest::newRow("fc16 count 121") << 1 << 40001 << 121 << QByteArray(242, 'x') << QByteArray();
        QTest::newRow("count 0") << 0 << 40001 << 0 << QByteArray() << QByteArray();
        // 1920 coils take 240 bytes, the same payload as 120 registers; 1921 would need one byte
        // more.
        QTest::newRow("coils above 1920") << 0 << 1 << 1921 << QByteArray() << QByteArray();
        QTest::newRow("write flag 2") << 2 << 40001 << 1 << QByteArray("\0\0", 2) << QByteArray();
        // 465536 is address 65535, the last that fits 16 bits, so a second register has no
        // address.
        QTest::newRow("past the address space") << 0 << 465536 << 2 << QByteArray() << QByteArray();
    }
    void buildFrame()
    {
        QFETCH(int, write);
        QFETCH(int, number);
        QFETCH(int, count);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, frame);
        tcpModbus hub;
        MBUSDATA rec;
        rec.transactionId = 0x1234;
        QByteArray buf = data;
        // Brings short rows up to a full buffer. The added bytes have no defined value, so a write
        // row must supply all the data its frame shows.
        buf.resize(272);
        const int r = hub.buildFrame(&rec, quint8(write), number, quint16(count), 7,
                                     reinterpret_cast<const quint8 *>(buf.constData()));
        if (frame.isEmpty()) {
            // 4 is the answer for a request that cannot be expressed; 0 means that the frame is
            // ready in rec.
            QCOMPARE(r, 4);
            return;
        }
        QCOMPARE(r, 0);
        QCOMPARE(hex(rec), frame);
    }

    void fc16With120RegistersFillsTheFrame()
    {
        tcpModbus hub;
        MBUSDATA rec;
        QByteArray buf(272, '\x01');
        QCOMPARE(hub.buildFrame(&rec, 1, 40001, 120, 1, reinterpret_cast<const quint8 *>(buf.constData())), 0);
        // 7 bytes of header with the unit, 6 for function, address, quantity and byte count, and
        // 240 of data. The byte count sits at index 12, just before the data.
        QCOMPARE(rec.frameLength, 253);
        QCOMPARE(int(rec.frame[12]), 240);
    }

    // Every function against the libmodbus slave, which decodes our frames.
    void directFunctions()
    {
        const QString ip = "127.0.61.1";
        ModbusSlave slave;
        QVERIFY(slave.start(ip, kSlavePort));
        slave.setHolding(0, 0x1234);
        slave.setHolding(1, 0xBEEF);
        slave.setHolding(9999, 0x0102);
        slave.setInput(5, 0x4321);
        // Turns on coils 20, 23, 26 and 29. The read further down starts at number 21, which is
        // address 20, so they arrive as bits 0, 3, 6 and 9.
        for (int i = 0; i < 10; ++i)
            slave.setCoil(20 + i, i % 3 == 0);
        slave.setDiscrete(7, true);

        tcpModbus hub;
        Req q(ip, kSlavePort);
        openDirect(hub, q);

        hub.sendRequest(q.set(0, 40001, 2));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, 0);
        QCOMPARE(q.reg(0), quint16(0x1234));
        QCOMPARE(q.reg(1), quint16(0xBEEF));

        hub.sendRequest(q.set(0, 410000, 1));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, 0);
        QCOMPARE(q.reg(0), quint16(0x0102));

        hub.sendRequest(q.set(0, 30006, 1));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, 0);
        QCOMPARE(q.reg(0), quint16(0x4321));

        hub.sendRequest(q.set(0, 21, 10));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, 0);
        QCOMPARE(int(q.buf[0]), 0x49); // bits 0, 3, 6
        QCOMPARE(int(q.buf[1]), 0x02); // bit 9

        // Discrete input 7 is the eighth bit read from address 0, which gives 0x80.
        hub.sendRequest(q.set(0, 10001, 8));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, 0);
        QCOMPARE(int(q.buf[0]), 0x80);

        q.buf[0] = 0x01;
        hub.sendRequest(q.set(1, 101, 1));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, 0);
        QVERIFY(slave.coil(100));

        // 0x05 switches on coils 200 and 202. Of 0xFF only the two low bits belong to the ten
        // coils, and they are 208 and 209.
        q.buf[0] = 0x05;
        q.buf[1] = 0xFF;
        hub.sendRequest(q.set(1, 201, 10));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, 0);
        QVERIFY(slave.coil(200) && !slave.coil(201) && slave.coil(202) && slave.coil(209));

        q.buf[0] = 0x78;
        q.buf[1] = 0x56;
        hub.sendRequest(q.set(1, 40011, 1));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, 0);
        QCOMPARE(slave.holding(10), quint16(0x5678));

        // Register i gets 0x8000 + i, so the last one, i = 119, must arrive as 0x8077. With 120
        // registers this is also the longest write that can be built.
        for (int i = 0; i < 120; ++i) {
            q.buf[2 * i] = quint8(i);
            q.buf[2 * i + 1] = 0x80;
        }
        hub.sendRequest(q.set(1, 410000, 120));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, 0);
        QCOMPARE(slave.holding(9999), quint16(0x8000));
        QCOMPARE(slave.holding(9999 + 119), quint16(0x8077));

        // Every request carried a transaction id of its own.
        QList<int> ids;
        for (const ModbusSlave::Request &r : slave.requests())
            ids.append(r.transactionId);
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), ids.size());
    }

    void exceptionReply()
    {
        const QString ip = "127.0.61.2";
        ModbusSlave slave;
        QVERIFY(slave.start(ip, kSlavePort));
        slave.setExceptionAt(3, 50);
        tcpModbus hub;
        Req q(ip, kSlavePort);
        openDirect(hub, q);
        // Filled anew, so that 0xAA in the first byte afterwards shows that nothing of the refused
        // reply was taken as data.
        std::memset(q.buf, 0xAA, sizeof(q.buf));
        // 40049 is address 48, so the four registers 48 to 51 take in address 50, where the slave
        // refuses function 3.
        hub.sendRequest(q.set(0, 40049, 4));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, qint32(TcpModbusRequest::Exception));
        QCOMPARE(int(q.buf[0]), 0xAA);
        // The connection serves the next request.
        hub.sendRequest(q.set(0, 40001, 1));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, 0);
    }

    // A reply that does not answer the request is a failed request, never data.
    void mismatchedReplies_data()
    {
        // The write column chooses the request to spoil. The echo row needs a write, because a
        // reply to function 16 repeats address and quantity where a read reply carries data.
        QTest::addColumn<int>("corruption");
        QTest::addColumn<int>("write");
        QTest::newRow("transaction id") << int(ModbusSlave::TransactionId) << 0;
        QTest::newRow("protocol id") << int(ModbusSlave::ProtocolId) << 0;
        QTest::newRow("unit") << int(ModbusSlave::Unit) << 0;
        QTest::newRow("function") << int(ModbusSlave::Function) << 0;
        QTest::newRow("byte count") << int(ModbusSlave::ByteCount) << 0;
        QTest::newRow("echo of fc16") << int(ModbusSlave::Echo) << 1;
        QTest::newRow("length field") << int(ModbusSlave::LengthField) << 0;
    }
    void mismatchedReplies()
    {
        QFETCH(int, corruption);
        QFETCH(int, write);
        const QString ip = "127.0.61.3";
        ModbusSlave slave;
        QVERIFY(slave.start(ip, kSlavePort));
        slave.setHolding(0, 0x1111);
        slave.setHolding(1, 0x2222);
        tcpModbus hub;
        Req q(ip, kSlavePort);
        openDirect(hub, q);
        slave.setMode(ModbusSlave::Corrupt);
        slave.setCorruption(ModbusSlave::Corruption(corruption));
        std::memset(q.buf, 0xAA, sizeof(q.buf));
        hub.sendRequest(q.set(quint8(write), 40001, 2));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, qint32(TcpModbusRequest::Failed));
        // Checked for reads only: a write takes its data from the buffer and so says nothing about
        // bytes copied out of a reply.
        if (!write)
            QCOMPARE(int(q.buf[0]), 0xAA);
        slave.setMode(ModbusSlave::Normal);
        // The next request goes through (reopening the connection where it was closed).
        for (int attempt = 0; attempt < 2; ++attempt) {
            // If the bad reply cost the connection, the first try merely reopens it and fails, and
            // the second brings the data.
            hub.sendRequest(q.set(0, 40001, 2));
            QVERIFY(waitDone(q.r));
            if (q.r.status == 0)
                break;
        }
        QCOMPARE(q.r.status, 0);
        // The slave had carried out the write before its reply was spoiled, so register 1 holds
        // 0xAAAA from the buffer. A write that ends as Failed may therefore have taken effect.
        QCOMPARE(q.reg(1), quint16(write ? 0xAAAA : 0x2222));
    }

    void replySplitOverReads()
    {
        const QString ip = "127.0.61.4";
        ModbusSlave slave;
        QVERIFY(slave.start(ip, kSlavePort));
        for (int i = 0; i < 100; ++i)
            slave.setHolding(i, quint16(0x0100 + i));
        tcpModbus hub;
        Req q(ip, kSlavePort);
        openDirect(hub, q);
        slave.setMode(ModbusSlave::SplitReply);
        // The reply is 209 bytes long: 9 up to the byte count and 200 of data. As no two registers
        // hold the same value, a piece that is lost, doubled or shifted shows up in the loop
        // below.
        hub.sendRequest(q.set(0, 40001, 100));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, 0);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(q.reg(i), quint16(0x0100 + i));
    }

    void silentSlaveTimesOut()
    {
        const QString ip = "127.0.61.5";
        ModbusSlave slave;
        QVERIFY(slave.start(ip, kSlavePort));
        tcpModbus hub;
        Req q(ip, kSlavePort);
        openDirect(hub, q);
        slave.setMode(ModbusSlave::Silent);
        // The bound is 3 s; the silence is waited out at a tenth of it.
        QCOMPARE(TcpModbusMSG::replyTimeout(), 3000);
        const int bound = 300;
        TcpModbusMSG::setReplyTimeout(bound);
        // The bound is static and outlives this case, so the guard resets it even when a check
        // below returns early.
        auto restore = qScopeGuard([] { TcpModbusMSG::setReplyTimeout(0); });
        QElapsedTimer t;
        t.start();
        hub.sendRequest(q.set(0, 40001, 1));
        QVERIFY(waitDone(q.r, 6000));
        // Accepts a timer that fires slightly early: 300 * 29 / 30 is 290 ms.
        QVERIFY2(t.elapsed() >= bound * 29 / 30, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(q.r.status, qint32(TcpModbusRequest::Failed));
        // After silence the connection is given up rather than returned to Idle for the next
        // request.
        QCOMPARE(hub.record(hub.recordOf(&q.r))->state, qint32(MBUSDATA::Closed));
    }

    void slaveClosesConnection()
    {
        const QString ip = "127.0.61.6";
        ModbusSlave slave;
        QVERIFY(slave.start(ip, kSlavePort));
        tcpModbus hub;
        Req q(ip, kSlavePort);
        openDirect(hub, q);
        slave.setMode(ModbusSlave::CloseOnRequest);
        QElapsedTimer t;
        t.start();
        hub.sendRequest(q.set(0, 40001, 1));
        QVERIFY(waitDone(q.r));
        // Well below the reply bound of 3000 ms, so the failure came from the close and not from
        // the timeout.
        QVERIFY(t.elapsed() < 2000);
        QCOMPARE(q.r.status, qint32(TcpModbusRequest::Failed));
        // A closed connection is opened again by the next request.
        slave.setMode(ModbusSlave::Normal);
        hub.sendRequest(q.set(0, 40001, 1));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, qint32(TcpModbusRequest::Failed));
        hub.sendRequest(q.set(0, 40001, 1));
        QVERIFY(waitDone(q.r));
        QCOMPARE(q.r.status, 0);
        // One connection from openDirect and one from the reopening; a higher number would mean
        // that connections are opened needlessly.
        QCOMPARE(slave.accepted(), 2);
    }

    void refusedConnection()
    {
        tcpModbus hub;
        Req q("127.0.61.7", kSlavePort);
        hub.sendRequest(q.set(0, 40001, 1));
        // Nothing listens on this address, so loopback refuses at once. The 900 ms leave no room
        // for waiting out the 3 s reply bound.
        QVERIFY(waitDone(q.r, 900));
        QCOMPARE(q.r.status, qint32(TcpModbusRequest::Failed));
        QCOMPARE(hub.record(hub.recordOf(&q.r))->state, qint32(MBUSDATA::NeedsConnection));
    }

    void unsupportedRequestFailsAtOnce()
    {
        tcpModbus hub;
        Req q("127.0.61.7", kSlavePort);
        hub.sendRequest(q.set(1, 30001, 1));
        // Checked without waitDone: the request has to be finished when sendRequest returns, and
        // it must not use up a connection record, hence the -1 below.
        QCOMPARE(int(q.r.done), 1);
        QCOMPARE(q.r.status, qint32(TcpModbusRequest::BadRequest));
        QCOMPARE(hub.recordOf(&q.r), -1);
    }

    // Address, port and unit name a connection; one request at a time on
    // each, and a reply completes only the request it answers.
    void connectionsKeyedByDestination()
    {
        const QString ip = "127.0.61.8";
        ModbusSlave a, b;
        QVERIFY(a.start(ip, kSlavePort));
        QVERIFY(b.start(ip, kSlavePort + 1));
        a.setHolding(0, 0xA0A0);
        b.setHolding(0, 0xB0B0);
        a.setHolding(5, 0x5555);
        tcpModbus hub;
        // qs has the same address, port and unit as qa and so shares its connection. qb differs
        // from qa by port and qu by unit, and each of them needs a connection of its own.
        Req qa(ip, kSlavePort, 1), qb(ip, kSlavePort + 1, 1), qu(ip, kSlavePort, 2), qs(ip, kSlavePort, 1);
        openDirect(hub, qa);
        openDirect(hub, qb);
        openDirect(hub, qu);
        QVERIFY(hub.recordOf(&qa.r) != hub.recordOf(&qb.r));
        QVERIFY(hub.recordOf(&qa.r) != hub.recordOf(&qu.r));
        // qs has not sent anything yet: recordOf goes by the destination, not by the request.
        QCOMPARE(hub.recordOf(&qs.r), hub.recordOf(&qa.r));

        // Two requests on the same connection: the second waits its turn.
        hub.sendRequest(qa.set(0, 40001, 1));
        hub.sendRequest(qs.set(0, 40006, 1));
        hub.sendRequest(qb.set(0, 40001, 1));
        QVERIFY(waitDone(qa.r));
        QVERIFY(waitDone(qs.r));
        QVERIFY(waitDone(qb.r));
        QCOMPARE(qa.r.status, 0);
        QCOMPARE(qs.r.status, 0);
        QCOMPARE(qb.r.status, 0);
        QCOMPARE(qa.reg(0), quint16(0xA0A0));
        QCOMPARE(qs.reg(0), quint16(0x5555));
        QCOMPARE(qb.reg(0), quint16(0xB0B0));
        hub.sendRequest(qu.set(0, 40001, 1));
        QVERIFY(waitDone(qu.r));
        QCOMPARE(qu.r.status, 0);
        // Slave a serves qa and qu alike, so the unit it saw last tells whether qu went out with
        // its own.
        QCOMPARE(a.requests().last().unit, 2);
    }

    void thirtyThirdDestinationNotSent()
    {
        tcpModbus hub;
        std::vector<std::unique_ptr<Req>> reqs;
        for (int i = 0; i < 32; ++i) {
            reqs.push_back(std::make_unique<Req>(QStringLiteral("127.0.61.%1").arg(100 + i), kSlavePort));
            hub.sendRequest(reqs.back()->set(0, 40001, 1));
        }
        for (auto &r : reqs)
            QVERIFY(waitDone(r->r, 1500));
        Req extra("127.0.61.140", kSlavePort);
        // All 32 earlier requests have ended, yet their destinations keep their records. The extra
        // one is turned away at once for want of a record, not because others are under way.
        hub.sendRequest(extra.set(0, 40001, 1));
        QCOMPARE(int(extra.r.done), 1);
        QCOMPARE(extra.r.status, qint32(TcpModbusRequest::NotSent));
    }

    // Route 2: "connect.ini" names a box; the box performs the transaction.
    void localTunnelRoute()
    {
        const QString plc = "127.0.61.20";
        LocalTunnelBench bench;
        QVERIFY(bench.start(plc, QHostAddress("127.0.61.21"), "127.0.61.22", "Local/mb2"));
        ModbusSlave &slave = bench.slave;
        slave.setHolding(3, 0x0A0B);

        tcpModbus hub;
        Req q(plc, kSlavePort, 3);
        QCOMPARE(hub.lookupRoute(q.r.address, q.r.port), int(tcpModbus::RouteLocalTunnel));
        // There is no openDirect on this route: the very first request already brings data.
        hub.sendRequest(q.set(0, 40004, 1));
        QVERIFY(waitDone(q.r, 8000));
        QCOMPARE(q.r.status, 0);
        QCOMPARE(q.reg(0), quint16(0x0A0B));
        QCOMPARE(slave.requests().last().unit, 3);

        q.buf[0] = 0x22;
        q.buf[1] = 0x11;
        hub.sendRequest(q.set(1, 40008, 1));
        QVERIFY(waitDone(q.r, 8000));
        QCOMPARE(q.r.status, 0);
        QCOMPARE(slave.holding(7), quint16(0x1122));

        // Refused by the slave: the box says so, and no data is taken.
        std::memset(q.buf, 0xAA, sizeof(q.buf));
        slave.setExceptionAt(3, 30);
        hub.sendRequest(q.set(0, 40031, 1));
        QVERIFY(waitDone(q.r, 8000));
        // The same refusal ends as Exception on the direct route, see exceptionReply. A caller
        // that tells the two apart has to know the route.
        QCOMPARE(q.r.status, qint32(TcpModbusRequest::BadRequest));
        QCOMPARE(int(q.buf[0]), 0xAA);
        QCOMPARE(bench.boxServer.receivedOf(1).size(), 1);
    }

    // Route 3: the scene's cloud device, reached through the relay channel.
    void remoteTunnelRoute()
    {
        const QString plc = "127.0.61.30";
        const QHostAddress box("127.0.61.31");
        const QString slaveIp = "127.0.61.32";
        ModbusSlave slave;
        QVERIFY(slave.start(slaveIp, kSlavePort));
        // Coils 1 and 15 are on, so the 16 coils arrive as 0x02 and 0x80.
        for (int i = 0; i < 16; ++i)
            slave.setCoil(i, i == 1 || i == 15);
        ModbusSlaveTunnelPeer peer;
        peer.setSlave(slaveIp, kSlavePort);
        QVERIFY(peer.listen(QHostAddress(plc), kSlavePort));
        RemoteBoxServer boxServer;
        boxServer.setLineTimeout(2000);
        QVERIFY(boxServer.listen(box, RWSocket::BoxPort));

        ScenePage page;
        LoopbackChannel channel(box);
        const QString key = QStringLiteral("%1:%2").arg(plc).arg(kSlavePort);
        writeConnectIni("cloud-mb", key, 77);
        SceneRelayDirectory &dir = SceneRelayDirectory::instance();
        dir.setScene(&page, 1, "cloud-mb");
        // The id 77 ties the parts together: the entry in connect.ini, the device of this key and
        // the channel that carries its datagrams.
        dir.setDeviceId(key, 77);
        dir.setChannel(77, &channel);

        tcpModbus hub;
        Req q(plc, kSlavePort, 1);
        QCOMPARE(hub.lookupRoute(q.r.address, q.r.port), int(tcpModbus::RouteRemoteTunnel));
        // While the relayed link opens, requests end as failed; then they go through.
        for (int attempt = 0; attempt < 4; ++attempt) {
            hub.sendRequest(q.set(0, 1, 16));
            QVERIFY(waitDone(q.r, 15000));
            if (q.r.status == 0)
                break;
            QCOMPARE(q.r.status, qint32(TcpModbusRequest::Failed));
            QTest::qWait(100);
        }
        QCOMPARE(q.r.status, 0);
        QCOMPARE(int(q.buf[0]), 0x02);
        QCOMPARE(int(q.buf[1]), 0x80);

        q.buf[0] = 0x01;
        hub.sendRequest(q.set(1, 6, 1));
        QVERIFY(waitDone(q.r, 8000));
        QCOMPARE(q.r.status, 0);
        QVERIFY(slave.coil(5));
        // The directory was given the address of a local object, so the channel is taken out
        // before it goes out of scope.
        dir.removeChannel(77);
    }

    void resendFromReportDirect()
    {
        const QString ip = "127.0.61.60";
        ModbusSlave slave;
        QVERIFY(slave.start(ip, kSlavePort));
        tcpModbus hub;
        // Both name the same destination, so opening the connection for a serves b too, and b has
        // to wait its turn behind a.
        Req a(ip, kSlavePort, 1), b(ip, kSlavePort, 1);
        openDirect(hub, a);
        resendFromReportTakesTurns(hub, a, b, 10000);
    }

    void resendFromReportLocalTunnel()
    {
        const QString plc = "127.0.61.70";
        LocalTunnelBench bench;
        QVERIFY(bench.start(plc, QHostAddress("127.0.61.71"), "127.0.61.72", "Local/mb3"));
        tcpModbus hub;
        Req a(plc, kSlavePort, 1), b(plc, kSlavePort, 1);
        // Makes sure that the tunnel is what gets tested. On the direct route the first request
        // would fail, as the connection has not been opened here.
        QCOMPARE(hub.lookupRoute(a.r.address, a.r.port), int(tcpModbus::RouteLocalTunnel));
        resendFromReportTakesTurns(hub, a, b, 30000);
    }

    void tunnelRoutesWithoutTarget()
    {
        ScenePage page;
        writeConnectIni("Local/none", "127.0.61.50:502", 0);
        writeConnectIni("Local/none", "127.0.61.51:502new IP", "");
        SceneRelayDirectory::instance().setScene(&page, 2, "Local/none");
        tcpModbus hub;
        Req dev("127.0.61.50", 502), rep("127.0.61.51", 502);
        hub.sendRequest(dev.set(0, 40001, 1));
        QCOMPARE(int(dev.r.done), 1);
        QCOMPARE(dev.r.status, qint32(TcpModbusRequest::NotSent));
        // The entry names port 502, yet another port of the same address takes the same route.
        QCOMPARE(hub.lookupRoute(dev.r.address, 503), int(tcpModbus::RouteRemoteTunnel));
        // Has to stand before the send, which emits the message at once. QtTest fails the case if
        // an announced message does not come.
        QTest::ignoreMessage(QtDebugMsg, "tcpmodbus err destIp");
        hub.sendRequest(rep.set(0, 40001, 1));
        QCOMPARE(int(rep.r.done), 1);
        QCOMPARE(rep.r.status, qint32(TcpModbusRequest::NotSent));
        QCOMPARE(hub.lookupRoute(rep.r.address, 502), int(tcpModbus::RouteLocalTunnel));
    }
};

// Supplies a QCoreApplication, whose event loop the sockets need, without requiring a display.
QTEST_GUILESS_MAIN(TestModbusTcpHub)
#include "tst_modbustcphub.moc"
