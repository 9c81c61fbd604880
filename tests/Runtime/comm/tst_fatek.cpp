#include "CommRegistry.h"
#include "DriverMessage.h"
#include "FatekService.h"
#include "RWSocket.h"
#include "SerialTestRig.h"

#include <QtTest>

namespace {

SerialService *makeFatek(const CommConnection &c)
{
    return new FatekService(c);
}

void fatekUnits(SerialBoxModel &m)
{
    for (int a = 0; a <= 5; ++a)
        m.setUnit(a, 0);
    for (int a = 6; a <= 14; ++a)
        m.setUnit(a, a == 8 ? 4 : 2);
}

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

} // namespace

class TestFatek : public QObject
{
    Q_OBJECT
private slots:
    void readsAndOrders_data();
    void readsAndOrders();
    void chunkedCounterRegisters();
    void wordAreaWrite();
    void registryCreatesOneServicePerPort();
};

void TestFatek::readsAndOrders_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bitOffset");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QByteArray>("travels");
    QTest::addColumn<QByteArray>("caller");
    QTest::newRow("M100 as a bit") << 3 << 100 << 1 << 9 << -1 << "a3 s100 c1" << QByteArray::fromHex("10")
                                   << QByteArray::fromHex("01");
    QTest::newRow("M100 as a 16-bit word") << 13 << 100 << 2 << 4 << -1 << "a13 s100 c1"
                                           << QByteArray::fromHex("0102") << QByteArray::fromHex("0201");
    QTest::newRow("D0 string kept") << 10 << 0 << 4 << 10 << -1 << "a10 s0 c2" << QByteArray("ABCD")
                                    << QByteArray("ABCD");
    QTest::newRow("R 32-bit low word first") << 9 << 7 << 4 << 6 << -1 << "a9 s7 c2"
                                             << QByteArray::fromHex("12345678") << QByteArray::fromHex("34127856");
    QTest::newRow("bit 9 of R from the low end") << 9 << 7 << 1 << 9 << 9 << "a9 s7 c1"
                                                 << QByteArray::fromHex("0200") << QByteArray::fromHex("01");
    QTest::newRow("CTR200 32-bit") << 8 << 200 << 4 << 6 << -1 << "a8 s200 c1" << QByteArray::fromHex("000186a0")
                                   << QByteArray::fromHex("a0860100");
    QTest::newRow("bit head in area 8 at offset 5 is one double word")
        << 8 << 200 << 1 << 9 << 5 << "a8 s200 c1" << QByteArray::fromHex("04000000") << QByteArray::fromHex("01");
}

void TestFatek::readsAndOrders()
{
    QFETCH(int, area);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, type);
    QFETCH(int, bitOffset);
    QFETCH(QString, request);
    QFETCH(QByteArray, travels);
    QFETCH(QByteArray, caller);
    SerialTestRig rig("127.0.23.1", makeFatek);
    QVERIFY(rig.listening());
    fatekUnits(rig.model());
    const int unit = area == 8 ? 4 : (area >= 6 ? 2 : 0);
    if (unit)
        rig.model().image(area).replace(start * unit, travels.size(), travels);
    else
        rig.model().image(area).replace(start / 8, travels.size(), travels);
    CommVariable *v = rig.add(area, start, length, type, bitOffset);
    rig.start();
    QVERIFY(rig.waitFor([&] { return v->quality == 0; }));
    QCOMPARE(describe(rig.model().requests.first()), request);
    QCOMPARE(rig.read(v, caller.size()).toHex(), caller.toHex());
}

