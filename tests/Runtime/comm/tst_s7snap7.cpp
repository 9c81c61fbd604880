/*
 * Runs the whole path from tag to PLC over real sockets: the comm services talk to a
 * RemoteBoxServer, which passes the PDUs through an S7BoxLine to a server process running under
 * node. initTestCase starts that process once, and both tests use it, so its memory keeps what an
 * earlier test wrote. Each test sets up its own box and line, waits for tags to be read, writes
 * new values and then checks the server's memory through dump, independent of the read path.
 */
#include "CommRegistry.h"
#include "Mpi300Service.h"
#include "PpiMpiService.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"
#include "S7BoxLine.h"
#include "SceneRelayDirectory.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// The S7 lines against snap7, an S7 server written independently of this
// system, standing behind the stand-in box (data blocks, flags, S7 counters
// and timers; the 200 family's own counter and timer areas it does not serve).
namespace {

const QHostAddress kServer("127.0.29.1");
// Ports below 1024, such as the usual S7 port 102, need extra rights on many systems; this one
// does not.
constexpr quint16 kServerPort = 1102;
constexpr int kSerialPort = 1;

// Describes a connection on the bench's serial port. The speed, 0x21 and 1 are the same values
// that managementRecords hands to initDriver.
CommConnection serial(int id, quint8 station, bool mpi)
{
    CommConnection c;
    c.id = id;
    c.port = kSerialPort;
    c.baud = 187501;
    c.serialBytes[1] = 0x21;
    c.serialBytes[2] = station;
    c.serialBytes[3] = 1;
    c.serialBytes[4] = mpi ? 1 : 0;
    return c;
}

// Adds a tag to connection 0 and then registers it, in this order, since registering refers to it
// by id alone.
void addVar(int id, int area, int offset, int length, int dataType, int bit = -1, int db = 0)
{
    CommVariable v;
    v.id = id;
    v.connectId = 0;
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

// Bytes that the read does not fill stay zero. The read's result is handed out only on request, as
// many checks need the value alone.
QByteArray valueOf(int id, int length, int *result = nullptr)
{
    QByteArray buf(length, '\0');
    const int r = readCommVariable(id, buf.data(), length);
    if (result)
        *result = r;
    return buf;
}

// Meant for polling with QTRY_COMPARE. Its 8 bytes hold the largest host value used here, two
// timers; -1 is just a start value that no successful read leaves behind.
int readResult(int id)
{
    int r = -1;
    valueOf(id, 8, &r);
    return r;
}

} // namespace

class TestS7Snap7 : public QObject
{
    Q_OBJECT
private:
    QProcess m_server;
    bool m_ready = false;

    // Asks the server process for the bytes of one memory area. The reply is a line of hex after
    // the area name and one separator, which are cut off before decoding.
    QByteArray dump(const QByteArray &area)
    {
        // Old output must be thrown away first, or it would be taken for the reply.
        m_server.readAllStandardOutput();
        m_server.write("dump " + area + "\n");
        QByteArray line;
        // A reply can arrive in several pieces, so reading goes on until the line ends or nothing
        // comes for 3 seconds.
        while (!line.endsWith('\n') && m_server.waitForReadyRead(3000))
            line += m_server.readAllStandardOutput();
        return QByteArray::fromHex(line.trimmed().mid(area.size() + 1));
    }

