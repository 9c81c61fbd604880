// The records every serial family exchanges with the remote box, built and
// read by the one builder and parser. Each family's field offsets below are
// written out from the box's record of that family; the reference builder
// and reader here place and take the fields by those offsets alone.

#include "CnetService.h"
#include "DvpService.h"
#include "FatekService.h"
#include "FinHostlinkService.h"
#include "HostlinkService.h"
#include "MewtocolService.h"
#include "MiProfxService.h"
#include "MiProtocol4Service.h"
#include "ModbusService.h"
#include "SerialRecordLayout.h"
#include "SerialReply.h"
#include "fpService.h"

#include <QRandomGenerator>
#include <QtTest>

Q_DECLARE_METATYPE(SerialTraits)

namespace {

// A family's record field by field; -1 where it has no such field.
struct Documented
{
    int size;
    int operationAt;
    int stationAt;
    int directionAt;
    int areaAt;
    int startAt;
    int startWidth;
    int bitOffsetAt;
    int countAt;
    int dataAt;
    int dataSize;
    int statusAt;
};

struct Row
{
    const char *name;
    SerialRecordLayout::Family family;
    Documented doc;
};

const Row Rows[] = {
    {"Modbus, Delta DVP, Fatek", SerialRecordLayout::Modbus, {270, 0, 4, 5, 6, 8, 2, -1, 10, 12, 256, 268}},
    {"LS Cnet", SerialRecordLayout::Cnet, {270, -1, 4, 5, 6, 8, 2, -1, 10, 12, 256, 268}},
    {"Omron Hostlink", SerialRecordLayout::Hostlink, {126, -1, 4, 5, 6, 8, 2, -1, 10, 12, 112, 124}},
    {"Omron FINS", SerialRecordLayout::Fins, {272, -1, 4, 5, 6, 8, 2, 10, 12, 14, 256, 270}},
    {"Mitsubishi FX", SerialRecordLayout::MitsubishiFx, {268, 4, -1, -1, 5, 6, 2, -1, 8, 10, 256, 266}},
    {"Mitsubishi Protocol 4", SerialRecordLayout::Protocol4, {270, -1, 4, 6, 7, 8, 2, -1, 10, 12, 256, 269}},
    {"Panasonic Mewtocol", SerialRecordLayout::Mewtocol, {116, -1, 4, 5, 6, 8, 4, -1, 14, 16, 96, 112}},
    {"micro printer", SerialRecordLayout::Printer, {264, -1, -1, -1, -1, -1, 0, -1, 4, 6, 256, 262}},
};

void put(QByteArray &r, int at, quint32 v, int width)
{
    for (int i = 0; at >= 0 && i < width; ++i)
        r[at + i] = char(quint8(v >> (8 * i)));
}

struct Request
{
    quint8 direction;
    int station, area;
    quint32 start;
    int count, bitOffset;
    QByteArray data;
};

QByteArray documentedRequest(const Documented &d, const Request &q)
{
    QByteArray r(d.size, '\0');
    put(r, d.operationAt, q.direction, 1);
    put(r, d.stationAt, quint32(q.station), 1);
    put(r, d.directionAt, q.direction, 1);
    put(r, d.areaAt, quint32(q.area), 1);
    put(r, d.startAt, q.start, d.startWidth);
    put(r, d.bitOffsetAt, quint32(q.bitOffset), 1);
    put(r, d.countAt, quint32(q.count), 2);
    r.replace(d.dataAt, qMin(q.data.size(), d.dataSize), q.data.left(d.dataSize));
    return r;
}

QByteArray randomBytes(QRandomGenerator &g, int n)
{
    QByteArray b(n, '\0');
    for (char &c : b)
        c = char(g.bounded(256));
    return b;
}

// Any start address the family's start field can hold.
quint32 randomStart(QRandomGenerator &g, int width)
{
    return width >= 4 ? g.generate() : quint32(g.bounded(1 << (8 * qMax(width, 1))));
}

} // namespace