void TestFatek::chunkedCounterRegisters()
{
    SerialTestRig rig("127.0.23.2", makeFatek);
    QVERIFY(rig.listening());
    fatekUnits(rig.model());
    QByteArray img(120, '\0');
    for (int i = 0; i < 120; ++i)
        img[i] = char(i);
    rig.model().image(7).replace(20, 120, img);
    CommVariable *v = rig.add(7, 10, 120, 4, -1, 60000);
    QCOMPARE(v->chunks.size(), 2);
    QCOMPARE(v->chunks.at(0)->length, 100);
    QCOMPARE(v->chunks.at(1)->length, 20);
    QCOMPARE(v->chunks.at(1)->byte_offset, 60);
    // Relays stay whole whatever their length.
    CommVariable *relays = rig.add(3, 0, 1000, 9, -1, 60000);
    QVERIFY(relays->chunks.isEmpty());
    rig.start();
    QVERIFY(rig.waitFor([&] {
        QByteArray b(120, '\0');
        return rig.service()->readValue(v, b.data(), b.size()) == 0;
    }));
    QStringList reads = describeAll(rig.model().readsOf(7));
    QVERIFY(reads.contains("a7 s10 c50"));
    QVERIFY(reads.contains("a7 s60 c10"));
    QByteArray swapped(120, '\0');
    for (int i = 0; i < 120; ++i)
        swapped[i] = img.at(i ^ 1);
    QCOMPARE(rig.read(v, 120).toHex(), swapped.toHex());
    QVERIFY(rig.waitFor([&] { return relays->quality == 0; }));
    QVERIFY(describeAll(rig.model().readsOf(3)).contains("a3 s0 c784"));
}

void TestFatek::wordAreaWrite()
{
    SerialTestRig rig("127.0.23.3", makeFatek);
    QVERIFY(rig.listening());
    fatekUnits(rig.model());
    CommVariable *s = rig.add(10, 30, 4, 10, -1, 60000);
    CommVariable *w = rig.add(12, 2, 2, 4, -1, 60000);
    rig.start();
    QVERIFY(rig.waitFor([&] { return s->quality == 0 && w->quality == 0; }));
    // A string write reads its registers first, then writes them unswapped.
    QCOMPARE(rig.service()->writeValue(s, "WXYZ", 4), 0);
    const char word[2] = {0x22, 0x11};
    QCOMPARE(rig.service()->writeValue(w, word, 2), 0);
    QVERIFY(rig.waitFor([&] {
        return rig.seen(s->id, ValueUpdate::WriteResult, 0) && rig.seen(w->id, ValueUpdate::WriteResult, 0);
    }));
    QCOMPARE(rig.model().image(10).mid(60, 4), QByteArray("WXYZ"));
    QCOMPARE(rig.model().image(12).mid(4, 2).toHex(), QByteArray("1122"));
}

void TestFatek::registryCreatesOneServicePerPort()
{
    FatekService::registerDriver();
    const QHostAddress host("127.0.23.4");
    RWSocket::setDefaultRemoteAddress(host);
    SerialBoxModel model;
    fatekUnits(model);
    QVERIFY(model.listen(host));
    model.image(10).replace(0, 2, QByteArray::fromHex("0102"));
    CommConnection c;
    c.id = 0;
    c.port = 2;
    c.serialBytes[CommConnection::Station] = 1;
    QCOMPARE(openFatekConnection(c), 1);
    c.id = 1;
    c.serialBytes[CommConnection::Station] = 2;
    QCOMPARE(openFatekConnection(c), 1); // same port: the same service
    QCOMPARE(commServiceList().size(), 1);
    CommVariable v;
    v.id = 7;
    v.connectId = 0;
    v.cycle = 100;
    v.area = 10;
    v.length = 2;
    v.dataType = 4;
    QCOMPARE(addCommVariable(v), 0);
    QCOMPARE(registerCommVariable(7), 0);
    char buf[2] = {};
    QTRY_COMPARE_WITH_TIMEOUT(readCommVariable(7, buf, 2), 0, 5000);
    QCOMPARE(QByteArray(buf, 2).toHex(), QByteArray("0201"));
    QCOMPARE(getConnectionState(0), 2);
    QList<ValueUpdate> ups;
    QTRY_VERIFY((takeCommUpdates(ups), !ups.isEmpty()));
    shutdownCommServices();
}

QTEST_GUILESS_MAIN(TestFatek)
#include "tst_fatek.moc"