    // The line must be listening before the box is attached, because attachTcp needs its port.
    // Each test passes a host of its own, so the fixed box port is free for it.
    bool startBench(RemoteBoxServer &box, S7BoxLine &line, const QHostAddress &host)
    {
        RWSocket::setDefaultRemoteAddress(host);
        if (!box.listen(host, RWSocket::BoxPort) || !line.listen(host))
            return false;
        box.setLineTimeout(3000);
        return line.connectIso(kServer, kServerPort) && box.attachTcp(kSerialPort & 1, host, line.port());
    }

private slots:
    // A skip or failure here keeps the tests from running at all, so they never meet a missing
    // server.
    void initTestCase()
    {
        const QString node = QStandardPaths::findExecutable("node");
        const QString modules = qEnvironmentVariable("ORVO_BUILD_DIR") + "/node-snap7/node_modules";
        if (node.isEmpty() || !QFile::exists(modules + "/node-snap7/build/Release/node_snap7.node")) {
            // CI installs the server: there a missing one is a failure, not a skip.
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("node-snap7 is not installed (tests/Runtime/comm/s7snap7install.sh <build dir>)");
            QSKIP("node-snap7 is not installed (tests/Runtime/comm/s7snap7install.sh <build dir>)");
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets node find the module in the build directory, although the script lies in the source
        // tree.
        env.insert("NODE_PATH", modules);
        m_server.setProcessEnvironment(env);
        m_server.start(node, {qEnvironmentVariable("ORVO_SOURCE_DIR") + "/tests/Runtime/comm/s7snap7server.js",
                              kServer.toString(), QString::number(kServerPort)});
        QVERIFY(m_server.waitForStarted(5000));
        QByteArray out;
        // A started process is not yet a listening server; only its "ready" says that connections
        // will succeed.
        while (!out.contains("ready") && m_server.waitForReadyRead(10000))
            out += m_server.readAllStandardOutput();
        QVERIFY2(out.contains("ready"), m_server.readAllStandardError().constData());
        m_ready = true;
        SceneRelayDirectory::instance().clearScene();
        PpiMpiService::registerDriver();
        Mpi300Service::registerDriver();
    }
    // Runs after each test, when that test's box and line are already destroyed. Both tests use
    // connection 0 and tag ids from 0, so the services must be shut down in between.
    void cleanup() { shutdownCommServices(); }
    void cleanupTestCase()
    {
        // The process is not running if initTestCase skipped before starting it. Otherwise it is
        // asked to quit and killed only if it has not ended within 3 seconds.
        if (m_server.state() == QProcess::Running) {
            m_server.write("quit\n");
            if (!m_server.waitForFinished(3000))
                m_server.kill();
        }
    }

    void s7_300()
    {
        RemoteBoxServer box;
        S7BoxLine line;
        QVERIFY(startBench(box, line, QHostAddress("127.0.29.2")));
        QCOMPARE(openMpi300Connection(serial(0, 2, true)), 1);
        addVar(0, 0x84, 4, 4, 5, -1, 1);
        addVar(1, 0x1C, 0, 4, 25);
        addVar(2, 0x1D, 0, 4, 24);
        addVar(3, 0x84, 40, 1, 9, 3, 1);
        // The first wait is longer because it also covers setting up the connection.
        QTRY_COMPARE_WITH_TIMEOUT(readResult(0), 0, 10000);
        QTRY_COMPARE(readResult(1), 0);
        QTRY_COMPARE(readResult(2), 0);
        QTRY_COMPARE(readResult(3), 0);
        // The server's data bytes hold their own index, so bytes 4 to 7 are 04 05 06 07 and come
        // out reversed in host order.
        QCOMPARE(valueOf(0, 4).toHex(), QByteArray("07060504"));
        QCOMPARE(valueOf(1, 4).toHex(), QByteArray("7b00e703"));      // 123, 999
        // Read with length 4, the tag covers two timer words, and each becomes 4 host bytes.
        QCOMPARE(valueOf(2, 8).toHex(), QByteArray("78e00100dc050000")); // 123 s, 1.5 s
        QCOMPARE(valueOf(3, 1).toHex(), QByteArray("01"));             // bit 3 of 0x28

        QCOMPARE(writeCommVariable(0, "\xef\xbe\xad\xde", 4), 0);
        QCOMPARE(writeCommVariable(1, "\xc8\x01\x00\x00", 4), 0);       // 456, 0
        QCOMPARE(writeCommVariable(2, "\x0b\x27\x00\x00", 4), 0); // 9995 ms
        QCOMPARE(writeCommVariable(3, "\x00", 1), 0);
        // Writes finish in the background. The server may be asked for its memory only once the
        // quality of each tag is back at 0.
        QTRY_COMPARE(getCommVariableQuality(0), 0);
        QTRY_COMPARE(getCommVariableQuality(1), 0);
        QTRY_COMPARE(getCommVariableQuality(2), 0);
        QTRY_COMPARE(getCommVariableQuality(3), 0);
        QCOMPARE(dump("db").mid(4, 4).toHex(), QByteArray("deadbeef"));
        // The byte was 0x28; clearing bit 3 leaves 0x20, so bit 5 was not touched.
        QCOMPARE(dump("db").at(40), char(0x20));
        QCOMPARE(dump("ct").left(4).toHex(), QByteArray("04560000"));
        // The timer's 4 host bytes are one word: the next timer keeps 1.5 s.
        QCOMPARE(dump("tm").left(4).toHex(), QByteArray("11000150"));
        // 9995 ms was rounded to 100 steps of 100 ms, so 10000 = 0x2710 comes back. The value has
        // to be polled, since it changes only with a later read.
        QTRY_COMPARE(valueOf(2, 4).toHex(), QByteArray("10270000")); // 100 x 100 ms read back
    }

    void s7_200()
    {
        RemoteBoxServer box;
        S7BoxLine line;
        QVERIFY(startBench(box, line, QHostAddress("127.0.29.3")));
        QCOMPARE(openPpiMpiConnection(serial(0, 2, false)), 1);
        // These tags give no block number; area 0x84 goes out as block 1 on the 200 line, so they
        // land in the same block as the 300 test's tags.
        addVar(0, 0x84, 100, 2, 3);
        addVar(1, 0x84, 104, 4, 5);
        addVar(2, 0x83, 3, 1, 9, 5);
        QTRY_COMPARE_WITH_TIMEOUT(readResult(0), 0, 10000);
        QTRY_COMPARE(readResult(1), 0);
        QTRY_COMPARE(readResult(2), 0);
        QCOMPARE(valueOf(0, 2).toHex(), QByteArray("6564"));
        QCOMPARE(valueOf(1, 4).toHex(), QByteArray("6b6a6968"));
        QCOMPARE(valueOf(2, 1).toHex(), QByteArray("00"));
        QCOMPARE(writeCommVariable(1, "\x04\x03\x02\x01", 4), 0);
        QCOMPARE(writeCommVariable(2, "\x01", 1), 0);
        QTRY_COMPARE(getCommVariableQuality(1), 0);
        QTRY_COMPARE(getCommVariableQuality(2), 0);
        QCOMPARE(dump("db").mid(104, 4).toHex(), QByteArray("01020304"));
        // Bit 5 alone is 0x20: the byte was zero in that bit before, and no other bit was set by
        // the write.
        QCOMPARE(dump("mk").at(3), char(0x20));
        QTRY_COMPARE(valueOf(2, 1).toHex(), QByteArray("01"));
    }
};

QTEST_GUILESS_MAIN(TestS7Snap7)
#include "tst_s7snap7.moc"
