/*
 * Runs the GateWayService driver against GatewayServer, a simulated gateway on a loopback address,
 * and checks both the values read and the exact S7 requests sent. The tests work through the
 * registry's free functions: a server listens, a connection is opened to it, variables are added
 * to that connection, and the results are polled with QTRY macros while the event loop runs the
 * driver. Answers come from the server's PLC simulator or from a responder that a test installs to
 * forge or divide them. Services are shut down after each test, which lets the tests use
 * connection and variable ids from 0 again.
 */
#include "CommRegistry.h"
#include "GateWayService.h"
#include "GatewayServer.h"
#include "L2Socket.h"
#include "UDPL1L2.h"
#include "SceneRelayDirectory.h"

#include <QtTest>

namespace {

constexpr quint16 kGatewayPort = 5000;

// The port is fixed, so connections differ by address and station. The station travels as the last
// byte of each request, which is how several can share one gateway.
CommConnection gateway(int id, const QString &ip, int station)
{
    CommConnection c;
    c.id = id;
    c.ipText = ip;
    c.ipPort = kGatewayPort;
    c.station = station;
    return c;
}

// The connection has to be open already, since the variable names it by connectId. A bit of -1
// means the variable is no single bit. With poll false the variable is added but not read
// cyclically, so its quality changes through writes alone.
void addVar(int id, int connectId, int area, int offset, int length, int dataType, int bit = -1,
            bool poll = true)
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
    addCommVariable(v);
    if (poll)
        registerCommVariable(id);
}

// The buffer starts as zeros, so bytes that a failed read leaves alone show as 00. Tests wait for
// a result of 0 before they trust the bytes.
QByteArray valueOf(int id, int length, int *result = nullptr)
{
    QByteArray buf(length, '\0');
    const int r = readCommVariable(id, buf.data(), length);
    if (result)
        *result = r;
    return buf;
}

int readResult(int id)
{
    // Starts at -1, a value that none of the tests expects, and asks for 8 bytes, the longest
    // value used here. The results met below are 0 for a good value, 1 for a lost link or a failed
    // answer and 2 for a refused item.
    int r = -1;
    valueOf(id, 8, &r);
    return r;
}

// The S7 job PDUs the gateway received (without link header and station).
QList<QByteArray> jobs(const GatewayServer &gw, quint8 function)
{
    QList<QByteArray> out;
    for (const QByteArray &dg : gw.received()) {
        // Three link bytes stand in front of the PDU and one station byte behind it, hence a
        // length of size minus 4.
        const QByteArray pdu = dg.mid(3, dg.size() - 4);
        // Byte 10 is the first one after the ten-byte S7 job header and holds the function, 4 for
        // read and 5 for write. Cyclic reads repeat the same bytes, so duplicates are dropped and
        // the list holds the distinct requests in the order they first came.
        if (pdu.size() > 10 && quint8(pdu.at(10)) == function && !out.contains(pdu))
            out.append(pdu);
    }
    return out;
}

bool hasUpdate(const QList<ValueUpdate> &ups, int id, int status)
{
    for (const ValueUpdate &u : ups) {
        // Updates of another kind are passed over even when the id and status match.
        if (u.variableId == id && u.kind == 0 && u.status == status)
            return true;
    }
    return false;
}

} // namespace

