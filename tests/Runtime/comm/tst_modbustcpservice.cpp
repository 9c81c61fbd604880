/*
 * Drives TcpModbusService against a libmodbus slave and checks the requests the slave saw, the
 * value and quality of the variables, and the link state. Most cases start a Rig, add variables
 * and let the event loop turn until the expected state appears; updates are fetched with
 * takeUpdates. connectionState is 1 while the link is down and 2 once the probe has brought it up.
 * The probe reads the first variable, so cases that count or refuse requests put a distant input
 * register in front. throughTheRegistry works by id through the registry functions instead, with
 * the service in a thread of its own.
 */
#include "CommRegistry.h"
#include "ModbusSlave.h"
#include "ModbusSlaveTunnelPeer.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"
#include "SceneRelayDirectory.h"
#include "TcpModbusMSG.h"
#include "TcpModbusService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <QThread>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

constexpr int kPort = 1502;
constexpr int kLong = 10000000; // polled once only
constexpr int kProbeMs = 200;

using Span = std::tuple<int, int, int>; // function, address, quantity

CommConnection network(int id, const QString &ip, int port = kPort, int unit = 1)
{
    CommConnection c;
    c.id = id;
    c.ipText = ip;
    c.ipPort = port;
    c.station = unit;
    return c;
}

// One service in the test's thread with a libmodbus slave behind it.
struct Rig
{
    ModbusSlave slave;
    std::unique_ptr<TcpModbusService> service;
    // Owned by the Rig. The service is handed the bare pointers, so they have to stay valid for as
    // long as it exists.
    QList<CommVariable *> vars;
    QList<ValueUpdate> updates;
    int nextId = 0;

    // The slave listens before the service exists, and the times are set before slot_run starts
    // the work. The service stays in the test's thread, so it advances only while something turns
    // the event loop, such as QTRY_VERIFY. Between two such waits a test can change variables
    // without a lock.
    bool start(const QString &ip, int unit = 1, int probeMs = kProbeMs)
    {
        if (!slave.start(ip, kPort))
            return false;
        service = std::make_unique<TcpModbusService>(network(0, ip, kPort, unit));
        // The cases wait for the link's probe; a short cycle keeps them
        // quick, and so does a first pass that comes at once.
        service->setProbeCycle(probeMs);
        service->setFirstPassDelay(20);
        service->slot_run();
        return true;
    }
    ~Rig()
    {
        // The service goes first because it still holds pointers to the variables. The chunks of a
        // long variable are objects of their own and are deleted with it.
        service.reset();
        for (CommVariable *v : vars) {
            qDeleteAll(v->chunks);
            delete v;
        }
    }
    // The offset is the zero-based Modbus address, also for registers. Area 0 is coils, 1 discrete
    // inputs, 3 input registers and 4 holding registers. The length counts coils in areas 0 and 1,
    // bits for a bit field (data type 9, starting at bit) and bytes for other register variables.
    // Ids count up from 0 in the order of the calls.
    CommVariable *add(int area, int offset, int length, int dataType = 3, int bit = -1, int cycle = 100,
                      int connectId = 0)
    {
        auto *v = new CommVariable;
        v->id = nextId++;
        v->connectId = connectId;
        v->cycle = cycle;
        v->area = area;
        v->byte_offset = offset;
        v->bit_offset = bit;
        v->length = length;
        v->dataType = quint8(dataType);
        vars.append(v);
        service->addVariable(v);
        service->registerVariable(v);
        return v;
    }
    void take() { service->takeUpdates(updates); }
    // Fetches new updates on each call, so it can be repeated by QTRY_VERIFY. Kind 0 is a read and
    // 1 a write. The status is 0 for success, 1 for a refusal by the slave, 2 for a request that
    // cannot be sent and 3 for a lost link.
    bool hasUpdate(qint32 id, quint8 kind, quint8 status)
    {
        take();
        ValueUpdate u;
        u.variableId = id;
        u.kind = kind;
        u.status = status;
        return updates.contains(u);
    }
    // Keeps the order in which the slave saw the requests, so that indexOf can show which of two
    // came first.
    QList<Span> spans(int fromIndex = 0)
    {
        QList<Span> out;
        const QList<ModbusSlave::Request> rs = slave.requests();
        for (int i = fromIndex; i < rs.size(); ++i)
            out.append(Span(rs[i].function, rs[i].address, rs[i].quantity));
        return out;
    }
    // The buffer starts as zeros, so bytes that the service does not fill compare as 0. The
    // quality is what readValue returns, 0 for a good value.
    QByteArray read(CommVariable *v, int size, int *quality = nullptr)
    {
        QByteArray buf(size, '\0');
        const int q = service->readValue(v, buf.data(), size);
        if (quality)
            *quality = q;
        return buf;
    }
};

