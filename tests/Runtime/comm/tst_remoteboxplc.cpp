// A remote box stand-in with a PLC of its own: its Modbus TCP tunnel
// records (292 bytes) become the requests of the MODBUS Application
// Protocol to that PLC, whatever address a record names, and the PLC's
// answer comes back in the reply record.
#include "ModbusSlave.h"
#include "ModbusTcpRecordBridge.h"
#include "RemoteBoxServer.h"
#include "TunnelPacket.h"

#include <QTcpServer>
#include <QUdpSocket>
#include <QtTest>

namespace {

// The record as the tunnel's table lays it out, integers little-endian.
QByteArray record(const QString &address, int port, int unit, int write, qint32 number, int count,
                  const QByteArray &data = QByteArray())
{
    // Zero-filled, so bytes not set below, among them the status at 291, go out as 0. The replace
    // calls swap equal lengths and keep the size at 292. An address longer than 21 bytes would run
    // into the port at 22, and data longer than 257 bytes would reach the status byte.
    QByteArray r(292, '\0');
    r[0] = 1;
    const QByteArray a = address.toLatin1();
    r.replace(1, a.size(), a);
    r[22] = char(port & 0xFF);
    r[23] = char(port >> 8);
    r[24] = char(unit);
    r[26] = char(write);
    // The cast to quint32 makes this a plain bit shift for a negative number too. 40001 is 0x9C41
    // and is stored as 41 9c 00 00.
    for (int i = 0; i < 4; ++i)
        r[28 + i] = char((quint32(number) >> (8 * i)) & 0xFF);
    r[32] = char(count & 0xFF);
    r[33] = char(count >> 8);
    r.replace(34, data.size(), data);
    return r;
}

} // namespace