class TestGatewayService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The driver has to be registered before a test opens its first connection.
        SceneRelayDirectory::instance().clearScene();
        GateWayService::registerDriver();
    }
    // One test shrinks the timeouts for the whole process; setting the scale here gives the next
    // test full timeouts even if that one failed halfway.
    void init() { L2Socket::setTimeoutScale(1.0); }
    // Qt Test calls this after a failed test too, so no service is left polling into the next one.
    void cleanup() { shutdownCommServices(); }

    // Two V-memory variables due together are read as one merged item.
    void mergedRead()
    {
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.11"), kGatewayPort));
        // The aaaa at bytes 2 and 3 lies between the two variables. The merged read fetches it,
        // and neither variable may show it.
        gw.plc().setMemory(0x84, 1, 0, QByteArray::fromHex("1234aaaa01020304"));
        QCOMPARE(openGateWayConnection(gateway(0, "127.0.28.11", 2)), 1);
        // Nothing listens at this second address. Opening succeeds all the same, and both
        // connections end up in one service.
        QCOMPARE(openGateWayConnection(gateway(1, "127.0.28.99", 3)), 1);
        QCOMPARE(commServiceList().size(), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        addVar(1, 0, 0x84, 4, 4, 5);
        QTRY_COMPARE(readResult(1), 0);
        QTRY_COMPARE(readResult(0), 0);
        // The PLC holds 12 34 with the high byte first; the caller gets 34 12.
        QCOMPARE(valueOf(0, 2).toHex(), QByteArray("3412"));
        QCOMPARE(valueOf(1, 4).toHex(), QByteArray("04030201"));
        QCOMPARE(getConnectionState(0), 2);
        // One item of 8 bytes (0008) from byte 0 covers offset 0 length 2 and offset 4 length 4.
        // The parameter length 000e is 14: two bytes for function and count plus one item of 12.
        QVERIFY(jobs(gw, 4).contains(QByteArray::fromHex("320100000000000e00000401120a10020008000184000000")));
        QCOMPARE(gw.received().first().right(1), QByteArray(1, 2));
    }

    // One refused item fails its variable alone, which is then read alone.
    void itemErrorIsolates()
    {
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.12"), kGatewayPort));
        gw.plc().setMemory(0x82, 0, 0, QByteArray::fromHex("0506"));
        // The three variables lie in three areas, so they are separate items and just the one in
        // 0x81 can be refused.
        gw.plc().setRefusedArea(0x81);
        QCOMPARE(openGateWayConnection(gateway(0, "127.0.28.12", 2)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        addVar(1, 0, 0x81, 0, 2, 3);
        addVar(2, 0, 0x82, 0, 2, 3);
        QTRY_COMPARE(readResult(2), 0);
        QTRY_COMPARE(readResult(1), 2);
        QCOMPARE(readResult(0), 0);
        QCOMPARE(valueOf(2, 2).toHex(), QByteArray("0605"));
    }

    // A merged read refused by the PLC is read again as separate items.
    void refusedMergedReadSplits()
    {
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.20"), kGatewayPort));
        gw.plc().setMemory(0x84, 1, 0, QByteArray::fromHex("01020304"));
        S7PlcSimulator &plc = gw.plc();
        bool refused = false;
        gw.setResponder([&plc, &refused](const QByteArray &pdu, quint8) {
            // Byte 11 of the PDU is the item count. The first read with a single item, which is
            // the merged one, is refused; later reads get the simulator's real answer.
            if (!refused && pdu.size() > 11 && pdu.at(11) == 1) {
                refused = true;
                // The header reports no error; the refusal is the item's own return code 0a, where
                // a good item has ff.
                return QByteArray::fromHex("32030000000000020004000004010a000000");
            }
            return plc.answer(pdu);
        });
        QCOMPARE(openGateWayConnection(gateway(0, "127.0.28.20", 2)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        addVar(1, 0, 0x84, 2, 2, 3);
        QTRY_COMPARE(readResult(1), 0);
        QCOMPARE(readResult(0), 0);
        QVERIFY(refused);
        const QList<QByteArray> reads = jobs(gw, 4);
        QCOMPARE(int(reads.first().at(11)), 1);
        // The second item's address 000010 is 16 bits, that is byte 2 times 8. The parameter
        // length 001a is 26: 2 plus two items of 12.
        QVERIFY(reads.contains(QByteArray::fromHex(
            "320100000000001a00000402120a10020002000184000000120a10020002000184000010")));
    }

    // A failure notice of a read takes the whole connection offline.
    void unansweredReadGoesOffline()
    {
        // Cuts the link's timeouts to a twentieth, so the missing answer is noticed within the
        // waiting time below.
        L2Socket::setTimeoutScale(0.05);
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.13"), kGatewayPort));
        QCOMPARE(openGateWayConnection(gateway(0, "127.0.28.13", 2)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        QTRY_COMPARE(getConnectionState(0), 2);
        // The link is online first and goes silent afterwards, so this covers losing a connection
        // and not failing to open one.
        gw.setSilent(true);
        QTRY_COMPARE_WITH_TIMEOUT(getConnectionState(0), 1, 5000);
        QCOMPARE(readResult(0), 1);
        QList<ValueUpdate> ups;
        // The comma expression fetches updates again at each try before it looks at them. Two
        // notices are expected with status 3: one under id 0xFFFF and one for the variable itself.
        QTRY_VERIFY((takeCommUpdates(ups), hasUpdate(ups, 0xFFFF, 3) && hasUpdate(ups, 0, 3)));
        // Writes are refused while the link is down.
        QCOMPARE(writeCommVariable(0, "\x01\x00", 2), 1);
        gw.setSilent(false);
        // The test does nothing to reconnect; the driver has to find the gateway again by itself
        // and go back to reading.
        QTRY_COMPARE_WITH_TIMEOUT(getConnectionState(0), 2, 5000);
        QTRY_COMPARE(readResult(0), 0);
    }

    // Three writes queued together go out in one request, values in PLC order.
    void multiVariableWrite()
    {
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.14"), kGatewayPort));
        QCOMPARE(openGateWayConnection(gateway(0, "127.0.28.14", 2)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        addVar(1, 0, 0x84, 10, 1, 1);
        addVar(2, 0, 0x84, 20, 4, 5);
        QTRY_COMPARE(readResult(2), 0);
        QTRY_COMPARE(getConnectionState(0), 2);
        // While the gateway holds back an answer, new writes stay queued. Waiting until a request
        // is really held makes sure that the three writes below meet in the queue and cannot leave
        // one by one.
        gw.hold();
        QTRY_VERIFY(gw.held() > 0);
        QCOMPARE(writeCommVariable(0, "\x34\x12", 2), 0);
        QCOMPARE(writeCommVariable(1, "\xab", 1), 0);
        QCOMPARE(writeCommVariable(2, "\x04\x03\x02\x01", 4), 0);
        // 225 marks a write that is queued and not yet answered.
        QCOMPARE(getCommVariableQuality(0), 225);
        // Reads before the next poll show the written value.
        QCOMPARE(valueOf(2, 4).toHex(), QByteArray("04030201"));
        gw.release();
        QTRY_COMPARE(getCommVariableQuality(2), 0);
        QCOMPARE(getCommVariableQuality(0), 0);
        QCOMPARE(getCommVariableQuality(1), 0);
        // The addresses are in bits: byte 10 is 000050 (80) and byte 20 is 0000a0 (160). Each
        // value follows its own length in bits, and the single byte ab gets a padding 00 so that
        // the next value starts at an even place. The data length 0014 is 20, made of 6 + 6 + 8
        // bytes. fromHex() skips the blanks.
        const QByteArray golden = QByteArray::fromHex(
            "32010000000000260014050312 0a10020002000184000000120a10020001000184000050120a100200040001840000a0"
            "000400101234000400 08ab0000040020 01020304");
        // jobs() drops repeats, so this says that one distinct write request was sent, which
        // excludes three separate writes.
        QCOMPARE(jobs(gw, 5).size(), 1);
        QCOMPARE(jobs(gw, 5).first().toHex(), golden.toHex());
        QCOMPARE(gw.plc().memory(0x84, 1).mid(20, 4).toHex(), QByteArray("01020304"));
        QCOMPARE(gw.plc().memory(0x84, 1).mid(0, 2).toHex(), QByteArray("1234"));
    }

    // An entry that cannot be encoded fails alone; good ones around it go out.
    void unencodableWriteFailsAlone()
    {
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.15"), kGatewayPort));
        QCOMPARE(openGateWayConnection(gateway(0, "127.0.28.15", 2)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        addVar(1, 0, 0x80, 0, 2, 3, -1, false); // no such area on this line
        // Left out of polling, so the quality 2 checked below can come from its write alone.
        addVar(2, 0, 0x82, 3, 1, 9, 5);
        QTRY_COMPARE(readResult(2), 0);
        QTRY_COMPARE(getConnectionState(0), 2);
        gw.hold();
        // As in the test above, the held request makes the three writes queue up together.
        QTRY_VERIFY(gw.held() > 0);
        writeCommVariable(0, "\x01\x02", 2);
        writeCommVariable(1, "\x01\x02", 2);
        writeCommVariable(2, "\x01", 1);
        gw.release();
        QTRY_COMPARE(getCommVariableQuality(2), 0);
        QCOMPARE(getCommVariableQuality(0), 0);
        // The failure stays with the entry that has no encoding; its neighbours in the same queue
        // end with 0.
        QCOMPARE(getCommVariableQuality(1), 2);
        QCOMPARE(gw.plc().memory(0x84, 1).left(2).toHex(), QByteArray("0201"));
        // Bit 5 of a byte that was zero gives 0x20.
        QCOMPARE(quint8(gw.plc().memory(0x82, 0).at(3)), quint8(0x20));
        // A bit is written as one item of bit type at address 00001d, which is 29: byte 3 times 8
        // plus bit 5. The other bits of the byte are not sent.
        QVERIFY(jobs(gw, 5).contains(
            QByteArray::fromHex("320100000000000e000505011 20a1001000100008200001d0003000101")));
        // The bit reads back from the cache in host form.
        QTRY_COMPARE(valueOf(2, 1).toHex(), QByteArray("01"));
    }

    // An answer that settles none of the writes fails them.
    void rejectedWriteFails_data()
    {
        QTest::addColumn<QByteArray>("ack");
        // Bytes 10 and 11 of the answer, 85 00, report an error for the whole request.
        QTest::newRow("S7 error class") << QByteArray::fromHex("320300000000000200010000850005ff");
        // Acknowledges two items where one was written, so the item codes cannot be matched to the
        // queue.
        QTest::newRow("wrong count") << QByteArray::fromHex("32030000000000020002000005 02ffff");
        // Announces 64 parameter bytes (0040) but ends after 8 bytes in all.
        QTest::newRow("truncated") << QByteArray::fromHex("3203000000000040");
    }
    void rejectedWriteFails()
    {
        QFETCH(QByteArray, ack);
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.16"), kGatewayPort));
        QCOMPARE(openGateWayConnection(gateway(0, "127.0.28.16", 2)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        QTRY_COMPARE(getConnectionState(0), 2);
        S7PlcSimulator &plc = gw.plc();
        gw.setResponder([&plc, ack](const QByteArray &pdu, quint8) {
            // Only write answers are forged. Reads still get true ones, so the link stays up and
            // the failure belongs to the write.
            return quint8(pdu.at(10)) == 5 ? ack : plc.answer(pdu);
        });
        QCOMPARE(writeCommVariable(0, "\x01\x02", 2), 0);
        QTRY_COMPARE(getCommVariableQuality(0), 1);
        QList<ValueUpdate> ups;
        QTRY_VERIFY((takeCommUpdates(ups), hasUpdate(ups, 0, 0)));
    }

    // Malformed read answers leave no good value behind.
    void malformedReadAnswer_data()
    {
        QTest::addColumn<QByteArray>("ack");
        // A broken frame gives 1 for the whole read, while a sound frame with an unusable item
        // gives 2 for that variable.
        QTest::addColumn<int>("quality");
        // The parameter length 00f0 is 240, far beyond the bytes received.
        QTest::newRow("parameter length past the end") << QByteArray::fromHex("32030000000000f000080000 0401") << 1;
        // The item claims 00ff bits, about 32 bytes, but two bytes follow.
        QTest::newRow("item longer than received") << QByteArray::fromHex("32030000000000020008000004 01ff0400ff0102") << 2;
        // The item is intact but holds 0008 bits, one byte, and the variable needs two.
        QTest::newRow("merged slice past the item") << QByteArray::fromHex("32030000000000020006000004 01ff04000801") << 2;
    }
    void malformedReadAnswer()
    {
        QFETCH(QByteArray, ack);
        QFETCH(int, quality);
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.17"), kGatewayPort));
        gw.plc().setMemory(0x84, 1, 0, QByteArray::fromHex("1122"));
        QCOMPARE(openGateWayConnection(gateway(0, "127.0.28.17", 2)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        // A good value has to be there first, so that the next check proves a bad answer takes it
        // away.
        QTRY_COMPARE(readResult(0), 0);
        gw.setResponder([ack](const QByteArray &, quint8) { return ack; });
        QTRY_COMPARE(readResult(0), quality);
    }

    // Items of a read of scattered values that are longer or shorter than
    // their variables: the longer gives its variable's bytes, the shorter
    // holds no whole value and is refused.
    void itemsOfAnotherSize()
    {
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.22"), kGatewayPort));
        // V words come with four bytes, M words with one.
        gw.setResponder([](const QByteArray &pdu, quint8) {
            const int count = pdu.size() > 11 ? quint8(pdu.at(11)) : 0;
            QByteArray items;
            // The items start after 12 bytes of header, function and count, and take 12 bytes
            // each; the bound keeps a short request from being read past its end.
            for (int i = 0; i < count && pdu.size() >= 12 + 12 * (i + 1); ++i) {
                // Byte 8 of an item names its area. An item of odd length gets a padding byte
                // unless it is the last, as in a real answer.
                if (quint8(pdu.at(12 + 12 * i + 8)) == 0x84)
                    items += QByteArray::fromHex("ff04002011223344");
                else
                    items += QByteArray::fromHex("ff04000855") + (i + 1 < count ? QByteArray(1, '\0') : QByteArray());
            }
            QByteArray ack = QByteArray::fromHex("320300000000000200000000");
            // The data length is filled in high byte first once the items are known.
            ack[8] = char(items.size() >> 8);
            ack[9] = char(items.size());
            return ack + QByteArray(1, 0x04) + char(count) + items;
        });
        QCOMPARE(openGateWayConnection(gateway(0, "127.0.28.22", 2)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        addVar(1, 0, 0x83, 5, 2, 3);
        QTRY_COMPARE(readResult(1), 2);
        QCOMPARE(readResult(0), 0);
        // Of the four bytes 11 22 33 44 the word takes the first two and swaps them.
        QCOMPARE(valueOf(0, 2).toHex(), QByteArray("2211"));
    }

    // An answer whose last byte names another station still ends its
    // request: the read fails and the next one goes out, rather than the
    // connection waiting for good on an answer that came.
    void answerNamingAnotherStationEndsTheRequest()
    {
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.21"), kGatewayPort));
        gw.plc().setMemory(0x84, 1, 0, QByteArray::fromHex("1234"));
        // The server must not answer by itself before the handler below has sent the damaged
        // answer.
        gw.setSilent(true);
        int damaged = 0;
        connect(&gw, &GatewayServer::requestReceived, &gw, [&](const QByteArray &dg) {
            // The counter rises with each request, so the first one alone gets the damaged answer,
            // and the test can wait for a second request to go out.
            if (damaged++ > 0 || dg.size() < 5)
                return;
            const QByteArray ack = gw.plc().answer(dg.mid(3, dg.size() - 4));
            // Rebuilds the answer frame with the request's own two link bytes and a correct PDU.
            // The one wrong thing is the last byte, station 9 where the request went to 2.
            gw.sendRaw(QByteArray(1, 0x06) + dg.mid(1, 2) + QByteArray(1, '\0') + ack + char(9));
            // Its own answer behind it comes too late for the request.
            gw.setSilent(false);
        });
        QCOMPARE(openGateWayConnection(gateway(0, "127.0.28.21", 2)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        // A second request proves that the first was ended and did not block the queue.
        QTRY_VERIFY(damaged >= 2);
        QTRY_COMPARE(readResult(0), 0);
        QCOMPARE(valueOf(0, 2).toHex(), QByteArray("3412"));
    }

    // Two stations behind one gateway share its link and are told apart.
    void stationsShareOneLink()
    {
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.18"), kGatewayPort));
        S7PlcSimulator a, b;
        a.setMemory(0x84, 1, 0, QByteArray::fromHex("0a0b"));
        b.setMemory(0x84, 1, 0, QByteArray::fromHex("1c1d"));
        // Takes the place of the server's own PLC, so each station has its own memory. Station 200
        // is above 127 and would come out wrong if it were handled as a signed byte anywhere on
        // the way.
        gw.setResponder([&a, &b](const QByteArray &pdu, quint8 station) {
            return station == 200 ? b.answer(pdu) : a.answer(pdu);
        });
        QCOMPARE(openGateWayConnection(gateway(0, "127.0.28.18", 2)), 1);
        QCOMPARE(openGateWayConnection(gateway(1, "127.0.28.18", 200)), 1);
        addVar(0, 0, 0x84, 0, 2, 3);
        addVar(1, 1, 0x84, 0, 2, 3);
        QTRY_COMPARE(readResult(0), 0);
        QTRY_COMPARE(readResult(1), 0);
        QCOMPARE(valueOf(0, 2).toHex(), QByteArray("0b0a"));
        QCOMPARE(valueOf(1, 2).toHex(), QByteArray("1d1c"));
        auto *svc = static_cast<GateWayService *>(commServiceList().first());
        // Both connections name the same address and port, so they use slot 0 together; the free
        // slot 1 shows that no second link was opened.
        QCOMPARE(svc->link()->slotOf("127.0.28.18", kGatewayPort), 0);
        QCOMPARE(svc->link()->slotAt(1)->state(), int(L2Socket::S_FREE));
    }

    // 200-family timers and counters: read in elements, five and three bytes each.
    void timersAndCounters()
    {
        GatewayServer gw;
        QVERIFY(gw.listen(QHostAddress("127.0.28.19"), kGatewayPort));
        // Element 3 at five bytes each starts at byte 15. Each element is one leading byte and a
        // four-byte value, here 1000 (03e8) and 2.
        gw.plc().setMemory(0x1F, 0, 15, QByteArray::fromHex("00000003e8 0100000002"));
        // Element 1 at three bytes each starts at byte 3, with the value 012c behind one leading
        // byte.
        gw.plc().setMemory(0x1E, 0, 3, QByteArray::fromHex("00012c"));
        QCOMPARE(openGateWayConnection(gateway(0, "127.0.28.19", 2)), 1);
        addVar(0, 0, 0x1F, 3, 8, 6);
        addVar(1, 0, 0x1E, 1, 2, 3);
        QTRY_COMPARE(readResult(0), 0);
        QTRY_COMPARE(readResult(1), 0);
        // The leading bytes are dropped and each value is turned low byte first, so 8 bytes of
        // variable stand for 10 bytes read.
        QCOMPARE(valueOf(0, 8).toHex(), QByteArray("e803000002000000"));
        QCOMPARE(valueOf(1, 2).toHex(), QByteArray("2c01"));
        // The count is 2 elements, not 8 bytes, and the address 000003 is the element number, not
        // a bit address.
        QVERIFY(jobs(gw, 4).first().contains(QByteArray::fromHex("120a101f000200001f000003")));
        QCOMPARE(writeCommVariable(1, "\x05\x00", 2), 0);
        QTRY_COMPARE(getCommVariableQuality(1), 0);
        // The two-byte value goes out as a whole three-byte element with a zero in front.
        QCOMPARE(gw.plc().memory(0x1E, 0).mid(3, 3).toHex(), QByteArray("000005"));
    }
};

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestGatewayService)
#include "tst_gatewayservice.moc"
