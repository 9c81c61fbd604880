#include "fpService.h"
#include "CommRegistry.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"

#include <QTextCodec>
#include <QtTest>

#include "SerialFamilyTestKit.h"

using namespace serialtest;

CommConnection printerConnection(int id, int port)
{
    CommConnection c;
    c.id = id;
    c.port = quint8(port);
    c.baud = 9600;
    c.serialBytes[0] = 0; // parity
    c.serialBytes[1] = 8; // data bits
    c.serialBytes[2] = 1; // stop bits
    return c;
}

class PortProbe : public Probe<fpService>
{
public:
    using Probe<fpService>::Probe;
    using fpService::portLost;
};

QList<QByteArray> printRecords(const RemoteBoxServer &box)
{
    QList<QByteArray> out;
    for (const QByteArray &dg : box.receivedOf(RWSocket::FC_DATA)) {
        if (dg.size() >= 20 + fpService::Size)
            out.append(dg.mid(20, fpService::Size));
    }
    return out;
}

QByteArray textOf(const QByteArray &record)
{
    const int n = quint8(record.at(4)) | (quint8(record.at(5)) << 8);
    return record.mid(6, n);
}

class TestPrinterService : public QObject
{
    Q_OBJECT
private slots:
    void pieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("ABC") << QStringLiteral("ABC") << QList<int>{3};
        QTest::newRow("254 bytes, one message") << QString(254, QLatin1Char('x')) << QList<int>{254};
        QTest::newRow("255 bytes, split") << QString(255, QLatin1Char('x')) << QList<int>{254, 1};
        // Two bytes a character: never cut in two.
        QTest::newRow("128 Chinese characters") << QString(128, QChar(0x4E2D)) << QList<int>{254, 2};
        QTest::newRow("odd cut point") << (QStringLiteral("a") + QString(127, QChar(0x4E2D))) << QList<int>{253, 2};
        QTest::newRow("empty") << QString() << QList<int>{};
    }
    void pieces()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, sizes);
        const QList<QByteArray> pieces = fpService::printPieces(text);
        QList<int> got;
        QByteArray joined;
        for (const QByteArray &p : pieces) {
            got.append(p.size());
            joined += p;
        }
        QCOMPARE(got, sizes);
        QTextCodec *gbk = QTextCodec::codecForName("GBK");
        QVERIFY(gbk);
        QCOMPARE(gbk->toUnicode(joined), text);
    }
    void gbkBytes()
    {
        const QList<QByteArray> pieces = fpService::printPieces(QString(QChar(0x4E2D)) + QStringLiteral("A"));
        QCOMPARE(pieces.size(), 1);
        QCOMPARE(pieces.first().toHex(), QByteArray("d6d041"));
    }

    void operations()
    {
        fpService s(printerConnection(0, 1));
        CommVariable v = variable(1, 0, 0, 256, 10);
        CommVariable other = variable(2, 0, 0, 256, 10);
        other.connectId = 4;
        QCOMPARE(s.addVariable(&v), 0);
        QVERIFY(v.chunks.isEmpty());
        QCOMPARE(s.registerVariable(&v), 0);
        char buf[4];
        QCOMPARE(s.readValue(&v, buf, 4), -1);
        // Queued texts are accepted in every link state.
        QCOMPARE(s.writeValue(&v, "AB\0CD", 5), 0);
        QCOMPARE(s.writeValue(&v, "XYZ", 3), 0);
        QCOMPARE(s.queuedTexts(), 2);
        QCOMPARE(s.addVariable(&other), -1);
        QCOMPARE(s.writeValue(&other, "AB", 2), -1);
        QCOMPARE(s.registerVariable(&other), -1);
        QCOMPARE(s.unregisterVariable(&other), -1);
        QCOMPARE(s.connectionState(4), -1);
        QVERIFY(s.isMyPort(ProtoFp, 1));
        QVERIFY(!s.isMyPort(ProtoFp, 2));
        CommVariable bad = variable(3, 0, -1, 256, 10);
        QCOMPARE(s.registerVariable(&bad), 0);
        QCOMPARE(int(bad.quality), 2);
    }

    // The box cannot open its port: the variables are reported offline,
    // the printer stays online and texts keep going out.
    void portFailure()
    {
        PortProbe s(printerConnection(0, 1));
        CommVariable v = variable(1, 0, 0, 256, 10);
        QCOMPARE(s.addVariable(&v), 0);
        QCOMPARE(s.registerVariable(&v), 0);
        s.serialConnections().first()->linkState = 2;
        QByteArray rec(fpService::Size, '\0');
        rec[fpService::StatusAt] = 4;
        SerialReply r;
        QVERIFY(s.parseReply(rec.constData(), rec.size(), r));
        QCOMPARE(int(r.status), 4);
        s.portLost();
        QCOMPARE(int(v.quality), 1);
        QCOMPARE(s.updates().value(1).status, quint8(3));
        QCOMPARE(s.connectionState(0), 2);
        QCOMPARE(s.writeValue(&v, "A", 1), 0);
    }

    void printsThroughBox()
    {
        const QHostAddress host("127.0.67.1");
        RWSocket::setDefaultRemoteAddress(host);
        RemoteBoxServer box;
        QVERIFY(box.listen(host, RWSocket::BoxPort));
        fpService s(printerConnection(0, 1));
        CommVariable v = variable(1, 0, 0, 256, 10);
        QCOMPARE(s.addVariable(&v), 0);
        QCOMPARE(s.registerVariable(&v), 0);
        QCOMPARE(s.connectionState(0), 0);
        s.slot_run();
        QCOMPARE(s.connectionState(0), 2);

        QCOMPARE(s.writeValue(&v, "ABC", 4), 0);
        QTRY_COMPARE_WITH_TIMEOUT(printRecords(box).size(), 1, 5000);
        const QByteArray first = printRecords(box).first();
        QCOMPARE(first.left(9).toHex(), QByteArray("000000000300414243"));
        QVERIFY(zeroOutside(first, 4, 5));

        // Two at once go out in order; a long text in several messages.
        const QByteArray longText(300, 'L');
        QCOMPARE(s.writeValue(&v, "one", 3), 0);
        QCOMPARE(s.writeValue(&v, longText.constData(), longText.size()), 0);
        QCOMPARE(s.writeValue(&v, "two", 3), 0);
        QTRY_COMPARE_WITH_TIMEOUT(printRecords(box).size(), 5, 5000);
        const QList<QByteArray> recs = printRecords(box);
        QCOMPARE(textOf(recs.at(1)), QByteArray("one"));
        QCOMPARE(textOf(recs.at(2)), longText.left(254));
        QCOMPARE(textOf(recs.at(3)), longText.mid(254));
        QCOMPARE(textOf(recs.at(4)), QByteArray("two"));

        QList<ValueUpdate> ups;
        s.takeUpdates(ups);
        bool online = false;
        for (const ValueUpdate &u : ups)
            online |= u.variableId == 0xFFFF && u.status == 0;
        QVERIFY(online);
    }
};

QTEST_GUILESS_MAIN(TestPrinterService)
#include "printer_tst.moc"