class TstRemoteBoxPlc : public QObject
{
    Q_OBJECT
private slots:
    // Request ADUs: transaction id, protocol 0, length, unit, then the PDU
    // of functions 1, 2, 3, 4, 5, 6, 15 and 16 with zero-based addresses.
    void requestFrames_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QByteArray>("frame");
        const QString a = QStringLiteral("192.168.1.5");
        QTest::newRow("read holding") << record(a, 502, 1, 0, 40001, 2) << QByteArray::fromHex("0007000000060103 00000002");
        // Six-digit numbers keep the leading 4 as the table and leave five digits for the
        // register: 410000 - 400001 = 9999, which is 270f in the frame.
        QTest::newRow("read holding, six digits") << record(a, 502, 9, 0, 410000, 1)
                                                  << QByteArray::fromHex("000700000006090327 0f0001");
        QTest::newRow("read input") << record(a, 502, 1, 0, 30003, 4) << QByteArray::fromHex("000700000006010400020004");
        // A number without a table digit is a coil: 20 becomes address 19 (0x13), and the count of
        // 10 goes out as 000a.
        QTest::newRow("read coils") << record(a, 502, 1, 0, 20, 10) << QByteArray::fromHex("00070000000601010013000a");
        QTest::newRow("read discrete") << record(a, 502, 1, 0, 10001, 8) << QByteArray::fromHex("000700000006010200000008");
        // Register data is low byte first in the record and high byte first in the frame, so 34 12
        // becomes 1234. A count of 1 takes function 6, which carries no byte count.
        QTest::newRow("write one register") << record(a, 502, 1, 1, 40005, 1, QByteArray::fromHex("3412"))
                                            << QByteArray::fromHex("000700000006010600041234");
        // The length 0x0b covers unit, function, address, count, byte count and four data bytes: 1
        // + 1 + 2 + 2 + 1 + 4 = 11.
        QTest::newRow("write registers") << record(a, 502, 1, 1, 40002, 2, QByteArray::fromHex("0a000201"))
                                         << QByteArray::fromHex("00070000000b0110000100020400 0a0102");
        QTest::newRow("write one coil") << record(a, 502, 1, 1, 3, 1, QByteArray::fromHex("01"))
                                        << QByteArray::fromHex("00070000000601050002ff00");
        // Coil bits are already packed and keep their byte order, unlike registers. Ten coils need
        // two bytes, hence the byte count 02 before cd01.
        QTest::newRow("write coils") << record(a, 502, 1, 1, 20, 10, QByteArray::fromHex("cd01"))
                                     << QByteArray::fromHex("000700000009010f0013000a02cd01");
        // An empty frame stands for a request that cannot be expressed: Modbus has no function
        // that writes discrete inputs.
        QTest::newRow("write discrete: none") << record(a, 502, 1, 1, 10001, 1, QByteArray::fromHex("01")) << QByteArray();
        QTest::newRow("number 0: none") << record(a, 502, 1, 0, 0, 1) << QByteArray();
        QTest::newRow("count 0: none") << record(a, 502, 1, 0, 40001, 0) << QByteArray();
    }

    void requestFrames()
    {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, frame);
        // The 7 is the transaction id that opens each expected frame as 0007. Comparing as hex
        // keeps a failure readable.
        QCOMPARE(ModbusTcpRecordBridge::requestFrame(record, 7).toHex(), frame.toHex());
    }

    // Through the box's UDP port: the record names the PLC at 127.0.13.3,
    // the box stands before the one at 127.0.13.2; only that one is asked,
    // and the read values come back low byte first.
    void boxAnswersFromItsOwnPlc()
    {
        // Both slaves get the same port, so the address alone tells them apart. The probe lets the
        // system pick a free one and must be closed before a slave can bind it.
        ModbusSlave own, named;
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress(QStringLiteral("127.0.13.2")), 0));
        const quint16 plcPort = probe.serverPort();
        probe.close();
        QVERIFY(own.start(QStringLiteral("127.0.13.2"), plcPort));
        QVERIFY(named.start(QStringLiteral("127.0.13.3"), plcPort));
        // The two registers are chosen so that swapped bytes show: 0x0102 must come back as 02 01,
        // and 2468, which is 0x09A4, as a4 09.
        own.setHolding(0, 0x0102);
        own.setHolding(1, 2468);
        named.setHolding(0, 1111);

        RemoteBoxServer box;
        QVERIFY(box.listen(QHostAddress(QStringLiteral("127.0.13.1")), 0));
        ModbusTcpRecordBridge bridge(QHostAddress(QStringLiteral("127.0.13.2")), plcPort);
        bridge.attachTo(box);
        QUdpSocket client;
        QVERIFY(client.bind(QHostAddress(QStringLiteral("127.0.13.1")), 0));
        // Sends one packet and returns the first datagram that arrives, without comparing its seq,
        // so it relies on one reply per request. An empty result means that nothing came within 5
        // seconds.
        const auto exchange = [&](quint16 function, quint16 seq, const QByteArray &payload) {
            TunnelPacket p;
            p.function = function;
            p.typeCode = 12;
            p.seq = seq;
            p.length = quint32(payload.size());
            client.writeDatagram(p.encode(payload), box.address(), box.port());
            QByteArray reply;
            // qWaitFor keeps this thread's events running during the wait; a blocking wait would
            // starve any object that has to answer from the same thread.
            if (!QTest::qWaitFor([&] { return client.hasPendingDatagrams(); }, 5000))
                return reply;
            reply.resize(int(client.pendingDatagramSize()));
            client.readDatagram(reply.data(), reply.size());
            return reply;
        };
        QByteArray open(22, '\0');
        open.replace(0, 9, "127.0.13.3");
        open[20] = char(plcPort & 0xFF);
        open[21] = char(plcPort >> 8);
        QVERIFY(!exchange(TunnelPacket::OpenDevice, 1, open).isEmpty());

        const QByteArray read = exchange(TunnelPacket::Data, 2, record(QStringLiteral("127.0.13.3"), plcPort, 1, 0, 40001, 2));
        // The size is settled first because the checks below index up to byte 291 of the record.
        QCOMPARE(read.size(), TunnelPacket::HeaderSize + 292);
        const QByteArray values = read.mid(TunnelPacket::HeaderSize);
        QCOMPARE(int(quint8(values.at(291))), 0);
        QCOMPARE(values.mid(34, 4).toHex(), QByteArray("0201a409"));
        QVERIFY(values.mid(1, 10).startsWith("127.0.13.3"));

        const QByteArray wrote = exchange(TunnelPacket::Data, 3,
                                          record(QStringLiteral("127.0.13.3"), plcPort, 1, 1, 40001, 1, QByteArray::fromHex("0903")));
        QCOMPARE(int(quint8(wrote.at(TunnelPacket::HeaderSize + 291))), 0);
        // The data bytes 09 03 are read low byte first, so the register holds 0x0309.
        QCOMPARE(own.holding(0), quint16(0x0309));
        QCOMPARE(named.holding(0), quint16(1111));
        // A stray connection that merely read would leave 1111 in place, so the register's value
        // alone would not show it.
        QCOMPARE(named.accepted(), 0);
        own.stop();
        named.stop();
    }
};

QTEST_MAIN(TstRemoteBoxPlc)
#include "tst_remoteboxplc.moc"