// For a variable that was split, the qualities of its chunks decide and its own is not looked at.
// An empty list counts as good.
bool allGood(const QList<CommVariable *> &vars)
{
    for (CommVariable *v : vars) {
        if (v->chunks.isEmpty() ? v->quality != 0
                                : std::any_of(v->chunks.begin(), v->chunks.end(),
                                              [](CommVariable *c) { return c->quality != 0; }))
            return false;
    }
    return true;
}

// Serves as the page for setScene; the slot is empty because no case here checks device states.
class ScenePage : public QObject
{
    Q_OBJECT
public slots:
    void slot_deviceStateChanged(quint16) {}
};

} // namespace

// merging_data keeps a QList<Span> in a table column, which needs a metatype, and std::tuple has
// none built in.
Q_DECLARE_METATYPE(QList<Span>)

class TestModbusTcpService : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Has to come before a connect.ini is written or looked up, as QDir::homePath follows HOME
        // on Unix.
        qputenv("HOME", m_home.path().toLocal8Bit());
        TcpModbusService::registerDriver();
    }
    void cleanup() { SceneRelayDirectory::instance().clearScene(); }

    // The scene sends this PLC through a box on the local network.
    void pollsAndWritesThroughTheBox()
    {
        const QString plc = "127.0.62.20";
        const QHostAddress box("127.0.62.21");
        Rig rig;
        QVERIFY(rig.slave.start("127.0.62.22", kPort));
        rig.slave.setHolding(8, 0x4455);
        ModbusSlaveTunnelPeer peer;
        peer.setSlave("127.0.62.22", kPort);
        QVERIFY(peer.listen(QHostAddress(plc), kPort));
        RemoteBoxServer boxServer;
        boxServer.setLineTimeout(2000);
        QVERIFY(boxServer.listen(box, RWSocket::BoxPort));
        const QString dir = QDir::homePath() + "/Documents/Projects/Local/viabox";
        QVERIFY(QDir().mkpath(dir));
        {
            // The block ends the QSettings object, and its destructor writes the file, before the
            // scene is set below.
            QSettings ini(dir + "/connect.ini", QSettings::IniFormat);
            ini.setValue(QStringLiteral("%1:%2new IP").arg(plc).arg(kPort), box.toString());
        }
        ScenePage page;
        SceneRelayDirectory::instance().setScene(&page, 2, "Local/viabox");

        // Rig::start is not used, since it would aim the service at the slave's own address. Here
        // the service knows only the PLC's address, and the slave listens on another one behind
        // the box.
        rig.service = std::make_unique<TcpModbusService>(network(0, plc));
        rig.service->setFirstPassDelay(20);
        rig.service->slot_run();
        CommVariable *v = rig.add(4, 8, 2);
        CommVariable *c = rig.add(0, 3, 1, 1);
        QTRY_VERIFY_WITH_TIMEOUT(v->quality == 0 && c->quality == 0, 8000);
        QCOMPARE(rig.service->connectionState(0), 2);
        QCOMPARE(rig.read(v, 2), QByteArray("\x55\x44", 2));
        rig.service->writeValue(c, "\x01", 1);
        QTRY_COMPARE_WITH_TIMEOUT(int(c->writeStatus), 0, 5000);
        QVERIFY(rig.slave.coil(3));
        QCOMPARE(boxServer.receivedOf(1).size(), 1);
    }

    // The probe opens the connection, then reads; values arrive in the
    // layouts of their areas and types.
    void pollsAfterTheProbe()
    {
        Rig rig;
        QVERIFY(rig.start("127.0.62.1"));
        rig.slave.setHolding(0, 0x1234);
        rig.slave.setHolding(9999, 0xCAFE);
        rig.slave.setInput(5, 0x0BAD);
        for (int i = 0; i < 10; ++i)
            rig.slave.setCoil(20 + i, i == 0 || i == 9);
        rig.slave.setDiscrete(7, true);
        // Text keeps the order of the wire: the high byte of a register is the first character, so
        // these two registers read as "ABCD". Numbers come low byte first, so 0x1234 reads as 34
        // 12.
        rig.slave.setHolding(30, quint16('A' << 8 | 'B'));
        rig.slave.setHolding(31, quint16('C' << 8 | 'D'));
        // The field takes 8 bits from bit 4, that is bits 4 to 11 of 0x0AF0, which gives 0xAF.
        rig.slave.setHolding(40, 0x0AF0);
        CommVariable *h0 = rig.add(4, 0, 2);
        CommVariable *h9999 = rig.add(4, 9999, 2);
        CommVariable *in5 = rig.add(3, 5, 2);
        CommVariable *coils = rig.add(0, 20, 10, 1);
        CommVariable *di = rig.add(1, 7, 1, 1);
        CommVariable *text = rig.add(4, 30, 4, 10);
        CommVariable *field = rig.add(4, 40, 8, 9, 4);

        // The event loop has not turned since the start, so the link cannot be up yet. The write
        // is turned down with 1 instead of being kept for later.
        QCOMPARE(rig.service->writeValue(h0, "\0\0", 2), 1); // link not up yet
        QTRY_COMPARE_WITH_TIMEOUT(rig.service->connectionState(0), 1, 2000);
        // While the link is down, the variables are reported with status 3; good values follow
        // once the state is 2.
        QTRY_VERIFY(rig.hasUpdate(h0->id, 0, 3));
        QTRY_COMPARE_WITH_TIMEOUT(rig.service->connectionState(0), 2, 4000);
        QTRY_VERIFY_WITH_TIMEOUT(allGood(rig.vars), 3000);

        QCOMPARE(rig.read(h0, 2), QByteArray("\x34\x12", 2));
        QCOMPARE(rig.read(h9999, 2), QByteArray("\xfe\xca", 2));
        QCOMPARE(rig.read(in5, 2), QByteArray("\xad\x0b", 2));
        QCOMPARE(rig.read(coils, 2), QByteArray("\x01\x02", 2));
        QCOMPARE(rig.read(di, 1), QByteArray("\x01", 1));
        QCOMPARE(rig.read(text, 4), QByteArray("ABCD"));
        QCOMPARE(rig.read(field, 1), QByteArray("\xaf", 1));
        QTRY_VERIFY(rig.hasUpdate(h9999->id, 0, 0));
        QVERIFY(rig.spans().contains(Span(3, 9999, 1)));

        // A change in the PLC shows at the next poll.
        rig.slave.setHolding(0, 0x0102);
        QTRY_COMPARE_WITH_TIMEOUT(rig.read(h0, 2), QByteArray("\x02\x01", 2), 2000);
    }

    void merging_data()
    {
        // Each variable: area, offset, length, data type, bit.
        QTest::addColumn<QList<QList<int>>>("vars");
        QTest::addColumn<QList<Span>>("expected");
        // The second variable has four bytes and so covers registers 4 and 5. One read of 0 to 5
        // serves both, and registers 1 to 3 are fetched along with them.
        QTest::newRow("registers 0 and 4 merge")
            << QList<QList<int>>{{4, 0, 2, 3, -1}, {4, 4, 4, 5, -1}} << QList<Span>{Span(3, 0, 6)};
        QTest::newRow("registers 0 and 9 do not")
            << QList<QList<int>>{{4, 0, 2, 3, -1}, {4, 9, 2, 3, -1}} << QList<Span>{Span(3, 0, 1), Span(3, 9, 1)};
        // 236 bytes are 118 registers, 5 to 122. Together with register 0 that would be 123, above
        // the 120 of one request, so the two stay apart although the gap is small.
        QTest::newRow("span above 120")
            << QList<QList<int>>{{4, 0, 2, 3, -1}, {4, 5, 236, 3, -1}}
            << QList<Span>{Span(3, 0, 1), Span(3, 5, 118)};
        // The second variable ends at coil 77, so the joint read has 78 coils.
        QTest::newRow("coils 0 and 70 merge")
            << QList<QList<int>>{{0, 0, 8, 1, -1}, {0, 70, 8, 1, -1}} << QList<Span>{Span(1, 0, 78)};
        QTest::newRow("coils 0 and 80 do not")
            << QList<QList<int>>{{0, 0, 8, 1, -1}, {0, 80, 8, 1, -1}} << QList<Span>{Span(1, 0, 8), Span(1, 80, 8)};
        // 500 bytes are 250 registers, read as 120, 120 and 10.
        QTest::newRow("500 bytes in three chunks")
            << QList<QList<int>>{{4, 10, 500, 3, -1}}
            << QList<Span>{Span(3, 10, 120), Span(3, 130, 120), Span(3, 250, 10)};
        // A request takes up to 1920 coils, so the second starts at 100 + 1920 = 2020 and has the
        // remaining 1080.
        QTest::newRow("3000 coils in two requests")
            << QList<QList<int>>{{0, 100, 3000, 1, -1}} << QList<Span>{Span(1, 100, 1920), Span(1, 2020, 1080)};
        // Eight bits from bit 4 end at bit 11, so the field needs register 3 only and joins
        // register 4 in a read of two.
        QTest::newRow("bit field joins its neighbour")
            << QList<QList<int>>{{4, 3, 8, 9, 4}, {4, 4, 2, 3, -1}} << QList<Span>{Span(3, 3, 2)};
        // 1920 bits would fit 120 registers, but starting at bit 5 they reach into the 121st. The
        // cut falls between registers: 120 in the first chunk and 1 in the second.
        QTest::newRow("long bit field ends chunks on registers")
            << QList<QList<int>>{{4, 0, 1920, 9, 5}} << QList<Span>{Span(3, 0, 120), Span(3, 120, 1)};
    }
    void merging()
    {
        QFETCH(QList<QList<int>>, vars);
        QFETCH(QList<Span>, expected);
        Rig rig;
        // Only the requests count here, not when the link came up.
        QVERIFY(rig.start("127.0.62.2", 1, 20));
        // The probe reads the first variable: keep it out of the way.
        rig.add(3, 20000, 2, 3, -1, kLong);
        QList<CommVariable *> tested;
        for (const QList<int> &v : vars)
            tested.append(rig.add(v[0], v[1], v[2], v[3], v[4], kLong));
        QTRY_COMPARE_WITH_TIMEOUT(rig.service->connectionState(0), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(allGood(tested), 3000);
        QList<Span> got;
        for (const Span &s : rig.spans()) {
            // Function 4 comes from the probe's variable alone, as no row uses area 3.
            if (std::get<0>(s) != 4)
                got.append(s);
        }
        // The order of the requests is not part of the rule, but their number is: sorted lists,
        // unlike sets, still show a span that was read twice.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(got, expected);
    }

    void writes()
    {
        Rig rig;
        QVERIFY(rig.start("127.0.62.3"));
        rig.slave.setHolding(50, 0xF00F);
        CommVariable *reg = rig.add(4, 10, 2);
        CommVariable *dword = rig.add(4, 20, 4, 5);
        CommVariable *coil = rig.add(0, 5, 1, 1);
        CommVariable *coils = rig.add(0, 30, 10, 1);
        CommVariable *text = rig.add(4, 40, 4, 10);
        QTRY_VERIFY_WITH_TIMEOUT(allGood({reg, dword, coil, coils, text}), 6000);
        // Never read before: its register image is read first.
        CommVariable *field = rig.add(4, 50, 4, 9, 4, kLong);
        field->lastPollTick = -1;
        // Without polling, nothing but the write itself can cause a read of register 50, so the
        // read found further down must belong to it. This has to happen before the event loop
        // turns again.
        rig.service->unregisterVariable(field);

        QCOMPARE(rig.service->writeValue(reg, "\x34\x12", 2), 0);
        // The first two bytes go to the lower register, each pair low byte first: register 20 gets
        // 0x0201 and register 21 gets 0x0403.
        QCOMPARE(rig.service->writeValue(dword, "\x01\x02\x03\x04", 4), 0);
        rig.service->writeValue(coil, "\x01", 1);
        // 0x81 switches on coils 30 and 37, and bit 1 of the second byte coil 39. The other seven
        // of the ten are written as off.
        rig.service->writeValue(coils, "\x81\x02", 2);
        rig.service->writeValue(text, "WXYZ", 4);
        rig.service->writeValue(field, "\x05", 1);
        // 225 marks a write that has been accepted but not answered; it turns to 0 when the slave
        // confirms.
        QCOMPARE(int(reg->writeStatus), 225);
        for (CommVariable *v : {reg, dword, coil, coils, text, field})
            QTRY_COMPARE_WITH_TIMEOUT(int(v->writeStatus), 0, 3000);
        QCOMPARE(rig.slave.holding(10), quint16(0x1234));
        QCOMPARE(rig.slave.holding(20), quint16(0x0201));
        QCOMPARE(rig.slave.holding(21), quint16(0x0403));
        QVERIFY(rig.slave.coil(5));
        QVERIFY(rig.slave.coil(30) && !rig.slave.coil(31) && rig.slave.coil(37) && rig.slave.coil(39));
        QCOMPARE(rig.slave.holding(40), quint16('W' << 8 | 'X'));
        // Bits 4 to 7 take 0101; the rest of the register stays as it was.
        QCOMPARE(rig.slave.holding(50), quint16(0xF05F));
        QTRY_VERIFY(rig.hasUpdate(field->id, 1, 0));
        const QList<Span> s = rig.spans();
        const int readOfField = s.indexOf(Span(3, 50, 1));
        // indexOf gives -1 when nothing is found, which would make the comparison of positions
        // below pass without any read, so it is ruled out here.
        QVERIFY(readOfField >= 0);
        // Function 6 carries the value where a read carries the quantity.
        QVERIFY(s.indexOf(Span(6, 50, 0xF05F)) > readOfField);
        QVERIFY(s.contains(Span(16, 20, 2)));
        // Coil on travels as 0xFF00, which the slave records in place of a quantity.
        QVERIFY(s.contains(Span(5, 5, 0xFF00)));
        QVERIFY(s.contains(Span(15, 30, 10)));
    }

    void exceptionReplies()
    {
        Rig rig;
        QVERIFY(rig.start("127.0.62.4"));
        rig.slave.setExceptionAt(3, 102);
        rig.slave.setExceptionAt(3, 300);
        rig.slave.setHolding(100, 7);
        rig.slave.setHolding(104, 9);
        rig.add(3, 20000, 2, 3, -1, kLong);
        // The variables at 100 and 104 are merged into one read of five registers, which takes in
        // the refused address 102. After the exception each is read by itself, so an address that
        // neither asked for does not cost them their values.
        CommVariable *a = rig.add(4, 100, 2, 3, -1, kLong);
        CommVariable *b = rig.add(4, 104, 2, 3, -1, kLong);
        // Refused even when read by itself, so this one keeps quality 1.
        CommVariable *refused = rig.add(4, 300, 2, 3, -1, kLong);
        QTRY_VERIFY_WITH_TIMEOUT(a->quality == 0 && b->quality == 0, 6000);
        const QList<Span> s = rig.spans();
        QVERIFY(s.contains(Span(3, 100, 5)));
        QVERIFY(s.indexOf(Span(3, 100, 1)) > s.indexOf(Span(3, 100, 5)));
        QVERIFY(s.indexOf(Span(3, 104, 1)) > s.indexOf(Span(3, 100, 5)));
        QCOMPARE(rig.read(b, 2), QByteArray("\x09\x00", 2));
        QTRY_COMPARE(int(refused->quality), 1);
        QTRY_VERIFY(rig.hasUpdate(refused->id, 0, 1));
        // An exception is still an answer from the slave, so the link stays up.
        QCOMPARE(rig.service->connectionState(0), 2);
    }

    void silentSlaveGoesOfflineAndBack()
    {
        Rig rig;
        // Probes 50 ms apart: the link comes up, and back, at once.
        QVERIFY(rig.start("127.0.62.5", 1, 50));
        CommVariable *v = rig.add(4, 0, 2);
        QTRY_VERIFY_WITH_TIMEOUT(v->quality == 0, 5000);
        // Silence shows when a reply is overdue: not three seconds here.
        TcpModbusMSG::setReplyTimeout(300);
        auto restore = qScopeGuard([] { TcpModbusMSG::setReplyTimeout(0); });
        rig.slave.setMode(ModbusSlave::Silent);
        rig.take();
        // Drops the updates fetched so far, so the status 3 awaited below must come from this loss
        // of the link and not from the time before it came up.
        rig.updates.clear();
        QTRY_COMPARE_WITH_TIMEOUT(rig.service->connectionState(0), 1, 5000);
        QTRY_VERIFY(rig.hasUpdate(v->id, 0, 3));
        // With the short bound, a reply that is merely slow would count as silence while the link
        // comes back.
        TcpModbusMSG::setReplyTimeout(0);
        rig.slave.setMode(ModbusSlave::Normal);
        QTRY_COMPARE_WITH_TIMEOUT(rig.service->connectionState(0), 2, 8000);
        QTRY_VERIFY_WITH_TIMEOUT(v->quality == 0, 3000);
    }

    // Variables set due while a long read queue is being worked are each
    // read again after that, however the marks fall between the replies.
    void dueWhileTheQueueRuns()
    {
        Rig rig;
        QVERIFY(rig.start("127.0.62.70"));
        constexpr int n = 400;
        // The link probe reads the first variable: an input register apart.
        rig.add(3, 20000, 2, 3, -1, kLong);
        QList<CommVariable *> vars;
        // The variables lie three registers apart, so a read of 120 registers covers at most 40 of
        // them. A round therefore takes at least ten requests, which leaves time to mark variables
        // while the queue runs.
        for (int i = 0; i < n; ++i) {
            rig.slave.setHolding(3 * i, quint16(i));
            vars.append(rig.add(4, 3 * i, 2, 3, -1, kLong));
        }
        QTRY_VERIFY_WITH_TIMEOUT(allGood(vars), 10000);
        // The fixed seed repeats the sequence of picks; where they fall between the replies still
        // varies from run to run.
        QRandomGenerator rng(0x7103);
        for (int round = 0; round < 3; ++round) {
            rig.slave.clearRequests();
            for (CommVariable *v : vars) {
                // Resetting these two fields makes a variable due at once despite its long cycle.
                // Writing them from here works because the service runs in this thread.
                v->quality = CommVariable::NoValueYet;
                v->lastPollTick = -1;
            }
            // Once some of the round is read, mark read ones due again in
            // small steps between events.
            QList<CommVariable *> marked;
            QHash<CommVariable *, int> requestsBefore;
            QElapsedTimer clock;
            clock.start();
            while (!allGood(vars) && clock.elapsed() < 10000) {
                // Short turns of the loop leave room to mark a variable between replies; one long
                // wait would let the queue run empty first.
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
                if (marked.size() >= 40)
                    continue;
                CommVariable *v = vars.at(int(rng.bounded(n)));
                // Only a variable that has been read in this round is marked, and only once. For
                // one still unread, the read already pending would satisfy the check and prove
                // nothing.
                if (v->quality != 0 || marked.contains(v))
                    continue;
                // Remembers how many requests the slave had seen, so that the search below starts
                // with those that came after the mark.
                requestsBefore.insert(v, rig.slave.requests().size());
                v->quality = CommVariable::NoValueYet;
                v->lastPollTick = -1;
                marked.append(v);
            }
            QVERIFY2(allGood(vars), qPrintable(QString::number(round)));
            // The model: a marked variable needs a covering read after its mark.
            const QList<ModbusSlave::Request> seen = rig.slave.requests();
            for (CommVariable *v : qAsConst(marked)) {
                bool again = false;
                // Reads are merged, so what counts is a span that contains the register: a read of
                // 120 from address 0 covers register 30, but not register 120.
                for (int i = requestsBefore.value(v); i < seen.size() && !again; ++i)
                    again = seen[i].function == 3 && seen[i].address <= v->byte_offset
                            && v->byte_offset < seen[i].address + seen[i].quantity;
                QVERIFY2(again, qPrintable(QStringLiteral("register %1 round %2").arg(v->byte_offset).arg(round)));
            }
        }
    }

    void closedConnectionIsLinkLoss()
    {
        Rig rig;
        QVERIFY(rig.start("127.0.62.6"));
        CommVariable *v = rig.add(4, 0, 2);
        QTRY_VERIFY_WITH_TIMEOUT(v->quality == 0, 5000);
        rig.slave.setMode(ModbusSlave::CloseOnRequest);
        // Within 2000 ms, less than the usual reply bound of 3000 ms, so the loss is noticed from
        // the close itself.
        QTRY_COMPARE_WITH_TIMEOUT(rig.service->connectionState(0), 1, 2000);
        QTRY_VERIFY(rig.hasUpdate(v->id, 0, 3));
    }

    // Requests that cannot be expressed never publish the buffer as a value.
    void unsendableRequests()
    {
        Rig rig;
        QVERIFY(rig.start("127.0.62.7"));
        CommVariable *ok = rig.add(4, 0, 2);
        // Neither coil address 9999 nor area 2 can be turned into a request. Both variables end
        // with quality 2, while those at valid addresses are read as usual.
        CommVariable *farCoil = rig.add(0, 9999, 1, 1);
        CommVariable *area2 = rig.add(2, 0, 2);
        CommVariable *input = rig.add(3, 0, 2);
        QTRY_VERIFY_WITH_TIMEOUT(ok->quality == 0 && input->quality == 0, 6000);
        QTRY_COMPARE(int(farCoil->quality), 2);
        QTRY_COMPARE(int(area2->quality), 2);
        // The variable holds no value at all, so a failed read has not passed off its buffer as
        // data.
        QVERIFY(farCoil->value.isEmpty());
        QTRY_VERIFY(rig.hasUpdate(farCoil->id, 0, 2));
        QTRY_VERIFY(rig.hasUpdate(area2->id, 0, 2));
        int q = -1;
        rig.read(farCoil, 1, &q);
        QCOMPARE(q, 2);
        // Input registers can only be read, so this write ends with status 2 although reading the
        // same variable works.
        rig.service->writeValue(input, "\x01\x00", 2);
        QTRY_COMPARE(int(input->writeStatus), 2);
        QTRY_VERIFY(rig.hasUpdate(input->id, 1, 2));
        rig.service->writeValue(area2, "\x01\x00", 2);
        // Its reads fail on every pass too, and the queue keeps one update per
        // variable: on a busy machine a later read's may stand in for the
        // write's, so the write's own status tells.
        QTRY_COMPARE(int(area2->writeStatus), 2);
        // Requests that cannot be sent say nothing about the link, so it stays up.
        QCOMPARE(rig.service->connectionState(0), 2);
    }

    // Two connections to one address with different units, through the
    // registry: one service, its own thread, values and writes by id.
    void throughTheRegistry()
    {
        // The registry makes the service: its probe cycle is shortened before.
        TcpModbusService::setDefaultProbeCycle(kProbeMs);
        auto restore = qScopeGuard([] { TcpModbusService::setDefaultProbeCycle(0); });
        ModbusSlave slave;
        QVERIFY(slave.start("127.0.62.8", kPort));
        slave.setHolding(0, 0x1111);
        // The two ids differ by unit only, and each first call gives 1. Opening id 1 a second time
        // gives 0, and all three calls leave a single service.
        QCOMPARE(openTcpModbusConnection(network(0, "127.0.62.8", kPort, 1)), 1);
        QCOMPARE(openTcpModbusConnection(network(1, "127.0.62.8", kPort, 2)), 1);
        QCOMPARE(openTcpModbusConnection(network(1, "127.0.62.8", kPort, 2)), 0);
        QCOMPARE(commServiceList().size(), 1);
        for (int id = 0; id < 2; ++id) {
            // This object lasts for one turn of the loop; from then on the variable is named by
            // its id.
            CommVariable v;
            v.id = id;
            v.connectId = id;
            v.cycle = 100;
            v.area = 4;
            v.byte_offset = 0;
            v.length = 2;
            v.dataType = 3;
            addCommVariable(v);
            registerCommVariable(id);
        }
        char buf[2] = {};
        // The service works in another thread, so the value is awaited by asking again until the
        // quality is 0.
        QTRY_COMPARE_WITH_TIMEOUT(readCommVariable(1, buf, 2), 0, 6000);
        QCOMPARE(QByteArray(buf, 2), QByteArray("\x11\x11", 2));
        QTRY_COMPARE_WITH_TIMEOUT(getConnectionState(0), 2, 3000);
        QCOMPARE(writeCommVariable(0, "\x22\x22", 2), 0);
        QTRY_COMPARE_WITH_TIMEOUT(getCommVariableQuality(0), 0, 3000);
        QCOMPARE(slave.holding(0), quint16(0x2222));
        QSet<int> units;
        for (const ModbusSlave::Request &r : slave.requests())
            units.insert(r.unit);
        // The service is shared, but each request has to carry the unit of the connection its
        // variable belongs to.
        QCOMPARE(units, QSet<int>({1, 2}));
        QList<QThread *> threads = commThreadList();
        // The registry's services belong to no Rig, so they are ended here, and the list must be
        // empty afterwards.
        shutdownCommServices();
        QVERIFY(commServiceList().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestModbusTcpService)
#include "tst_modbustcpservice.moc"