class TestSerialRecordLayout : public QObject
{
    Q_OBJECT
private slots:
    void families_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(sizeof Rows / sizeof Rows[0]); ++i)
            QTest::newRow(Rows[i].name) << i;
    }

    // One hand-made request per family, field by field.
    void knownRequest_data() { families_data(); }
    void knownRequest()
    {
        QFETCH(int, row);
        const Row &f = Rows[row];
        const SerialRecordLayout l = SerialRecordLayout::of(f.family);
        QByteArray r = l.request(1, 0x21, 0x07, 0x0102, 0x0304, 5);
        QCOMPARE(l.putData(r, "\xAA\xBB", 2), 2);
        QCOMPARE(r.size(), f.doc.size);
        QByteArray expected(f.doc.size, '\0');
        if (f.doc.operationAt >= 0)
            expected[f.doc.operationAt] = 1;
        if (f.doc.stationAt >= 0)
            expected[f.doc.stationAt] = 0x21;
        if (f.doc.directionAt >= 0)
            expected[f.doc.directionAt] = 1;
        if (f.doc.areaAt >= 0)
            expected[f.doc.areaAt] = 0x07;
        if (f.doc.startAt >= 0) {
            expected[f.doc.startAt] = 0x02;
            expected[f.doc.startAt + 1] = 0x01;
        }
        if (f.doc.bitOffsetAt >= 0)
            expected[f.doc.bitOffsetAt] = 5;
        expected[f.doc.countAt] = 0x04;
        expected[f.doc.countAt + 1] = 0x03;
        expected[f.doc.dataAt] = char(0xAA);
        expected[f.doc.dataAt + 1] = char(0xBB);
        QCOMPARE(r.toHex(), expected.toHex());
    }

    // Requests with generated fields and data against the reference builder.
    void generatedRequests_data() { families_data(); }
    void generatedRequests()
    {
        QFETCH(int, row);
        const Row &f = Rows[row];
        const SerialRecordLayout l = SerialRecordLayout::of(f.family);
        QRandomGenerator g(0x5e71a1u + quint32(row));
        for (int n = 0; n < 500; ++n) {
            Request q;
            // The FX record's operation byte also knows 2, a single bit's write.
            q.direction = quint8(g.bounded(f.family == SerialRecordLayout::MitsubishiFx ? 3 : 2));
            q.station = g.bounded(256);
            q.area = g.bounded(256);
            q.start = randomStart(g, f.doc.startWidth);
            q.count = g.bounded(65536);
            q.bitOffset = g.bounded(16);
            // Also longer than the data field: the rest is not carried.
            q.data = randomBytes(g, g.bounded(f.doc.dataSize + 40));
            QByteArray r = l.request(q.direction, q.station, q.area, q.start, q.count, q.bitOffset);
            QCOMPARE(l.putData(r, q.data.constData(), q.data.size()), qMin(q.data.size(), f.doc.dataSize));
            QCOMPARE(r.toHex(), documentedRequest(f.doc, q).toHex());
        }
    }

    // Replies with generated bytes throughout against the reference reader.
    void generatedReplies_data() { families_data(); }
    void generatedReplies()
    {
        QFETCH(int, row);
        const Row &f = Rows[row];
        const Documented &d = f.doc;
        const SerialRecordLayout l = SerialRecordLayout::of(f.family);
        QRandomGenerator g(0xa11e5u + quint32(row));
        for (int n = 0; n < 500; ++n) {
            QByteArray rec = randomBytes(g, d.size + g.bounded(3));
            if (d.operationAt >= 0 && d.directionAt < 0)
                rec[d.operationAt] = char(g.bounded(3));
            SerialReply reply;
            QVERIFY(l.parse(rec.constData(), rec.size(), reply));
            QCOMPARE(reply.station, d.stationAt < 0 ? -1 : int(quint8(rec.at(d.stationAt))));
            int direction = -1;
            if (d.directionAt >= 0)
                direction = quint8(rec.at(d.directionAt));
            else if (d.operationAt >= 0)
                direction = rec.at(d.operationAt) == 0 ? 0 : 1; // 1 or 2: a write's reply
            QCOMPARE(reply.direction, direction);
            QCOMPARE(reply.area, d.areaAt < 0 ? -1 : int(quint8(rec.at(d.areaAt))));
            QCOMPARE(int(reply.status), int(quint8(rec.at(d.statusAt))));
            QCOMPARE(reply.dataLength, d.dataSize);
            QCOMPARE(QByteArray(reply.data(), reply.dataLength).toHex(), rec.mid(d.dataAt, d.dataSize).toHex());
            QCOMPARE(reply.record.toHex(), rec.left(d.size).toHex());
        }
    }

    // A message shorter than the family's record is not a reply.
    void shortMessage_data() { families_data(); }
    void shortMessage()
    {
        QFETCH(int, row);
        const Row &f = Rows[row];
        const SerialRecordLayout l = SerialRecordLayout::of(f.family);
        const QByteArray rec(f.doc.size - 1, '\x01');
        SerialReply reply;
        QVERIFY(!l.parse(rec.constData(), rec.size(), reply));
        QVERIFY(!l.parse(nullptr, 0, reply));
    }

    // Each service speaks its family's record with its own protocol id,
    // tunnel type, message bytes, status offset and send limit (-1: the
    // printer has none).
    void serviceParameters_data()
    {
        QTest::addColumn<SerialTraits>("traits");
        QTest::addColumn<int>("protocolId");
        QTest::addColumn<int>("tunnelType");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("statusAt");
        QTest::addColumn<int>("sendLimit");
        QTest::newRow("ModbusService") << ModbusService::traits() << 1 << 0 << 270 << 268 << 34;
        QTest::newRow("DvpService") << DvpService::traits() << 8 << 7 << 270 << 268 << 31;
        QTest::newRow("FatekService") << FatekService::traits() << 9 << 8 << 270 << 268 << 31;
        QTest::newRow("MiProtocol4Service") << MiProtocol4Service::traits() << 4 << 3 << 270 << 269 << 31;
        QTest::newRow("CnetService") << CnetService::traits() << 10 << 9 << 270 << 268 << 31;
        QTest::newRow("FinHostlinkService") << FinHostlinkService::traits() << 6 << 5 << 272 << 270 << 15;
        QTest::newRow("HostlinkService") << HostlinkService::traits() << 3 << 2 << 126 << 124 << 31;
        QTest::newRow("MewtocolService") << MewtocolService::traits() << 7 << 6 << 116 << 112 << 15;
        QTest::newRow("MiProfxService") << MiProfxService::traits() << 5 << 4 << 268 << 266 << 0;
        QTest::newRow("fpService") << fpService::traits() << 12 << 11 << 264 << 262 << -1;
    }
    void serviceParameters()
    {
        QFETCH(SerialTraits, traits);
        QFETCH(int, protocolId);
        QFETCH(int, tunnelType);
        QFETCH(int, size);
        QFETCH(int, statusAt);
        QFETCH(int, sendLimit);
        QCOMPARE(traits.protocolId, protocolId);
        QCOMPARE(traits.tunnelType, tunnelType);
        if (sendLimit >= 0)
            QCOMPARE(traits.sendLimit, sendLimit);
        QByteArray rec(size, '\0');
        rec[statusAt] = 2;
        SerialReply reply;
        QVERIFY(traits.record.parse(rec.constData(), rec.size(), reply));
        QCOMPARE(int(reply.status), 2);
        QVERIFY(!traits.record.parse(rec.constData(), size - 1, reply));
        QCOMPARE(traits.record.request(0, 1, 1, 0, 1).size(), size);
    }
};

QTEST_GUILESS_MAIN(TestSerialRecordLayout)
#include "tst_serialrecordlayout.moc"
