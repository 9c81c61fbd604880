// The queue of datagrams a full send buffer refused for the moment, over a
// send that refuses as long as the test says.
#include "HeldDatagrams.h"

#include <QtTest>

class tst_HeldDatagrams : public QObject
{
    Q_OBJECT
private slots:
    // The last row overfills the queue: MaxHeld + 40 writes against a bound of MaxHeld leave 40
    // dropped, so the expected counts follow the constant if it changes.
    void refusedDatagramsGoOutInOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("dropped");
        QTest::newRow("fewer than the bound") << 10 << 0;
        QTest::newRow("up to the bound") << HeldDatagrams::MaxHeld << 0;
        QTest::newRow("past the bound") << HeldDatagrams::MaxHeld + 40 << 40;
    }

    void refusedDatagramsGoOutInOrder()
    {
        QFETCH(int, count);
        QFETCH(int, dropped);
        // The send lambda uses these locals by reference. They are declared before held and so
        // outlive it, which a retry from the event loop depends on.
        bool full = true;
        int refusals = 0;
        QList<QByteArray> out;
        QStringList logged;
        HeldDatagrams held(
            [&](const QByteArray& data, const QHostAddress&, quint16) {
                if (full) {
                    ++refusals;
                    return HeldDatagrams::RefusedForNow;
                }
                out << data;
                return HeldDatagrams::Sent;
            },
            QStringLiteral("to the peer"));
        held.setLog([&](const QString& line) { logged << line; });
        const QHostAddress to(QStringLiteral("127.0.0.1"));
        int taken = 0;
        // write() returns true for a datagram it sent or queued and false for one it dropped, so
        // the sum counts those taken. The payload is the index, which lets the order be checked
        // later.
        for (int i = 0; i < count; ++i)
            taken += held.write(QByteArray::number(i), to, 9);
        QCOMPARE(taken, count - dropped);
        QCOMPARE(held.held(), count - dropped);
        QCOMPARE(held.dropped(), dropped);
        // Still refused: tried again, kept.
        QTRY_VERIFY(refusals >= 3);
        // A retry that is refused again must leave the queue as it was, neither losing the
        // datagram nor queueing it twice.
        QCOMPARE(held.held(), count - dropped);
        QVERIFY(out.isEmpty());
        full = false;
        QTRY_COMPARE(held.held(), 0);
        QCOMPARE(out.size(), count - dropped);
        // Finding i at position i also shows which datagrams are lost past the bound: the first
        // MaxHeld stay and the 40 written last are dropped.
        for (int i = 0; i < out.size(); ++i)
            QCOMPARE(out.at(i), QByteArray::number(i));
        // One line when the dropping began and one when the queue drained.
        QCOMPARE(logged.size(), dropped > 0 ? 2 : 0);
        // The line logged when the queue drains carries the number dropped, 40 in the last row.
        if (dropped > 0)
            QVERIFY2(logged.last().contains(QString::number(dropped)), qPrintable(logged.last()));
        // Once drained, a datagram goes at once.
        QVERIFY(held.write("next", to, 9));
        QCOMPARE(out.last(), QByteArray("next"));
    }

    void aNewDatagramWaitsBehindTheHeldOnes()
    {
        int refusals = 1;
        QList<QByteArray> out;
        HeldDatagrams held(
            [&](const QByteArray& data, const QHostAddress&, quint16) {
                if (refusals > 0) {
                    --refusals;
                    return HeldDatagrams::RefusedForNow;
                }
                out << data;
                return HeldDatagrams::Sent;
            },
            QStringLiteral("to the peer"));
        const QHostAddress to(QStringLiteral("127.0.0.1"));
        QVERIFY(held.write("first", to, 9));
        // The buffer would take this one, but the first is still held.
        QVERIFY(held.write("second", to, 9));
        // The send would accept by now, so an empty out shows that write() queued the second
        // without trying it; sent at once, it would have overtaken the first.
        QVERIFY(out.isEmpty());
        QTRY_COMPARE(out, (QList<QByteArray>{"first", "second"}));
    }

    void aFailedSendIsNotTriedAgain()
    {
        int calls = 0;
        HeldDatagrams held(
            [&](const QByteArray&, const QHostAddress&, quint16) {
                ++calls;
                return HeldDatagrams::Failed;
            },
            QStringLiteral("to the peer"));
        // Failed is final, unlike RefusedForNow: write() returns false and nothing is queued, so
        // no retry is left to run.
        QVERIFY(!held.write("x", QHostAddress(QStringLiteral("127.0.0.1")), 9));
        QCOMPARE(held.held(), 0);
        QCOMPARE(calls, 1);
    }

    void clearForgetsTheHeldOnes()
    {
        bool full = true;
        QList<QByteArray> out;
        HeldDatagrams held(
            [&](const QByteArray& data, const QHostAddress&, quint16) {
                if (full)
                    return HeldDatagrams::RefusedForNow;
                out << data;
                return HeldDatagrams::Sent;
            },
            QStringLiteral("to the peer"));
        const QHostAddress to(QStringLiteral("127.0.0.1"));
        held.write("old", to, 9);
        held.clear();
        QCOMPARE(held.held(), 0);
        full = false;
        QVERIFY(held.write("new", to, 9));
        // With the old one still queued, the new one would have waited behind it; going out at
        // once shows that clear() emptied the queue.
        QCOMPARE(out, QList<QByteArray>{"new"});
    }
};

QTEST_GUILESS_MAIN(tst_HeldDatagrams)
#include "tst_HeldDatagrams.moc"
